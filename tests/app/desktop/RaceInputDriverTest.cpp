/*
 * Plays scripted input events into a race HUD and checks which controls end up pressed. The driver
 * is given a function that looks up the current HUD, and deliverFrame hands over the events due by
 * that frame. While the lookup returns null, presses wait, and they reach the HUD on the first
 * delivery after one exists. The tests control that moment by assigning the fixture's hud field.
 */
#include "app/desktop/RaceInputDriver.h"

#include <gtest/gtest.h>

#include "TestFileSystem.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "game/race/HudLayer.h"

namespace {

InputEvent control(unsigned frame, InputEvent::Control which, bool down) {
    InputEvent event;
    event.frame = frame;
    event.control = which;
    event.down = down;
    return event;
}

InputEvent key(unsigned frame, engine::Key which, bool down) {
    InputEvent event = control(frame, InputEvent::Control::Key, down);
    event.key = which;
    return event;
}

class RaceInputDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        // An assertion stops the setup here if no temporary folder could be made, before its path
        // becomes the writable path.
        ASSERT_FALSE(dataFolder.path().empty());
        engine::FileUtils::getInstance()->setWritablePath(dataFolder.path());
    }
    void TearDown() override { engine::Director::getInstance()->reset(); }

    /// A HUD on a running scene whose race has started, so the pedals are free.
    HudLayer* showHud() {
        engine::Scene* scene = engine::Scene::create();
        HudLayer* layer = HudLayer::create();
        scene->addChild(layer);
        engine::Director::getInstance()->runWithScene(scene);
        // The scene is stepped once before the race timer starts, so the layer is already on a
        // running scene by then.
        driver.step();
        layer->startRaceTimer();
        return layer;
    }

    TempDirectory dataFolder;
    engine::HeadlessDriver driver;
    HudLayer* hud = nullptr;
};

TEST_F(RaceInputDriverTest, APressMadeBeforeThereIsAHudIsHeldUntilThereIsOne) {
    using C = InputEvent::Control;
    // The lookup captures the fixture and reads hud at each call, so assigning the field later is
    // enough for the driver to find it.
    RaceInputDriver input({control(0, C::Gas, true), control(0, C::Forward, true), control(1, C::Back, true),
                           control(1, C::Back, false), control(4, C::Forward, false)},
                          [this] { return hud; });
    input.deliverFrame(0);
    input.deliverFrame(1);
    EXPECT_TRUE(input.isWaiting(C::Gas));
    EXPECT_TRUE(input.isWaiting(C::Forward));
    EXPECT_FALSE(input.isWaiting(C::Back)) << "let go before there was anything to press";
    EXPECT_FALSE(input.isTouching(C::Gas));

    hud = showHud();
    // Frame 2 has no events of its own, so whatever is pressed now comes from the presses held
    // since frame 0.
    input.deliverFrame(2);
    EXPECT_TRUE(input.isTouching(C::Gas));
    EXPECT_FALSE(input.isWaiting(C::Gas));
    EXPECT_TRUE(hud->getIsGasPressed());
    EXPECT_FLOAT_EQ(hud->getBalanceInput(), 1.0f);
    EXPECT_FALSE(input.isTouching(C::Back));
    // Letting go of forward brings the balance back to zero and leaves the gas alone, since each
    // control is tracked separately.
    input.deliverFrame(4);
    EXPECT_FLOAT_EQ(hud->getBalanceInput(), 0.0f);
    EXPECT_TRUE(hud->getIsGasPressed()) << "still held";
}

TEST_F(RaceInputDriverTest, KeyLinesGoThroughTheWindowsKeyMappingAndWaitTheSameWay) {
    // A, not Left: with no race anywhere the arrows are the menus' keys.
    RaceInputDriver input({key(0, engine::Key::A, true), key(3, engine::Key::A, false), key(3, engine::Key::D, true)},
                          [this] { return hud; });
    input.deliverFrame(0);
    // Key presses wait in the key mapping's own count, not under a control as in the test above.
    EXPECT_EQ(input.getKeys().getWaitingPressCount(), 1u);
    hud = showHud();
    input.deliverFrame(1);
    EXPECT_TRUE(hud->getIsBrakePressed());
    EXPECT_FALSE(hud->getIsGasPressed());
    // Both events fall on frame 3, so one delivery lifts A and presses D, swapping brake for gas.
    input.deliverFrame(3);
    EXPECT_FALSE(hud->getIsBrakePressed());
    EXPECT_TRUE(hud->getIsGasPressed()) << "D is the gas";
}

}  // namespace
