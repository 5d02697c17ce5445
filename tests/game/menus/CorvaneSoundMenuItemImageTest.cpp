/*
 * Drives a menu button through direct select calls and through dispatched touches, and checks its
 * scale animation, its picture swap and its click sound. The fixture puts one item into a menu on
 * a running scene. Tests then move time on in frames of 1/60 second and compare the scale with the
 * easing formula worked out by hand. The touch tests go through the director's dispatcher, so the
 * menu's hit test decides when the item is selected.
 */
#include "game/menus/CorvaneSoundMenuItemImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineTest.h"
#include "audio/RecordingAudioHost.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/audio/SimpleAudioEngine.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

// Opaque white: each pixel has four bytes, all 255.
engine::Sprite* square(float side) {
    std::vector<uint8_t> pixels(static_cast<size_t>(side * side) * 4, 255);
    return engine::Sprite::createWithTexture(
        engine::Texture2D::createWithPixels(pixels, static_cast<int>(side), static_cast<int>(side)));
}

/// A 40-point button at the centre of a running 1280 x 720 scene, in a menu as every screen has it.
class CorvaneSoundMenuItemImageTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        item = CorvaneSoundMenuItemImage::create();
        ASSERT_NE(item, nullptr);
        // Two separate sprites, so that their visibility tells which state is being drawn.
        normal = square(40);
        selectedImage = square(40);
        item->setNormalImage(normal);
        item->setSelectedImage(selectedImage);
        item->setCallback([this](engine::Ref*) { ++presses; });
        menu = engine::Menu::create(item);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(menu);
        director()->runWithScene(scene);
        // The first frame brings the scene on, so the item is live before a test touches it.
        driver.step();
        touch = new engine::Touch();
    }
    void TearDown() override {
        // The touch was made with new, so the fixture holds that reference itself and has to give
        // it back.
        touch->release();
        EngineTest::TearDown();
    }
    engine::Vec2 itemCentre() const { return menu->convertToWorldSpace(item->getPosition()); }
    // Turns seconds into 60ths: 0.2 s is 12 frames. Rounding keeps a product just below a whole
    // number from losing a frame.
    void seconds(float s) { driver.advance(static_cast<int>(std::lround(s * 60))); }

    CorvaneSoundMenuItemImage* item = nullptr;
    engine::Sprite* normal = nullptr;
    engine::Sprite* selectedImage = nullptr;
    engine::Menu* menu = nullptr;
    engine::Touch* touch = nullptr;
    int presses = 0;
};

}  // namespace

TEST_F(CorvaneSoundMenuItemImageTest, ANewItemHasNoImagesAndEqualScales) {
    CorvaneSoundMenuItemImage* fresh = CorvaneSoundMenuItemImage::create();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getNormalImage(), nullptr);
    EXPECT_EQ(fresh->getSelectedScale(), 1.0f);
    EXPECT_EQ(fresh->getNormalScale(), 1.0f);
    // Without images it can still be selected, and shows nothing.
    fresh->selected();
    EXPECT_TRUE(fresh->isSelected());
    EXPECT_EQ(fresh->numberOfRunningActions(), 0u);
}

TEST_F(CorvaneSoundMenuItemImageTest, EqualScalesNeverAnimateButTheImagesStillSwap) {
    // The item starts at the scale that both states share, so the last check shows that nothing
    // has moved it.
    item->setScale(0.5f);
    item->expandImageWhenSelected(0.5f, 0.5f);
    item->selected();
    EXPECT_EQ(item->numberOfRunningActions(), 0u);
    EXPECT_TRUE(selectedImage->isVisible());
    EXPECT_FALSE(normal->isVisible());
    item->unselected();
    EXPECT_EQ(item->numberOfRunningActions(), 0u);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selectedImage->isVisible());
    EXPECT_EQ(item->getScale(), 0.5f);
}

TEST_F(CorvaneSoundMenuItemImageTest, APressedButtonGrowsWithAnEaseOutAndShrinksWithAnEaseIn) {
    const float u = 0.5f;
    item->setScale(u);
    item->expandImageWhenSelected(u * 1.2f, u);
    item->selected();
    EXPECT_EQ(item->numberOfRunningActions(), 1u);
    // Half-way through, an ease-out of rate 0.15 has covered 0.5^(1/0.15) of the way.
    const float grown = u * 1.2f;
    driver.advance(4);
    // The fraction of the animation that four frames cover. At t = 0.5 the grow from 0.5 to 0.6
    // would stand at about 0.501, and the shrink back at about 0.510.
    const float t = 4 / 60.0f / CorvaneSoundMenuItemImage::kScaleDuration;
    EXPECT_NEAR(item->getScale(), u + (grown - u) * std::pow(t, 1 / 0.15f), 1e-4f);
    seconds(0.2f);
    EXPECT_FLOAT_EQ(item->getScale(), grown);
    EXPECT_EQ(item->numberOfRunningActions(), 0u);

    item->unselected();
    driver.advance(4);
    // An ease-in of rate 0.15 covers t^0.15: most of the way back at once.
    EXPECT_NEAR(item->getScale(), grown + (u - grown) * std::pow(t, 0.15f), 1e-4f);
    seconds(0.2f);
    EXPECT_FLOAT_EQ(item->getScale(), u);
}

TEST_F(CorvaneSoundMenuItemImageTest, SlidingOffAndBackOnSelectsAgainAndAStoppedGrowRestarts) {
    item->expandImageWhenSelected(1.2f, 1.0f);
    engine::TouchDispatcher* dispatcher = director()->getTouchDispatcher();
    touch->begin(1, itemCentre());
    dispatcher->touchesBegan({touch});
    EXPECT_TRUE(item->isSelected());
    driver.advance(2);
    // The button reaches 20 points from its centre, so 300 points to the side is well off it.
    touch->moveTo(itemCentre() + engine::Vec2(300, 0));
    dispatcher->touchesMoved({touch});
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->numberOfRunningActions(), 1u) << "the grow gave way to the shrink";
    touch->moveTo(itemCentre());
    dispatcher->touchesMoved({touch});
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->numberOfRunningActions(), 1u);
    // Although the second grow sets out from a scale in between, it must still end at exactly 1.2.
    seconds(0.3f);
    EXPECT_FLOAT_EQ(item->getScale(), 1.2f);
    // Lifting the finger on the item fires the callback once and also unselects it, which starts
    // the last shrink.
    dispatcher->touchesEnded({touch});
    EXPECT_EQ(presses, 1);
    seconds(0.3f);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
}

TEST_F(CorvaneSoundMenuItemImageTest, ADisabledItemIsNeverSelectedSoNeverGrows) {
    item->expandImageWhenSelected(1.2f, 1.0f);
    item->setEnabled(false);
    touch->begin(1, itemCentre());
    director()->getTouchDispatcher()->touchesBegan({touch});
    director()->getTouchDispatcher()->touchesEnded({touch});
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->numberOfRunningActions(), 0u);
    EXPECT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(presses, 0);
}

TEST_F(CorvaneSoundMenuItemImageTest, ClicksEachTimeTheFingerComesOnButNeverWhenDisabled) {
    RecordingAudioHost host;
    // The recording host is in place before the shared engine is ended and the game audio is
    // fetched, so the calls that follow land in it.
    CorvaneAudioEngine::SimpleAudioEngine::end();
    CorvaneGameManager::sharedManager()->getGameAudioPtr();
    engine::TouchDispatcher* dispatcher = director()->getTouchDispatcher();
    touch->begin(1, itemCentre());
    dispatcher->touchesBegan({touch});
    touch->moveTo(itemCentre() + engine::Vec2(300, 0));
    dispatcher->touchesMoved({touch});
    touch->moveTo(itemCentre());
    dispatcher->touchesMoved({touch});
    dispatcher->touchesEnded({touch});
    // Two clicks are due by now, one for touching down and one for sliding back on; the release
    // adds none. The second touch, on the disabled item, must not make a third.
    item->setEnabled(false);
    touch->begin(2, itemCentre());
    dispatcher->touchesBegan({touch});
    dispatcher->touchesEnded({touch});
    const auto clicks = host.callsOf("playEffect");
    ASSERT_EQ(clicks.size(), 2u);
    for (const bridge::HostArgs& click : clicks) {
        EXPECT_NE(click[0].asString().find("buttonClick_1.wav"), std::string::npos);
        EXPECT_FLOAT_EQ(click[4].asFloat(), 0.25f) << "gain 0.5, halved by the game audio";
    }
    // Ends the engine while the host, a local of this test, still exists.
    CorvaneAudioEngine::SimpleAudioEngine::end();
}
