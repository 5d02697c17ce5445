/*
 * Feeds keyboard, mouse and gamepad input into an InputMapper and checks what comes out of the
 * engine's touch, accelerometer and keypad dispatchers. The fixture registers one recorder with
 * all three, so a test sends input, then reads the recorded events as text such as "began 0
 * 10,20". Presses and releases act at once, whereas held keys and stick tilt are reported when a
 * test makes the per-frame deliver calls itself. Key positions come from callbacks, which lets a
 * test move or remove an on-screen button between presses.
 */
#include "engine/platform/InputMapper.h"

#include <optional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/runtime/DeviceDispatchers.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"

namespace {

using engine::GamepadButton;
using engine::Key;
using engine::Vec2;

/// Writes down every event the engine's dispatchers deliver, as a game layer would see them.
class Recorder : public engine::TargetedTouchDelegate,
                 public engine::AccelerometerDelegate,
                 public engine::KeypadDelegate {
public:
    // The comma expression records the touch and then returns true, which claims it so that its
    // later phases come here as well.
    bool onTouchBegan(engine::Touch* t) override { return note("began", t), true; }
    void onTouchMoved(engine::Touch* t) override { note("moved", t); }
    void onTouchEnded(engine::Touch* t) override { note("ended", t); }
    void onTouchCancelled(engine::Touch* t) override { note("cancelled", t); }
    void didAccelerate(const engine::Acceleration& a) override { samples.push_back(a); }
    void keyBackClicked() override { events.push_back("back"); }
    void keyMenuClicked() override { events.push_back("menu"); }

    void note(const char* phase, engine::Touch* t) {
        // Coordinates are cut to whole numbers to keep the expected strings short.
        const Vec2 p = t->getLocation();
        events.push_back(std::string(phase) + " " + std::to_string(t->getId()) + " " +
                         std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
        // Keypad events add no id, so ids[i] belongs to events[i] only while neither back nor menu
        // has been recorded and neither list has been cleared.
        ids.push_back(t->getId());
    }

    std::vector<std::string> events;
    std::vector<int> ids;
    std::vector<engine::Acceleration> samples;
};

class InputMapperTest : public EngineTest {
protected:
    void SetUp() override {
        // The base class goes first, since the lines below already need the director.
        EngineTest::SetUp();
        director()->getTouchDispatcher()->addTargetedDelegate(&recorder, 0, true);
        director()->getAccelerometerDispatcher()->addDelegate(&recorder);
        director()->getKeypadDispatcher()->addDelegate(&recorder);
        // Right and D share one point on purpose, to show that two keys on the same button are
        // still two touches. The callback reads gas at the time of the press, so a test can change
        // it in between.
        input.mapKeyToTouch(Key::Right, [this] { return gas; });
        input.mapKeyToTouch(Key::D, [this] { return gas; });
        input.mapKeyToTouch(Key::Up, [] { return Vec2(50, 60); });
    }

    // Turns "began 0 10,20" into "began". An index past the end throws from at() and fails the
    // test instead of reading stray memory.
    std::string phaseOf(size_t i) const { return recorder.events.at(i).substr(0, recorder.events.at(i).find(' ')); }

    Recorder recorder;
    engine::InputMapper input;
    Vec2 gas{1200, 100};
};

TEST_F(InputMapperTest, MouseIsOneTouchFromPressToRelease) {
    input.mouseMoved({5, 5});  // no button held: nothing
    input.mouseDown({10, 20});
    input.mouseMoved({15, 25});
    input.mouseMoved({15, 25});  // no change: no event
    input.mouseUp({30, 40});
    input.mouseUp({30, 40});  // already up
    // The release point is where the touch ends, with no extra move before it.
    const std::vector<std::string> expected = {"began 0 10,20", "moved 0 15,25", "ended 0 30,40"};
    EXPECT_EQ(recorder.events, expected);
    // Counts touches still down, so a release that was recorded but not forgotten would show up
    // here.
    EXPECT_EQ(input.getActiveTouchCount(), 0u);
}

TEST_F(InputMapperTest, EachHeldKeyIsItsOwnTouchAtThePointGivenWhenItWentDown) {
    input.keyDown(Key::Right);
    gas = {1100, 90};  // the game moved its button: the next press lands there
    input.keyDown(Key::D);
    input.keyDown(Key::Right);  // still held: no second touch
    input.keyDown(Key::Up);
    ASSERT_EQ(recorder.events.size(), 3u);
    // Compares from the last space on, leaving the touch id out. The space stays in the text so
    // that " 50,60" can't match a longer number such as "150,60".
    EXPECT_EQ(recorder.events[0].substr(recorder.events[0].rfind(' ')), " 1200,100");
    EXPECT_EQ(recorder.events[1].substr(recorder.events[1].rfind(' ')), " 1100,90");
    EXPECT_EQ(recorder.events[2].substr(recorder.events[2].rfind(' ')), " 50,60");
    EXPECT_NE(recorder.ids[0], recorder.ids[1]);
    EXPECT_NE(recorder.ids[1], recorder.ids[2]);
    EXPECT_EQ(input.getActiveTouchCount(), 3u);

    input.keyUp(Key::D);
    // The touch ends where it began, at 1100,90, and carries the id of D's touch; the other two
    // keys stay down.
    EXPECT_EQ(recorder.events.back(), "ended " + std::to_string(recorder.ids[1]) + " 1100,90");
    input.keyUp(Key::A);  // never mapped, never held
    // Three begins and one end; the release of A added nothing.
    EXPECT_EQ(recorder.events.size(), 4u);
}

TEST_F(InputMapperTest, HeldKeysReportAMoveEachFrameLikeAFingerTheMouseDoesNot) {
    input.mouseDown({10, 20});
    input.keyDown(Key::Right);
    // Drops the two begins, so that what follows counts moves alone.
    recorder.events.clear();
    input.deliverHeldTouches();
    input.deliverHeldTouches();
    // Two frames give two moves, both from the key, although the mouse button is held as well.
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(phaseOf(0), "moved");
    EXPECT_EQ(recorder.events[0].substr(recorder.events[0].rfind(' ')), " 1200,100") << "it stays where it went down";
    input.keyUp(Key::Right);
    recorder.events.clear();
    input.deliverHeldTouches();
    EXPECT_TRUE(recorder.events.empty()) << "nothing held but the mouse, which sends its own moves";
}

TEST_F(InputMapperTest, KeysWithoutAMappingTouchNothing) {
    // SetUp mapped Up, so this also checks that a mapping can be taken away; the other keys in the
    // list never had one.
    input.unmapKey(Key::Up);
    const Key keys[] = {Key::Left, Key::A, Key::S, Key::W, Key::Down, Key::Up, Key::Unknown};
    for (Key key : keys) {
        input.keyDown(key);
        input.keyUp(key);
    }
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(InputMapperTest, BackAndMenuKeysGoToTheKeypad) {
    struct Row {
        const char* what;
        Key key;
        GamepadButton button;
        bool fromGamepad;
        const char* event;
    };
    // fromGamepad decides which column counts: Key::Unknown in the pad rows and South in the
    // keyboard rows are just fillers.
    const Row rows[] = {
        {"Escape", Key::Escape, GamepadButton::South, false, "back"},
        {"Backspace", Key::Backspace, GamepadButton::South, false, "back"},
        {"Menu key", Key::Menu, GamepadButton::South, false, "menu"},
        {"pad east button", Key::Unknown, GamepadButton::East, true, "back"},
        {"pad Back", Key::Unknown, GamepadButton::Back, true, "back"},
        {"pad Start", Key::Unknown, GamepadButton::Start, true, "menu"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        recorder.events.clear();
        if (row.fromGamepad) {
            input.gamepadButton(row.button, true);
            input.gamepadButton(row.button, false);
        } else {
            input.keyDown(row.key);
            input.keyUp(row.key);
        }
        // One event for a press and release together, so the release must stay silent.
        EXPECT_EQ(recorder.events, std::vector<std::string>{row.event});
        EXPECT_EQ(input.getActiveTouchCount(), 0u);
    }
}

TEST_F(InputMapperTest, GamepadButtonsPressTheKeysTheyStandForAsTouchesOfTheirOwn) {
    input.keyDown(Key::Right);
    // No separate pad mapping was made: the trigger lands on the point that SetUp gave to
    // Key::Right.
    input.gamepadButton(GamepadButton::RightTrigger, true);  // gas too, from the pad
    input.gamepadButton(GamepadButton::DpadUp, true);
    ASSERT_EQ(recorder.events.size(), 3u);
    EXPECT_EQ(phaseOf(1), "began");
    EXPECT_NE(recorder.ids[0], recorder.ids[1]);
    EXPECT_EQ(recorder.events[2].substr(recorder.events[2].rfind(' ')), " 50,60");

    input.gamepadButton(GamepadButton::RightTrigger, false);
    // Letting go of the trigger ends the pad's touch, ids[1], and not the keyboard's touch at the
    // same point.
    EXPECT_EQ(recorder.events.back(), "ended " + std::to_string(recorder.ids[1]) + " 1200,100");
    EXPECT_EQ(input.getActiveTouchCount(), 2u);  // the keyboard's gas and the pad's lean stay down
}

TEST_F(InputMapperTest, LosingFocusCancelsEveryHeldTouch) {
    input.mouseDown({1, 2});
    input.keyDown(Key::Right);
    input.setGamepadConnected(true);
    input.gamepadButton(GamepadButton::DpadUp, true);
    input.cancelAll();
    // Three begins, at indexes 0 to 2, then one cancel for each of the mouse, the key and the pad.
    ASSERT_EQ(recorder.events.size(), 6u);
    for (size_t i = 3; i < 6; ++i) EXPECT_EQ(phaseOf(i), "cancelled");
    EXPECT_EQ(input.getActiveTouchCount(), 0u);
    // Cancelling also forgets that the key was held. Otherwise this late release would end a touch
    // that has already been cancelled.
    input.keyUp(Key::Right);  // the release after focus came back finds nothing to end
    input.mouseUp({1, 2});
    EXPECT_EQ(recorder.events.size(), 6u);
}

TEST_F(InputMapperTest, TheLeftStickTiltsThePhoneOncePerFrameWhileAPadIsConnected) {
    input.deliverAccelerometer(0.1);
    EXPECT_TRUE(recorder.samples.empty()) << "no pad, no samples";
    input.setGamepadConnected(true);
    // The most sideways reading a phone tipped back by 30 degrees gives: cos 30.
    constexpr double kFullTilt = 0.8660254;
    struct Row {
        float stickX;
        // A fraction of kFullTilt, not the reading itself: 0.5 stands for an x of about 0.433.
        double expectedX;
    };
    // Small deflections of 0.1 count as rest, values past 1 are clamped, and NAN reads as centred
    // instead of spreading into the sample. The 0.575 row pins the slope in between: a straight
    // ramp from 0.15 to 1 gives (0.575 - 0.15) / 0.85 = 0.5.
    const Row rows[] = {{0, 0}, {0.1f, 0}, {-0.1f, 0}, {1, 1}, {-1, -1}, {0.575f, 0.5}, {3, 1}, {NAN, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stickX);
        recorder.samples.clear();
        input.gamepadStick(row.stickX, 0.3f);
        input.deliverAccelerometer(2.5);
        ASSERT_EQ(recorder.samples.size(), 1u);
        const engine::Acceleration& a = recorder.samples[0];
        EXPECT_NEAR(a.x, row.expectedX * kFullTilt, 1e-5);
        // Held tipped towards the player whatever the stick does, so the sideways sign never flips.
        EXPECT_LT(a.y, 0);
        // Gravity alone has length 1, so y and z must make up what x leaves. At full tilt x
        // squared is 0.75, which leaves 0.25 for the two.
        EXPECT_NEAR(a.x * a.x + a.y * a.y + a.z * a.z, 1.0, 1e-5);
        // The time passed to deliverAccelerometer comes through as the sample's timestamp.
        EXPECT_DOUBLE_EQ(a.timestamp, 2.5);
    }
    input.setGamepadConnected(false);
    recorder.samples.clear();
    input.deliverAccelerometer(3);
    EXPECT_TRUE(recorder.samples.empty());
}

TEST_F(InputMapperTest, APressWithNothingToPressYetWaitsAndGoesDownOnceThereIs) {
    // Empty means that there is no button on the screen to press at the moment.
    std::optional<Vec2> brake;
    input.mapKeyToTouch(Key::Left, [&brake] { return brake; });
    struct Row {
        const char* what;
        bool fromGamepad;
    };
    const Row rows[] = {{"a key", false}, {"a pad's trigger", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        recorder.events.clear();
        brake.reset();
        // Sends the same press or release from the keyboard or the pad, so both go through
        // identical steps.
        auto down = [&](bool pressed) {
            if (row.fromGamepad) {
                input.gamepadButton(GamepadButton::LeftTrigger, pressed);
            } else if (pressed) {
                input.keyDown(Key::Left);
            } else {
                input.keyUp(Key::Left);
            }
        };
        down(true);
        input.deliverHeldTouches();
        EXPECT_TRUE(recorder.events.empty());
        EXPECT_EQ(input.getWaitingPressCount(), 1u);
        // A second press while waiting must not queue another one; the checks below expect a
        // single begin.
        down(true);  // still the same press
        brake = Vec2(30, 40);
        // This one call both starts the waiting touch and reports its move for the frame, hence
        // two events.
        input.deliverHeldTouches();
        ASSERT_EQ(recorder.events.size(), 2u);
        EXPECT_EQ(phaseOf(0), "began");
        EXPECT_EQ(recorder.events[0].substr(recorder.events[0].rfind(' ')), " 30,40");
        EXPECT_EQ(phaseOf(1), "moved") << "held, like any other";
        EXPECT_EQ(input.getWaitingPressCount(), 0u);
        down(false);
        EXPECT_EQ(phaseOf(2), "ended");

        // Let go before there was anything to press: nothing ever goes down.
        recorder.events.clear();
        brake.reset();
        down(true);
        // The release has to drop the waiting press. If it stayed, the button appearing on the
        // next line would be pressed by a key that nobody holds.
        down(false);
        brake = Vec2(30, 40);
        input.deliverHeldTouches();
        EXPECT_TRUE(recorder.events.empty());
    }
    // Losing the focus lets go of a waiting press as of a held one.
    brake.reset();
    input.keyDown(Key::Left);
    input.cancelAll();
    brake = Vec2(30, 40);
    input.deliverHeldTouches();
    // Both counts are checked: the press must neither keep waiting nor have turned into a touch
    // when the button appeared.
    EXPECT_EQ(input.getWaitingPressCount(), 0u);
    EXPECT_EQ(input.getActiveTouchCount(), 0u);
}

TEST_F(InputMapperTest, OnAMenuTheArrowsAndThePadMoveTheFocusAndEnterPressesItWhilePlayingTheyDrive) {
    std::vector<std::string> pressed;
    engine::Scene* scene = engine::Scene::create();
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    scene->addChild(menu);
    engine::MenuItem* top = engine::MenuItem::create([&pressed](engine::Ref*) { pressed.push_back("top"); });
    engine::MenuItem* bottom = engine::MenuItem::create([&pressed](engine::Ref*) { pressed.push_back("bottom"); });
    for (engine::MenuItem* item : {top, bottom}) {
        item->setContentSize({100, 50});
        menu->addChild(item);
    }
    // The items differ in height alone, and y grows upwards, so Down leads from top (500) to
    // bottom (200).
    top->setPosition(640, 500);
    bottom->setPosition(640, 200);
    director()->runWithScene(scene);
    driver.step();
    // The menu hears touches first and would take them: keep it out of the way of the recorder.
    menu->setTouchEnabled(false);

    bool onMenu = true;
    // Asked again as input arrives, since flipping onMenu later in the test is enough to switch
    // from menu to driving.
    input.setMenuCheck([&onMenu] { return onMenu; });
    // With no focus yet, the first arrow press picks the top item; it takes a second one to move.
    input.keyDown(Key::Down);
    EXPECT_EQ(input.getFocus().getFocusedNode(), top);
    input.keyDown(Key::Down);
    EXPECT_EQ(input.getFocus().getFocusedNode(), bottom);
    input.gamepadButton(GamepadButton::DpadUp, true);
    input.gamepadButton(GamepadButton::DpadUp, false);
    EXPECT_EQ(input.getFocus().getFocusedNode(), top);
    input.keyDown(Key::Enter);
    input.keyDown(Key::Space);
    input.gamepadButton(GamepadButton::South, true);
    input.gamepadButton(GamepadButton::South, false);
    // One activation each for Enter, Space and the pad's South button, all on the top item.
    EXPECT_EQ(pressed, (std::vector<std::string>{"top", "top", "top"}));
    EXPECT_TRUE(recorder.events.empty()) << "no touch on a menu";
    // Held, an arrow walks on with the key repeat; a held Enter presses once.
    input.keyRepeated(Key::Down);
    EXPECT_EQ(input.getFocus().getFocusedNode(), bottom);
    input.keyRepeated(Key::Up);
    EXPECT_EQ(input.getFocus().getFocusedNode(), top);
    // Enter was never released above, so this is the key repeat of the same press and must not
    // activate the item again.
    input.keyRepeated(Key::Enter);
    EXPECT_EQ(pressed.size(), 3u);

    onMenu = false;
    input.keyDown(Key::Right);
    input.keyUp(Key::Right);
    input.gamepadButton(GamepadButton::South, true);  // the pad's gas
    input.gamepadButton(GamepadButton::South, false);
    input.keyDown(Key::Enter);     // nothing to press while playing
    input.keyRepeated(Key::Down);  // nor a focus to move
    // Two begin and end pairs, from Right and from South. Index 2 is therefore South's begin,
    // which lands on the gas point; Enter and the repeated Down add nothing.
    ASSERT_EQ(recorder.events.size(), 4u);
    EXPECT_EQ(recorder.events[2].substr(recorder.events[2].rfind(' ')), " 1200,100");
    EXPECT_EQ(pressed.size(), 3u);
    EXPECT_EQ(input.getFocus().getFocusedNode(), top) << "the focus waits for the next menu";

    input.mouseDown({1, 1});
    EXPECT_FALSE(input.getFocus().hasFocus()) << "the mouse takes the highlight away";
    input.mouseUp({1, 1});
}

TEST_F(InputMapperTest, AKeyMappedToAnActionRunsItBeforeAnythingElseItWouldDo) {
    int restarts = 0;
    int escapes = 0;
    input.mapKeyToAction(Key::R, [&restarts] { ++restarts; });
    input.mapKeyToAction(Key::Escape, [&escapes] { ++escapes; });
    // Right also has a touch mapping from SetUp, and Escape is a back key by default. Both are
    // chosen to show that an action replaces the usual effect.
    input.mapKeyToAction(Key::Right, [&restarts] { ++restarts; });
    input.keyDown(Key::R);
    input.keyDown(Key::Escape);
    input.keyDown(Key::Right);
    input.keyUp(Key::Right);
    // R and Right share this counter and add one each; the release of Right adds nothing.
    EXPECT_EQ(restarts, 2);
    EXPECT_EQ(escapes, 1);
    EXPECT_TRUE(recorder.events.empty()) << "neither the back key nor the gas";
    // A null action removes the mapping, after which the key does what it did before.
    input.mapKeyToAction(Key::Escape, nullptr);
    input.mapKeyToAction(Key::Right, nullptr);
    input.keyDown(Key::Escape);
    input.keyDown(Key::Right);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0], "back");
    EXPECT_EQ(phaseOf(1), "began");
}

TEST_F(InputMapperTest, AKeyHeldWhileItsButtonGoesAwayPressesAgainOnTheNextScreen) {
    std::optional<Vec2> gasButton = Vec2(1200, 100);
    // Replaces the fixture's mapping for Right, and the pad's trigger follows it, so both rounds
    // press gasButton.
    input.mapKeyToTouch(Key::Right, [&gasButton] { return gasButton; });
    for (bool fromGamepad : {false, true}) {
        SCOPED_TRACE(fromGamepad ? "the pad's trigger" : "the key");
        // Needed in each round, because the recorder is removed further down when the old screen
        // goes.
        director()->getTouchDispatcher()->addTargetedDelegate(&recorder, 0, true);
        gasButton = Vec2(1200, 100);
        if (fromGamepad) {
            input.gamepadButton(GamepadButton::RightTrigger, true);
        } else {
            input.keyDown(Key::Right);
        }
        ASSERT_EQ(input.getActiveTouchCount(), 1u);
        // The screen goes, and with it whoever took the touch; the next one is not there yet.
        director()->getTouchDispatcher()->removeDelegate(&recorder);
        gasButton.reset();
        // The key is still held, but its touch has lost its taker and there is no button to press,
        // so the touch is dropped and the press goes back to waiting.
        input.deliverHeldTouches();
        EXPECT_EQ(input.getActiveTouchCount(), 0u);
        EXPECT_EQ(input.getWaitingPressCount(), 1u);
        Recorder next;
        director()->getTouchDispatcher()->addTargetedDelegate(&next, 0, true);
        gasButton = Vec2(1100, 90);
        input.deliverHeldTouches();
        // Only the first and last events are pinned down, since moves for the held key may come
        // between them.
        ASSERT_FALSE(next.events.empty());
        EXPECT_EQ(next.events[0].substr(0, next.events[0].find(' ')), "began");
        EXPECT_EQ(next.events[0].substr(next.events[0].rfind(' ')), " 1100,90");
        EXPECT_EQ(input.getWaitingPressCount(), 0u);
        if (fromGamepad) {
            input.gamepadButton(GamepadButton::RightTrigger, false);
        } else {
            input.keyUp(Key::Right);
        }
        EXPECT_EQ(next.events.back().substr(0, next.events.back().find(' ')), "ended");
        EXPECT_EQ(input.getActiveTouchCount(), 0u);
        // The dispatcher was given the address of a local object, so it has to be removed before
        // the round ends and the object is destroyed.
        director()->getTouchDispatcher()->removeDelegate(&next);
    }
}

}  // namespace
