/*
 * Opens the in-race options popover through the game manager and checks its three sliders, two
 * balance buttons and exit button. Values start in the options file, show up as knob positions and
 * sound levels, change under simulated touches or keyboard focus, and go back to the file on exit.
 * The fixture clears the file before each test, and `openPopover` starts from a fresh scene with
 * an empty record of audio calls, so counts begin at the opening. The manager is shared by all
 * tests, which is why the popover has to be closed before the next one runs. Later tests cover the
 * HUD beneath, damaged files and changes of window size.
 */
#include "game/race/OptionsMenuPopoverLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "LayoutSnapshot.h"
#include "audio/RecordingAudioHost.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/render/PixelBuffer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/FocusNavigator.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/audio/SimpleAudioEngine.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/race/HudLayer.h"
#include "game/shell/CorvaneGameManager.h"
#include "race/HudTestSupport.h"

namespace {

// On a 640-point-wide screen a panel picture 320 points wide makes the layout unit exactly 1 point.
constexpr float kScreenWidth = 640, kScreenHeight = 360;
// At this unit the sliders run from x 40 to x 240, so a value v puts its knob at 40 + 200v. The
// positions expected below rest on that.
constexpr int kPanelWidth = 320, kPanelHeight = 240;

void writePicture(const std::string& path, int width, int height) {
    engine::PixelBuffer pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    ASSERT_TRUE(pixels.writePng(path)) << path;
}

/// A popover on a running scene of its own over the HUD's stand-in artwork, with the sound and music
/// methods recorded.
class OptionsPopoverTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The layout unit depends on this width, so the size is set here and does not rely on the
        // one the base fixture picks.
        setScreen(kScreenWidth, kScreenHeight);
        installArtwork();
        writePicture(files.resources() + "blankPanel.png", kPanelWidth, kPanelHeight);
        writePicture(files.resources() + "sliderBar.png", 480, 32);
        writePicture(files.resources() + "sliderCircle.png", 64, 64);
        writePicture(files.resources() + "buttonWhiteNormal.png", 112, 112);
        writePicture(files.resources() + "buttonWhiteSelected.png", 112, 112);
        writePicture(files.resources() + "buttonX.png", 48, 48);
        writePicture(files.resources() + "android.png", 80, 80);
        writePicture(files.resources() + "hand.png", 48, 60);
        CorvaneAudioEngine::SimpleAudioEngine::end();
        // The game audio writes a first options file when it starts; each test begins with none.
        CorvaneGameManager::sharedManager()->getGameAudioPtr();
        // The order matters: removed before the audio was made, the file would be back by the time
        // a test began. A file that is not there is fine, so the result is ignored.
        std::remove((files.writable() + OptionsMenuPopoverLayer::kOptionsFileName).c_str());
    }
    void TearDown() override {
        // The manager outlives every test: leave it with no popover showing.
        CorvaneGameManager::sharedManager()->showOptionsPopoverInActiveScene(false);
        // Comes after the popover is closed and before the base class resets the director. The
        // recording host is a member, so it is still alive here.
        CorvaneAudioEngine::SimpleAudioEngine::end();
        HudTest::TearDown();
    }

    /// "optionsConfig.plist" with exactly these string values.
    static void writeOptionValues(const std::map<std::string, std::string>& values) {
        // Starts from an empty dictionary and saves it whole, so a key that is not passed in is
        // absent from the file.
        engine::Dictionary* options = engine::Dictionary::create();
        for (const auto& [key, value] : values) options->setObject(engine::String::create(value), key);
        ASSERT_TRUE(CorvaneGameUtility::saveDictionaryToFile(options, OptionsMenuPopoverLayer::kOptionsFileName));
    }
    static std::string savedValue(const char* key) {
        engine::Dictionary* options =
            CorvaneGameUtility::createCCDictionaryWithContentsOfFile(OptionsMenuPopoverLayer::kOptionsFileName);
        // A missing file and a missing key give the same marker text, so a comparison fails with a
        // readable message and no null is followed.
        if (!options || !options->objectForKey(key)) return "(none)";
        return options->valueForKey(key)->getCString();
    }
    // The raw text shows whether the file was rewritten even when the values in it would read the
    // same.
    std::string optionsFileBytes() const {
        std::string bytes;
        TestFiles::readFile(files.writable() + OptionsMenuPopoverLayer::kOptionsFileName, bytes);
        return bytes;
    }

    /// Opens the popover through the manager on a fresh running scene of `size` and runs one frame.
    OptionsMenuPopoverLayer* openPopover(engine::Size size = {kScreenWidth, kScreenHeight}) {
        // A test may call this in a loop. The old popover is closed while its scene still runs,
        // then the reset drops that scene; pointers from the previous round must not be used after
        // this.
        if (director()->getRunningScene()) {
            CorvaneGameManager::sharedManager()->showOptionsPopoverInActiveScene(false);
            director()->reset();
        }
        setScreen(size.width, size.height);
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        // The scene has to be entered first, because the manager adds the popover to whichever
        // scene is running.
        driver.step();
        // Empties the record just before the opening, so the opening's own click counts as the
        // first.
        host.take();
        CorvaneGameManager::sharedManager()->showOptionsPopoverInActiveScene(true);
        driver.step();
        return currentPopover();
    }
    OptionsMenuPopoverLayer* currentPopover() const {
        engine::Scene* running = director()->getRunningScene();
        if (!running) return nullptr;
        // Looked up afresh on each call, so null means closed. The cast also gives null when no
        // child has the tag.
        return dynamic_cast<OptionsMenuPopoverLayer*>(running->getChildByTag(CorvaneGameManager::kOptionsPopoverTag));
    }
    // Counts the sound effects played since the record was last emptied, not since the last call.
    size_t clicks() const { return host.callsOf("playEffect").size(); }

    // As a member it exists before `SetUp` makes the game audio and outlives `TearDown`, so no
    // audio call finds it gone.
    RecordingAudioHost host;
};

// A knob's position doubles as a touch location: dragging to x 100 leaves the knob at x 100, so
// the two share one coordinate system.
engine::Vec2 knobCentre(const engine::Sprite* knob) { return knob->getPosition(); }

}  // namespace

// The defaults are touch control and 0.5 for all three values. The middle is 40 + 0.5 * 200 = 140.
TEST_F(OptionsPopoverTest, WithoutAnOptionsFileTouchIsSelectedAndEveryKnobSitsInTheMiddle) {
    OptionsMenuPopoverLayer* popover = openPopover();
    ASSERT_NE(popover, nullptr);
    EXPECT_FLOAT_EQ(popover->getPopoverUnit(), 1.0f);
    EXPECT_TRUE(popover->getIsTouchBalanceSelected());
    EXPECT_TRUE(popover->isTouchButtonShowingSelected());
    EXPECT_FALSE(popover->isTiltButtonShowingSelected());
    const float middle = popover->getSliderMinX() + 0.5f * (popover->getSliderMaxX() - popover->getSliderMinX());
    EXPECT_FLOAT_EQ(middle, 140.0f);
    for (const engine::Sprite* knob : {popover->getEffectKnob(), popover->getMusicKnob(), popover->getTiltKnob()}) {
        ASSERT_NE(knob, nullptr);
        EXPECT_FLOAT_EQ(knob->getPositionX(), middle);
    }
    EXPECT_FLOAT_EQ(popover->getEffectGainValue(), 0.5f);
    EXPECT_FLOAT_EQ(popover->getMusicGainValue(), 0.5f);
    EXPECT_FLOAT_EQ(popover->getTiltSensitivityValue(), 0.5f);
    EXPECT_EQ(clicks(), 1u) << "opening plays the click once";
}

TEST_F(OptionsPopoverTest, TheFileChoosesTheBalanceButtonAndTheGainsReachTheAudioAtOnce) {
    const struct {
        const char* name;
        const char* touchControl;  // null: no key
        bool touchSelected;
    } cases[] = {{"tilt", "0", false}, {"touch", "1", true}, {"no key", nullptr, false}, {"two", "2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> values = {{OptionsMenuPopoverLayer::kOptionsSoundEffectGain, "0.30"},
                                                     {OptionsMenuPopoverLayer::kOptionsMusicGain, "0.80"},
                                                     {OptionsMenuPopoverLayer::kOptionsTiltSensitivity, "0.10"}};
        // The key is left out altogether for a null, which is a different case from an empty
        // value.
        if (c.touchControl) values[OptionsMenuPopoverLayer::kTouchControlEnabled] = c.touchControl;
        writeOptionValues(values);
        OptionsMenuPopoverLayer* popover = openPopover();
        ASSERT_NE(popover, nullptr);
        EXPECT_EQ(popover->getIsTouchBalanceSelected(), c.touchSelected);
        EXPECT_EQ(popover->isTouchButtonShowingSelected(), c.touchSelected);
        EXPECT_EQ(popover->isTiltButtonShowingSelected(), !c.touchSelected);
        EXPECT_EQ(clicks(), 1u);
        // No slider has been touched yet, so these levels come from opening alone. Effects pass
        // through unchanged, while music at 0.80 reaches the audio as 0.2.
        EXPECT_FLOAT_EQ(host.lastFloat("setEffectsVolume", 0), 0.3f);
        EXPECT_FLOAT_EQ(host.lastFloat("setBackgroundMusicVolume", 0), 0.8f * 0.25f) << "music is a quarter as loud";
        EXPECT_FLOAT_EQ(popover->getTiltKnob()->getPositionX(), 40.0f + 0.1f * 200.0f);
    }
}

TEST_F(OptionsPopoverTest, ValuesOutsideTheSliderOrNotNumbersAreHeldToItsRangeOrTakeTheDefault) {
    const struct {
        const char* text;  // null: no key
        float value;
        bool logs;
    } cases[] = {{"0.42", 0.42f, false}, {"1.5", 1.0f, false}, {"-3", 0.0f, false},  {"1e30", 1.0f, false},
                 {"nan", 0.5f, true},    {"inf", 0.5f, true},  {nullptr, 0.5f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no key");
        std::map<std::string, std::string> values = {{OptionsMenuPopoverLayer::kTouchControlEnabled, "1"}};
        if (c.text) {
            for (const char* key :
                 {OptionsMenuPopoverLayer::kOptionsSoundEffectGain, OptionsMenuPopoverLayer::kOptionsMusicGain,
                  OptionsMenuPopoverLayer::kOptionsTiltSensitivity}) {
                values[key] = c.text;
            }
        }
        writeOptionValues(values);
        // Read after the test's own write, so any difference later can come only from opening the
        // popover.
        const std::string before = optionsFileBytes();
        // Lives for one case, so a message logged for one value cannot satisfy the check for the
        // next.
        engine::LogCapture log;
        OptionsMenuPopoverLayer* popover = openPopover();
        ASSERT_NE(popover, nullptr);
        EXPECT_FLOAT_EQ(popover->getEffectGainValue(), c.value);
        EXPECT_FLOAT_EQ(popover->getMusicGainValue(), c.value);
        EXPECT_FLOAT_EQ(popover->getTiltSensitivityValue(), c.value);
        EXPECT_FLOAT_EQ(host.lastFloat("setEffectsVolume", 0), c.value);
        // The knob follows the value after it was limited: "1.5" puts it at 240, the end of the
        // slider, and not at 340.
        EXPECT_FLOAT_EQ(popover->getEffectKnob()->getPositionX(), 40.0f + c.value * 200.0f);
        EXPECT_EQ(log.contains("OptionsMenuPopoverLayer"), c.logs) << log.text();
        EXPECT_EQ(optionsFileBytes(), before) << "opening never writes the file";
    }
}

TEST_F(OptionsPopoverTest, DraggingAKnobFollowsTheFingerOnlyStrictlyInsideTheSlider) {
    // u = 1: value 0 at x 40, value 1 at x 240.
    const struct {
        float x;
        bool moves;
        float value;
    } cases[] = {{100, true, 0.3f},   {40, false, 0.3f},    {40.5f, true, 0.0025f}, {240, false, 0.0025f},
                 {239, true, 0.995f}, {250, false, 0.995f}, {30, false, 0.995f}};
    OptionsMenuPopoverLayer* popover = openPopover();
    ASSERT_NE(popover, nullptr);
    engine::Sprite* knob = popover->getEffectKnob();
    // The touch must start on the knob for the moves that follow to drag it.
    touchBegan(1, knobCentre(knob));
    float lastX = knob->getPositionX();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        touchMoved(1, engine::Vec2(c.x, knob->getPositionY()));
        EXPECT_FLOAT_EQ(knob->getPositionX(), c.moves ? c.x : lastX);
        EXPECT_NEAR(popover->getEffectGainValue(), c.value, 1e-6f);
        // Remembers where the knob really is, not where the finger went, as the next refused row
        // has to match that.
        lastX = knob->getPositionX();
    }
    // Ends on the knob's present position, so lifting the finger adds no movement of its own.
    touchEnded(1, knobCentre(knob));
    EXPECT_FLOAT_EQ(popover->getMusicGainValue(), 0.5f) << "the other sliders stay";
    EXPECT_FLOAT_EQ(popover->getTiltSensitivityValue(), 0.5f);
}

TEST_F(OptionsPopoverTest, DraggingTheVolumesChangesTheSoundWhileTheFingerIsDown) {
    OptionsMenuPopoverLayer* popover = openPopover();
    ASSERT_NE(popover, nullptr);
    engine::Sprite* effect = popover->getEffectKnob();
    touchBegan(1, knobCentre(effect));
    // (90 - 40) / 200 = 0.25. The level is read before the touch ends, so it cannot have been set
    // by the release.
    touchMoved(1, engine::Vec2(90, effect->getPositionY()));
    EXPECT_FLOAT_EQ(host.lastFloat("setEffectsVolume", 0), 0.25f) << "before the finger lifts";
    touchMoved(1, engine::Vec2(200, effect->getPositionY()));
    EXPECT_FLOAT_EQ(host.lastFloat("setEffectsVolume", 0), 0.8f);
    touchEnded(1, engine::Vec2(200, effect->getPositionY()));

    engine::Sprite* music = popover->getMusicKnob();
    touchBegan(2, knobCentre(music));
    // (60 - 40) / 200 = 0.1 on the slider, which is then quartered on its way to the music volume.
    touchMoved(2, engine::Vec2(60, music->getPositionY()));
    EXPECT_FLOAT_EQ(host.lastFloat("setBackgroundMusicVolume", 0), 0.1f * 0.25f);
    touchEnded(2, engine::Vec2(60, music->getPositionY()));

    // Tilt sensitivity only reaches the race through the file.
    host.take();
    // The record was emptied just above, so any volume call found at the end would come from this
    // third drag, to (220 - 40) / 200 = 0.9.
    engine::Sprite* tilt = popover->getTiltKnob();
    touchBegan(3, knobCentre(tilt));
    touchMoved(3, engine::Vec2(220, tilt->getPositionY()));
    touchEnded(3, engine::Vec2(220, tilt->getPositionY()));
    EXPECT_FLOAT_EQ(popover->getTiltSensitivityValue(), 0.9f);
    EXPECT_TRUE(host.callsOf("setEffectsVolume").empty());
    EXPECT_TRUE(host.callsOf("setBackgroundMusicVolume").empty());
}

TEST_F(OptionsPopoverTest, TheExitButtonSavesTwoDecimalsAndClosesOnce) {
    const struct {
        float effectX, musicX, tiltX;
        bool touch;
        const char *effect, *music, *tilt, *touchText;
    } cases[] = {
        {40.8f, 131.4f, 239.9f, false, "0.00", "0.46", "1.00", "0"},
        {41.2f, 100.0f, 140.0f, true, "0.01", "0.30", "0.50", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        OptionsMenuPopoverLayer* popover = openPopover();
        ASSERT_NE(popover, nullptr);
        const float xs[3] = {c.effectX, c.musicX, c.tiltX};
        engine::Sprite* knobs[3] = {popover->getEffectKnob(), popover->getMusicKnob(), popover->getTiltKnob()};
        // One finger id serves all three knobs, because each drag ends before the next begins.
        for (int i = 0; i < 3; ++i) {
            touchBegan(1, knobCentre(knobs[i]));
            touchMoved(1, engine::Vec2(xs[i], knobs[i]->getPositionY()));
            touchEnded(1, engine::Vec2(xs[i], knobs[i]->getPositionY()));
        }
        tap(centreOf(c.touch ? popover->getTouchButtonRect() : popover->getTiltButtonRect()));
        EXPECT_EQ(popover->getIsTouchBalanceSelected(), c.touch);
        // The exit takes the popover out of its scene, which may hold the last other reference.
        // This one keeps it alive for the checks and the second exit.
        engine::RefPtr<OptionsMenuPopoverLayer> kept(popover);
        tap(centreOf(popover->getExitButtonRect()));
        EXPECT_TRUE(popover->getIsClosing());
        EXPECT_EQ(currentPopover(), nullptr);
        EXPECT_FALSE(CorvaneGameManager::sharedManager()->getIsOptionsPopoverShowing());
        EXPECT_EQ(savedValue(OptionsMenuPopoverLayer::kOptionsSoundEffectGain), c.effect);
        EXPECT_EQ(savedValue(OptionsMenuPopoverLayer::kOptionsMusicGain), c.music);
        EXPECT_EQ(savedValue(OptionsMenuPopoverLayer::kOptionsTiltSensitivity), c.tilt);
        EXPECT_EQ(savedValue(OptionsMenuPopoverLayer::kTouchControlEnabled), c.touchText);
        // Once closing, a second exit writes nothing.
        writeOptionValues({{OptionsMenuPopoverLayer::kOptionsMusicGain, "0.77"}});
        // 0.77 is a value neither case saves, so finding it again shows that the second exit left
        // the file alone.
        popover->exitButtonTapped();
        EXPECT_EQ(savedValue(OptionsMenuPopoverLayer::kOptionsMusicGain), "0.77");
        // Without this the next case would open with 0.77 for the music and no longer from the
        // defaults.
        std::remove((files.writable() + OptionsMenuPopoverLayer::kOptionsFileName).c_str());
    }
}

TEST_F(OptionsPopoverTest, TheBalanceButtonsClickOnlyWhenTheChoiceChanges) {
    OptionsMenuPopoverLayer* popover = openPopover();
    ASSERT_NE(popover, nullptr);
    // Drops the click made by opening, so the counts below are for the taps alone.
    host.take();
    const struct {
        bool tapTouch;
        bool touchSelected;
        size_t clicks;
    } taps[] = {{true, true, 0}, {false, false, 1}, {false, false, 1}, {true, true, 2}};
    for (const auto& t : taps) {
        SCOPED_TRACE(t.clicks);
        tap(centreOf(t.tapTouch ? popover->getTouchButtonRect() : popover->getTiltButtonRect()));
        EXPECT_EQ(popover->getIsTouchBalanceSelected(), t.touchSelected);
        EXPECT_EQ(popover->isTouchButtonShowingSelected(), t.touchSelected);
        EXPECT_EQ(popover->isTiltButtonShowingSelected(), !t.touchSelected);
        EXPECT_EQ(clicks(), t.clicks);
    }
    // A point in no slider or button changes nothing.
    tap(engine::Vec2(320, 5));
    EXPECT_TRUE(popover->getIsTouchBalanceSelected());
    EXPECT_FLOAT_EQ(popover->getEffectGainValue(), 0.5f);
    EXPECT_EQ(clicks(), 2u);
}

TEST_F(OptionsPopoverTest, OpeningTwiceAddsOnePopoverAboveEverythingAndClosingTwiceIsHarmless) {
    ASSERT_NE(openPopover(), nullptr);
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    // Asks for a second popover while the first is up. The click count below stays at 1, so this
    // request is silent too.
    manager->showOptionsPopoverInActiveScene(true);
    size_t popovers = 0;
    // Walks all the children, since a lookup by tag would return one match and hide a duplicate.
    for (const engine::Node* child : scene->getChildren()) {
        if (child->getTag() == CorvaneGameManager::kOptionsPopoverTag) {
            ++popovers;
            // Well above the HUD, which `makeHud` adds at 500.
            EXPECT_EQ(child->getZOrder(), 5000);
        }
    }
    EXPECT_EQ(popovers, 1u);
    EXPECT_EQ(clicks(), 1u);
    manager->showOptionsPopoverInActiveScene(false);
    EXPECT_EQ(currentPopover(), nullptr);
    EXPECT_FALSE(manager->getIsOptionsPopoverShowing());
    manager->showOptionsPopoverInActiveScene(false);
    // The popover was the one child of this bare scene, so zero shows that it went and that the
    // second close took nothing else.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(OptionsPopoverTest, ThePopoverTakesEveryTouchBeforeTheHudBeneathIt) {
    // `openPopover` would start a scene without a HUD, so here the popover is opened by hand over
    // the one `makeHud` sets running.
    ASSERT_NE(makeHud(), nullptr);
    runCountdown();
    CorvaneGameManager::sharedManager()->showOptionsPopoverInActiveScene(true);
    ASSERT_NE(currentPopover(), nullptr);
    EXPECT_EQ(currentPopover()->getTouchPriority(), OptionsMenuPopoverLayer::kTouchPriority);
    touchBegan(1, centreOf(hud->getGasRect()));
    EXPECT_FALSE(hud->getIsGasPressed()) << "the HUD never sees the touch";
    // The first finger is lifted while the popover is still up, so the HUD is not left with half a
    // touch when it closes.
    touchEnded(1, centreOf(hud->getGasRect()));
    CorvaneGameManager::sharedManager()->showOptionsPopoverInActiveScene(false);
    // The same point as before, now pressed with the popover gone. It proves that the popover held
    // the first touch back, not that the point missed the gas button.
    touchBegan(2, centreOf(hud->getGasRect()));
    EXPECT_TRUE(hud->getIsGasPressed()) << "closed, the HUD has its touches back";
    touchEnded(2, centreOf(hud->getGasRect()));
}

TEST_F(OptionsPopoverTest, AnUnreadableOptionsFileIsKeptAsideBeforeTheExitReplacesIt) {
    // Cut off in the middle of a key, so it cannot be parsed, yet distinctive enough to be
    // recognised by its contents later.
    const std::string garbled = "<plist><dict><key>kOpt";
    ASSERT_TRUE(TestFiles::writeFile(files.writable() + OptionsMenuPopoverLayer::kOptionsFileName, garbled));
    OptionsMenuPopoverLayer* popover = openPopover();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->getIsTouchBalanceSelected()) << "read as no file: the defaults";
    EXPECT_FLOAT_EQ(popover->getEffectGainValue(), 0.5f);
    // Kept for the failure message: if no copy is found, the log of the exit is printed with it.
    engine::LogCapture log;
    popover->exitButtonTapped();
    EXPECT_EQ(savedValue(OptionsMenuPopoverLayer::kOptionsSoundEffectGain), "0.50");
    bool keptAside = false;
    // The name of the copy is not assumed. Any other file in the folder with exactly the old bytes
    // will do.
    for (const std::string& name : TestFiles::listFolder(files.writable())) {
        std::string bytes;
        if (name != OptionsMenuPopoverLayer::kOptionsFileName && TestFiles::readFile(files.writable() + name, bytes) &&
            bytes == garbled) {
            keptAside = true;
        }
    }
    EXPECT_TRUE(keptAside) << log.text();
}

TEST_F(OptionsPopoverTest, APopoverLaidOutAgainAfterAResizeMatchesOneOpenedAtTheNewSize) {
    // Knobs away from the ends and tilt chosen, so the values and the choice must survive the layout.
    writeOptionValues({{"kOptionsSoundEffectGain", "0.20"},
                       {"kOptionsMusicGain", "0.75"},
                       {"kOptionsTiltSensitivity", "0.40"},
                       {"kTouchControlEnabled", "0"}});
    // Wide, tall and ordinary shapes. Each ordered pair is tried, 12 in all, as growing and
    // shrinking may go wrong in different ways.
    const engine::Size sizes[] = {{1100, 450}, {400, 700}, {800, 600}, {1920, 1080}};
    struct Opened {
        std::vector<NodeLayout> nodes;
        std::vector<engine::Rect> areas;
        float unit = 0, minX = 0, maxX = 0;
    };
    // Copies everything out as plain values. The resized popover is gone once `openPopover` builds
    // the second one, so the comparison cannot go through its pointer.
    auto snapshot = [](const OptionsMenuPopoverLayer* popover) {
        return Opened{layoutOf(popover),
                      {popover->getTiltButtonRect(), popover->getTouchButtonRect(), popover->getExitButtonRect()},
                      popover->getPopoverUnit(),
                      popover->getSliderMinX(),
                      popover->getSliderMaxX()};
    };
    for (const engine::Size& from : sizes) {
        for (const engine::Size& to : sizes) {
            if (from == to) continue;
            SCOPED_TRACE(std::to_string(static_cast<int>(from.width)) + "x" +
                         std::to_string(static_cast<int>(from.height)) + " to " +
                         std::to_string(static_cast<int>(to.width)) + "x" +
                         std::to_string(static_cast<int>(to.height)));
            OptionsMenuPopoverLayer* popover = openPopover(from);
            ASSERT_NE(popover, nullptr);
            const engine::Vec2 exitBefore = popover->getExitButtonRect().origin;
            // The size changes through the director with the popover open, so it has to lay itself
            // out again in place and is not built anew.
            director()->setFrameSize(to);
            const Opened after = snapshot(popover);
            EXPECT_FLOAT_EQ(popover->getEffectGainValue(), 0.2f);
            EXPECT_FALSE(popover->getIsTouchBalanceSelected());

            // From here on `popover` must not be used: opening at the new size closes it and drops
            // its scene.
            OptionsMenuPopoverLayer* fresh = openPopover(to);
            ASSERT_NE(fresh, nullptr);
            const Opened expected = snapshot(fresh);
            // Guards the comparison. If both sizes placed the exit button alike, a popover that
            // ignored the resize could still pass. Index 2 is the exit button, by the order used
            // in `snapshot`.
            EXPECT_NE(exitBefore, expected.areas[2].origin) << "the two sizes give different layouts";
            expectSameLayout(after.nodes, expected.nodes);
            expectSameNumber(after.unit, expected.unit, "unit");
            expectSameNumber(after.minX, expected.minX, "slider min x");
            expectSameNumber(after.maxX, expected.maxX, "slider max x");
            for (size_t i = 0; i < after.areas.size(); ++i) {
                SCOPED_TRACE("area " + std::to_string(i));
                expectSameNumber(after.areas[i].origin.x, expected.areas[i].origin.x, "x");
                expectSameNumber(after.areas[i].origin.y, expected.areas[i].origin.y, "y");
                expectSameNumber(after.areas[i].size.width, expected.areas[i].size.width, "width");
                expectSameNumber(after.areas[i].size.height, expected.areas[i].size.height, "height");
            }
        }
    }
}

TEST_F(OptionsPopoverTest, TheKeyboardsFocusGoesOverItsButtonsAndNeverToTheHudBeneath) {
    ASSERT_NE(makeHud(), nullptr);
    runCountdown();
    // Shows that the HUD does offer a focus target, so the count of three below means it was shut
    // out and not that there was nothing to find.
    EXPECT_FALSE(engine::FocusNavigator::collectTargets().empty()) << "the HUD's pause button";
    CorvaneGameManager::sharedManager()->showOptionsPopoverInActiveScene(true);
    OptionsMenuPopoverLayer* popover = currentPopover();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(popover->getIsTouchBalanceSelected());
    EXPECT_EQ(engine::FocusNavigator::collectTargets().size(), 3u) << "tilt, touch and exit alone";

    // Down comes in on the exit button at the top, then goes to tilt and on to touch.
    engine::FocusNavigator focus;
    auto focusedAt = [&focus] {
        const engine::Node* node = focus.getFocusedNode();
        // A focus on nothing gives (-1, -1), which differs from the centre of any button on screen
        // and so fails the comparison.
        return node ? node->getPosition() : engine::Vec2(-1, -1);
    };
    auto rectCentre = [](const engine::Rect& r) { return engine::Vec2(r.getMidX(), r.getMidY()); };
    focus.move(engine::FocusDirection::Down);
    EXPECT_EQ(focusedAt(), rectCentre(popover->getExitButtonRect()));
    focus.move(engine::FocusDirection::Down);
    EXPECT_EQ(focusedAt(), rectCentre(popover->getTiltButtonRect()));
    // Pressed, tilt is chosen; the highlight goes over to the sprite that now shows the button.
    focus.activate();
    EXPECT_FALSE(popover->getIsTouchBalanceSelected());
    // Choosing tilt hides the sprite that had the focus and shows its selected twin at the same
    // place. The focus moves over on `update`, so the visibility check has to come after it.
    focus.update();
    ASSERT_NE(focus.getFocusedNode(), nullptr);
    EXPECT_TRUE(focus.getFocusedNode()->isVisible());
    EXPECT_EQ(focusedAt(), rectCentre(popover->getTiltButtonRect()));
    focus.move(engine::FocusDirection::Down);
    EXPECT_EQ(focusedAt(), rectCentre(popover->getTouchButtonRect()));
    // Two steps up from touch: the first lands on tilt, the second on the exit button.
    focus.move(engine::FocusDirection::Up);
    focus.move(engine::FocusDirection::Up);
    EXPECT_EQ(focusedAt(), rectCentre(popover->getExitButtonRect()));
    // The exit saves the choice and closes the popover; the focus goes with it.
    engine::RefPtr<OptionsMenuPopoverLayer> kept(popover);
    focus.activate();
    EXPECT_EQ(currentPopover(), nullptr);
    EXPECT_EQ(savedValue(OptionsMenuPopoverLayer::kTouchControlEnabled), "0");
    // The focused node left with the popover, and the navigator is asked about its focus after an
    // update, as with the sprite change above.
    focus.update();
    EXPECT_FALSE(focus.hasFocus());
}

TEST_F(OptionsPopoverTest, EveryControlStaysOnScreenInWideAndTallWindows) {
    // From nearly square to more than three times as wide as high, plus one tall window, so
    // neither width nor height alone can decide the fit.
    const engine::Size sizes[] = {{480, 320}, {1280, 720}, {2400, 1080}, {1100, 450}, {1600, 500}, {400, 700}};
    for (const engine::Size& size : sizes) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + "x" +
                     std::to_string(static_cast<int>(size.height)));
        const OptionsMenuPopoverLayer* popover = openPopover(size);
        ASSERT_NE(popover, nullptr);
        const engine::Rect screen(0, 0, size.width, size.height);
        for (const engine::Rect& area :
             {popover->getTiltButtonRect(), popover->getTouchButtonRect(), popover->getExitButtonRect()}) {
            // Two opposite corners inside the screen mean the whole rectangle is inside. The far
            // corner is drawn in by one point, so a button flush with the edge still passes.
            EXPECT_TRUE(screen.containsPoint(area.origin) &&
                        screen.containsPoint({area.getMaxX() - 1, area.getMaxY() - 1}))
                << "a button at " << area.origin.x << "," << area.origin.y << " size " << area.size.width << "x"
                << area.size.height;
        }
        for (const engine::Node* child : popover->getChildren()) {
            // Hidden children, such as the sprite for the state a button is not in, do not count
            // as controls on screen.
            if (!child->isVisible()) continue;
            const engine::Rect box = CorvaneGameUtility::getRectForNode(child);
            // The children are held to the bottom edge, with one point of slack for rounding; the
            // sides and top are checked for the three buttons above.
            EXPECT_GE(box.getMinY(), -1.0f) << "a control below the screen's bottom";
        }
    }
}
