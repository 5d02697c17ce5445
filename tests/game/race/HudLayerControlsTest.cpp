/*
 * Checks how the race HUD turns touches and tilt readings into pedal and balance state, and how
 * the options file chooses between the two ways of balancing. A test that needs its own options
 * writes them before makeHud, then feeds in touches or acceleration samples and reads the outcome
 * from the HUD's getters. Options written later are picked up by unpausing or by updating the
 * controls, and the pedals follow the fingers only after runCountdown. Where a test goes through
 * several HUDs, it resets the director and sets the screen size again before making the next one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/base/Log.h"
#include "engine/runtime/DeviceDispatchers.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "game/menus/CorvaneSoundMenuItemImage.h"
#include "game/race/HudLayer.h"
#include "race/HudTestSupport.h"

namespace {

using HudLayerControlsTest = HudTest;

// The pedal state a test expects. The two flags are separate because neither pedal follows from
// the other: {false, true} is the state held during the countdown, {false, false} the one after a
// crash.
struct Pedals {
    bool gas;
    bool brake;
};

// Both checks are non-fatal, so one wrong pedal still lets the other be reported. A failure shows
// the line in here, not the caller's, which is why the table tests set a SCOPED_TRACE with the
// row's name.
void expectPedals(const HudLayer* hud, Pedals expected) {
    EXPECT_EQ(hud->getIsGasPressed(), expected.gas);
    EXPECT_EQ(hud->getIsBrakePressed(), expected.brake);
}

// Sends one sample through the director's dispatcher, so it reaches the HUD only if the HUD has
// registered there. The tests read the balance right afterwards, without running a frame in
// between.
void accelerate(double x, double y, double z) {
    engine::Acceleration sample;
    sample.x = x;
    sample.y = y;
    sample.z = z;
    engine::Director::getInstance()->getAccelerometerDispatcher()->dispatch(sample);
}

}  // namespace

TEST_F(HudLayerControlsTest, OptionsGiveTheSensitivityAndBalanceModeWithDefaultsForWhatIsMissing) {
    // A null string stands for a key left out of the file. Numbers out of range are pulled to the
    // nearest end, so "7" gives 1 and "-2" gives 0, while "nan" falls back to the default 0.5. The
    // row without a file has to come first, as the loop has no step that removes what an earlier
    // row wrote.
    const struct {
        const char* name;
        bool writeFile;
        const char* sensitivity;
        const char* touchControl;
        float expectedSensitivity;
        int expectedTouchBalance;
        // Whether the log must name the sensitivity key. That is so only when a file exists but
        // holds no usable number; a missing file, a missing touch key and a clamped value are all
        // accepted without such a message.
        bool logs;
    } cases[] = {
        {"no options file", false, nullptr, nullptr, 0.5f, 1, false},
        {"tilt mode", true, "0.80", "0", 0.8f, 0, false},
        {"touch mode", true, "0.25", "1", 0.25f, 1, false},
        {"no touch key", true, "0.30", nullptr, 0.3f, 1, false},
        {"no sensitivity key", true, nullptr, "1", 0.5f, 1, true},
        {"sensitivity not a number", true, "nan", "1", 0.5f, 1, true},
        {"sensitivity out of range", true, "7", "0", 1.0f, 0, false},
        {"negative sensitivity", true, "-2", "1", 0.0f, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.writeFile) writeOptions(c.sensitivity, c.touchControl);
        // Made before the HUD, because the options are read while the HUD is being built, and made
        // anew for each row so that one row's message can't satisfy the next.
        engine::LogCapture log;
        ASSERT_NE(makeHud(), nullptr);
        EXPECT_FLOAT_EQ(hud->getTiltSensitivity(), c.expectedSensitivity);
        EXPECT_EQ(hud->getTouchBalanceEnabled(), c.expectedTouchBalance);
        EXPECT_EQ(log.contains(HudLayer::kOptionsTiltSensitivity), c.logs) << log.text();
        director()->reset();
        setScreen(640, 360);
    }
}

TEST_F(HudLayerControlsTest, AGarbledOptionsFileGivesTheDefaults) {
    // The text breaks off inside the first key, so neither value can be read and both must come
    // from the defaults.
    ASSERT_TRUE(TestFiles::writeFile(files.writable() + HudLayer::kOptionsFileName, "<plist><dict><key>kOpt"));
    ASSERT_NE(makeHud(), nullptr);
    EXPECT_FLOAT_EQ(hud->getTiltSensitivity(), 0.5f);
    EXPECT_EQ(hud->getTouchBalanceEnabled(), 1);
}

TEST_F(HudLayerControlsTest, UnpausingAppliesOptionsChangedMeanwhile) {
    // The tests that look at sprites or menu buttons install the artwork before making the HUD;
    // those that read only pedals and balance do without it.
    installArtwork();
    writeOptions("0.50", "1");
    ASSERT_NE(makeHud(), nullptr);
    EXPECT_TRUE(hud->getLeanForwardButtonSprite()->isVisible());
    hud->setGamePaused(true);
    writeOptions("0.90", "0");
    // Unpausing is the step that reads the file again. The switch to tilt must be complete: the
    // lean buttons go, the hint appears and the HUD is registered for the accelerometer, without
    // which no tilt would arrive.
    hud->setGamePaused(false);
    EXPECT_FLOAT_EQ(hud->getTiltSensitivity(), 0.9f);
    EXPECT_EQ(hud->getTouchBalanceEnabled(), 0);
    EXPECT_FALSE(hud->getLeanForwardButtonSprite()->isVisible());
    EXPECT_FALSE(hud->getLeanBackButtonSprite()->isVisible());
    EXPECT_TRUE(hud->getTiltHintSprite()->isVisible());
    EXPECT_TRUE(director()->getAccelerometerDispatcher()->hasDelegate(hud));
}

TEST_F(HudLayerControlsTest, BeforeTheStartEveryTouchLeavesTheBrakeOn) {
    ASSERT_NE(makeHud(), nullptr);
    expectPedals(hud, {false, true});
    // Lean forward is in the list as well, since a touch that is not on a pedal must not let go of
    // the brake either.
    for (const engine::Rect* area : {&hud->getGasRect(), &hud->getBrakeRect(), &hud->getLeanForwardRect()}) {
        touchBegan(0, centreOf(*area));
        expectPedals(hud, {false, true});
        touchEnded(0, centreOf(*area));
        expectPedals(hud, {false, true});
    }
    // The lean buttons work before the start: the bear can already lean.
    touchBegan(1, centreOf(hud->getLeanBackRect()));
    EXPECT_EQ(hud->getBalanceInput(), -1);
    // The fifth light frees the pedals only with the next touch event.
    runCountdown();
    expectPedals(hud, {false, true});
    touchBegan(0, centreOf(hud->getGasRect()));
    expectPedals(hud, {true, false});
}

TEST_F(HudLayerControlsTest, TouchesDuringTheRaceSetPedalsAndBalance) {
    ASSERT_NE(makeHud(), nullptr);
    runCountdown();
    const engine::Vec2 gas = centreOf(hud->getGasRect());
    const engine::Vec2 brake = centreOf(hud->getBrakeRect());
    const engine::Vec2 forward = centreOf(hud->getLeanForwardRect());
    const engine::Vec2 back = centreOf(hud->getLeanBackRect());
    const engine::Vec2 nowhere(320, 180);

    // One event of one finger. The finger id ties a move or a lift to its own press, which is what
    // lets a row hold lean with finger 0 while finger 1 slides between the pedals.
    struct Step {
        enum Kind { Began, Moved, Ended } kind;
        int finger;
        engine::Vec2 location;
    };
    // Pedals and balance are those after the last step of the row. What counts is where a finger
    // is now, not where it started: pressed on gas and moved to the brake gives {false, true}, and
    // moved on to nowhere and lifted gives {false, false}. A balance of 1 is forward, -1 is back.
    const struct {
        const char* name;
        std::vector<Step> steps;
        Pedals pedals;
        float balance;
    } cases[] = {
        {"gas held", {{Step::Began, 0, gas}}, {true, false}, 0},
        {"gas tapped", {{Step::Began, 0, gas}, {Step::Ended, 0, gas}}, {false, false}, 0},
        {"brake held", {{Step::Began, 0, brake}}, {false, true}, 0},
        {"gas started and lifted elsewhere",
         {{Step::Began, 0, gas}, {Step::Moved, 0, nowhere}, {Step::Ended, 0, nowhere}},
         {false, false},
         0},
        {"slid from brake onto gas", {{Step::Began, 0, brake}, {Step::Moved, 0, gas}}, {true, false}, 0},
        {"slid from gas onto brake", {{Step::Began, 0, gas}, {Step::Moved, 0, brake}}, {false, true}, 0},
        {"slid from gas over nothing onto brake",
         {{Step::Began, 0, gas}, {Step::Moved, 0, nowhere}, {Step::Moved, 0, brake}},
         {false, true},
         0},
        {"slid from gas onto brake and lifted there",
         {{Step::Began, 0, gas}, {Step::Moved, 0, brake}, {Step::Ended, 0, brake}},
         {false, false},
         0},
        {"slid from gas onto brake and back onto gas",
         {{Step::Began, 0, gas}, {Step::Moved, 0, brake}, {Step::Moved, 0, gas}},
         {true, false},
         0},
        {"slid from gas onto brake and lifted elsewhere",
         {{Step::Began, 0, gas}, {Step::Moved, 0, brake}, {Step::Moved, 0, nowhere}, {Step::Ended, 0, nowhere}},
         {false, false},
         0},
        {"slid from brake onto gas and lifted elsewhere",
         {{Step::Began, 0, brake}, {Step::Moved, 0, gas}, {Step::Moved, 0, nowhere}, {Step::Ended, 0, nowhere}},
         {false, false},
         0},
        {"slid from gas onto brake while lean is held",
         {{Step::Began, 0, forward}, {Step::Began, 1, gas}, {Step::Moved, 1, brake}},
         {false, true},
         1},
        {"lean forward held", {{Step::Began, 0, forward}}, {false, false}, 1},
        {"lean back held", {{Step::Began, 0, back}}, {false, false}, -1},
        {"lean lifted", {{Step::Began, 0, forward}, {Step::Ended, 0, forward}}, {false, false}, 0},
        {"gas and lean, lean lifted",
         {{Step::Began, 0, gas}, {Step::Began, 1, forward}, {Step::Ended, 1, forward}},
         {true, false},
         0},
        {"gas and lean, gas lifted",
         {{Step::Began, 0, gas}, {Step::Began, 1, forward}, {Step::Ended, 0, gas}},
         {false, false},
         1},
        {"slid from lean forward onto gas", {{Step::Began, 0, forward}, {Step::Moved, 0, gas}}, {true, false}, 0},
        {"slid from brake onto lean back", {{Step::Began, 0, brake}, {Step::Moved, 0, back}}, {false, false}, -1},
        {"slid from gas onto lean forward", {{Step::Began, 0, gas}, {Step::Moved, 0, forward}}, {false, false}, 1},
        {"slid from lean back onto lean forward",
         {{Step::Began, 0, back}, {Step::Moved, 0, forward}},
         {false, false},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Step& step : c.steps) {
            switch (step.kind) {
                case Step::Began: touchBegan(step.finger, step.location); break;
                case Step::Moved: touchMoved(step.finger, step.location); break;
                case Step::Ended: touchEnded(step.finger, step.location); break;
            }
        }
        expectPedals(hud, c.pedals);
        EXPECT_EQ(hud->getBalanceInput(), c.balance);
        // Lift every finger somewhere neutral and release both pedals for the next case.
        touchEnded(0, nowhere);
        // Many rows never use finger 1, or have lifted their fingers already, so lifting one that
        // is not down has to be harmless.
        touchEnded(1, nowhere);
        touchBegan(2, brake);
        touchEnded(2, brake);
        // A press and lift on a lean button brings the balance back to 0, as the row "lean lifted"
        // shows, whatever the row before left behind.
        touchBegan(2, forward);
        touchEnded(2, forward);
        // All rows share one HUD. These checks are fatal so that a state left over stops the test
        // here instead of making later rows fail for the wrong reason.
        ASSERT_FALSE(hud->getIsGasPressed());
        ASSERT_FALSE(hud->getIsBrakePressed());
        ASSERT_EQ(hud->getBalanceInput(), 0);
    }
}

TEST_F(HudLayerControlsTest, AfterACrashThePedalsStayOffAndAfterTheFinishTheBrakeStaysOn) {
    const struct {
        const char* name;
        bool crash;
        Pedals pedals;
    } cases[] = {{"crashed", true, {false, false}}, {"finished", false, {false, true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(makeHud(), nullptr);
        runCountdown();
        // Finger 0 stays on the gas through the crash or the finish, so the expected pedals also
        // show that a pedal already held is let go at that moment.
        touchBegan(0, centreOf(hud->getGasRect()));
        ASSERT_TRUE(hud->getIsGasPressed());
        if (c.crash) {
            hud->playerCrashed();
        } else {
            hud->finishedRace();
        }
        expectPedals(hud, c.pedals);
        for (const engine::Rect* pedal : {&hud->getGasRect(), &hud->getBrakeRect()}) {
            touchBegan(1, centreOf(*pedal));
            expectPedals(hud, c.pedals);
            // Sliding onto the gas is tried as well as pressing it, because a move is a separate
            // event that could set the pedal by its own route.
            touchMoved(1, centreOf(hud->getGasRect()));
            expectPedals(hud, c.pedals);
            touchEnded(1, centreOf(*pedal));
            expectPedals(hud, c.pedals);
        }
        // The rider still reads the balance after a crash.
        touchBegan(2, centreOf(hud->getLeanForwardRect()));
        EXPECT_EQ(hud->getBalanceInput(), 1);
        // A crash or a finish ends the race for this HUD, so the next row needs a fresh one. The
        // screen size is set after the reset and before makeHud, which lays the buttons out.
        director()->reset();
        setScreen(640, 360);
    }
}

TEST_F(HudLayerControlsTest, WithTiltBalanceTheLeanAreasDoNothing) {
    installArtwork();
    writeOptions("0.50", "0");
    ASSERT_NE(makeHud(), nullptr);
    runCountdown();
    EXPECT_FALSE(hud->getLeanForwardButtonSprite()->isVisible());
    EXPECT_FALSE(hud->getLeanBackButtonSprite()->isVisible());
    // Where the lean buttons would be on this screen.
    const float b = hud->getControlButtonSize();
    // The centres of two squares of side b, measured from the right edge of a screen 640 wide.
    // With b = 100 they would be (590, 150) for forward and (490, 50) for back.
    const engine::Vec2 forward(640 - 0.5f * b, 1.5f * b);
    const engine::Vec2 back(640 - 1.5f * b, 0.5f * b);
    touchBegan(0, forward);
    EXPECT_EQ(hud->getBalanceInput(), 0);
    touchMoved(0, back);
    EXPECT_EQ(hud->getBalanceInput(), 0);
    touchEnded(0, back);
    EXPECT_EQ(hud->getBalanceInput(), 0);
    // A finger that slides from there onto the gas presses it, and keeps the tilt balance.
    accelerate(0.5, -1, 0);
    // No further sample is sent before the last check, so the balance must come out exactly equal;
    // a touch handler that wrote a 0 or a 1 into it would show.
    const float tilt = hud->getBalanceInput();
    EXPECT_NE(tilt, 0);
    touchBegan(0, back);
    touchMoved(0, centreOf(hud->getGasRect()));
    EXPECT_TRUE(hud->getIsGasPressed());
    EXPECT_EQ(hud->getBalanceInput(), tilt);
}

TEST_F(HudLayerControlsTest, TheFirstTouchFadesTheTiltHint) {
    installArtwork();
    writeOptions("0.50", "0");
    ASSERT_NE(makeHud(), nullptr);
    EXPECT_TRUE(hud->getIsTiltHintShowing());
    EXPECT_EQ(hud->getTiltHintSprite()->getOpacity(), 255);
    tap({320, 180});
    // The flag drops at once, while the sprite is still fading. The fade is therefore checked by
    // opacity: partly gone after 0.2 seconds and fully gone after 0.4.
    EXPECT_FALSE(hud->getIsTiltHintShowing());
    runSeconds(0.2f);
    const int halfway = hud->getTiltHintSprite()->getOpacity();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 255);
    runSeconds(0.2f);
    EXPECT_EQ(hud->getTiltHintSprite()->getOpacity(), 0);
}

TEST_F(HudLayerControlsTest, TiltIsLowPassFilteredAndTurnedWhenTheDeviceIsHeldTheOtherWayUp) {
    writeOptions("0.50", "0");
    ASSERT_NE(makeHud(), nullptr);
    // Each sample: 0.85 of the new reading and 0.14999998 of the old one.
    const float keep = 0.14999998f;
    // The filter starts from 0, so the readings 1, 1, 0 give 0.85, then 0.85 + 0.15 * 0.85 =
    // 0.9775, then 0.15 * 0.9775 = 0.1466, all rounded. The sensitivity of 0.50 does not enter
    // into the balance read here.
    accelerate(1, -1, 0);
    EXPECT_FLOAT_EQ(hud->getBalanceInput(), 0.85f);
    accelerate(1, -1, 0);
    EXPECT_FLOAT_EQ(hud->getBalanceInput(), 0.85f + keep * 0.85f);
    accelerate(0, -1, 0);
    EXPECT_FLOAT_EQ(hud->getBalanceInput(), keep * (0.85f + keep * 0.85f));
    // The comparison above allows a few units of rounding; this one is exact, so it also tells a
    // kept share of 0.14999998 from one of 0.15.
    EXPECT_EQ(hud->getBalanceInput(), keep * (0.85f + keep * 0.85f)) << "the kept share is 1 - 0.85 in floats";

    // The same sideways tilt with the device's y reading positive gives the opposite balance.
    const struct {
        double y;
        float balance;
    } cases[] = {{-0.5, 0.2125f}, {0.5, -0.2125f}};
    // A new HUD for each row starts the filter from 0 again, so each result is a single step: 0.85
    // * 0.25 = 0.2125, with the sign set by y.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        director()->reset();
        setScreen(640, 360);
        ASSERT_NE(makeHud(), nullptr);
        accelerate(0.25, c.y, 0.1);
        EXPECT_FLOAT_EQ(hud->getBalanceInput(), c.balance);
    }
    // The turned value is what the next sample filters against.
    accelerate(0.25, 0.5, 0.1);
    // Goes on from the last row, whose HUD holds -0.2125, so the row with positive y must stay
    // last. The new value is 0.2125 - 0.0319 = 0.1806, then turned to -0.1806.
    EXPECT_FLOAT_EQ(hud->getBalanceInput(), -(0.2125f + keep * -0.2125f));

    // A broken sensor reading leaves the filter as it was.
    const float before = hud->getBalanceInput();
    // Each output keeps a share of the one before, so a NaN let in once would stay in the balance
    // for good.
    accelerate(std::numeric_limits<double>::quiet_NaN(), 0.5, 0);
    EXPECT_EQ(hud->getBalanceInput(), before);
}

TEST_F(HudLayerControlsTest, InTouchModeTheAccelerometerIsNotHeard) {
    writeOptions("0.50", "1");
    ASSERT_NE(makeHud(), nullptr);
    // The same sample gives 0.85 in tilt mode, so a 0 here means that it was not used.
    accelerate(1, -1, 0);
    EXPECT_EQ(hud->getBalanceInput(), 0);
}

TEST_F(HudLayerControlsTest, MenuButtonsHearTheirTouchesFirst) {
    installArtwork();
    ASSERT_NE(makeHud(), nullptr);
    runCountdown();
    CorvaneSoundMenuItemImage* button = hud->getPauseButton();
    // The button's position is relative to its parent, while touches are given in world
    // coordinates.
    const engine::Vec2 pause = button->getParent()->convertToWorldSpace(button->getPosition());
    // The hint flag serves as the witness in this test: a touch that reaches the HUD clears it, so
    // it tells who got the tap.
    ASSERT_TRUE(hud->getIsTiltHintShowing());
    tap(pause);
    EXPECT_TRUE(hud->getIsGamePaused());
    EXPECT_TRUE(director()->isPaused());
    EXPECT_TRUE(hud->getIsTiltHintShowing()) << "the pause menu swallowed the touch";
    // A touch beside the menus reaches the HUD.
    tap({320, 180});
    EXPECT_FALSE(hud->getIsTiltHintShowing());
}

TEST_F(HudLayerControlsTest, TheControlButtonsLookHeldWhileAFingerIsOnThem) {
    installArtwork();
    ASSERT_NE(makeHud(), nullptr);
    engine::Sprite* sprites[] = {hud->getGasButtonSprite(), hud->getBrakeButtonSprite(),
                                 hud->getLeanForwardButtonSprite(), hud->getLeanBackButtonSprite()};
    const engine::Vec2 gas = centreOf(hud->getGasRect());
    const engine::Vec2 brake = centreOf(hud->getBrakeRect());
    const engine::Vec2 forward = centreOf(hud->getLeanForwardRect());
    const engine::Vec2 back = centreOf(hud->getLeanBackRect());
    const engine::Vec2 nowhere(640, 360);
    // Writes the four looks as one string in the order of sprites, so that a failure shows all
    // buttons at once. The check inside is an EXPECT because a fatal assertion can't be used in a
    // function that returns a value.
    auto heldLook = [&] {
        std::string look;
        for (engine::Sprite* sprite : sprites) {
            EXPECT_TRUE(sprite->getOpacity() == HudLayer::kHeldControlOpacity ||
                        sprite->getOpacity() == HudLayer::kControlOpacity);
            look += sprite->getOpacity() == HudLayer::kHeldControlOpacity ? "H" : "-";
        }
        return look;
    };
    EXPECT_EQ(heldLook(), "----");
    // Each row is one step of two fingers (ids 0 and 1); the look is gas, brake, forward, back.
    const struct {
        const char* what;
        char phase;  // b(egan), m(oved), e(nded)
        int finger;
        engine::Vec2 at;
        const char* look;
    } steps[] = {
        {"gas during the countdown: held, though the brake stays on", 'b', 0, gas, "H---"},
        {"a second finger on lean forward", 'b', 1, forward, "H-H-"},
        {"the first slides onto the brake", 'm', 0, brake, "-HH-"},
        {"and off every button", 'm', 0, nowhere, "--H-"},
        {"the second slides onto lean back", 'm', 1, back, "---H"},
        {"both lift", 'e', 1, back, "----"},
        {"", 'e', 0, nowhere, "----"},
    };
    // The rows build on each other and can't be reordered: each finger stays where its last row
    // put it, so "-HH-" needs finger 1 still on lean forward from the row before.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.phase == 'b') touchBegan(step.finger, step.at);
        if (step.phase == 'm') touchMoved(step.finger, step.at);
        if (step.phase == 'e') touchEnded(step.finger, step.at);
        EXPECT_EQ(heldLook(), step.look);
    }
    // runCountdown is not called in this test, so the brake is on throughout, even in the rows
    // where its button does not look held.
    EXPECT_TRUE(hud->getIsBrakePressed()) << "the look changes nothing of the countdown's brake";

    // Balanced by tilting, the lean areas are no buttons: nothing there looks held.
    writeOptions("0.50", "0");
    // Applies the mode just written to the HUD already in use, without a pause and without making
    // a new one.
    hud->updateUserControls();
    touchBegan(0, forward);
    EXPECT_EQ(heldLook(), "----");
    touchEnded(0, forward);
}
