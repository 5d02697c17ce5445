/*
 * Checks where the HUD puts its nodes and touch areas for many window sizes, and that a HUD
 * resized while alive ends up like one built at the new size. Most sizes follow the window height,
 * with limits that take over in large or narrow windows; the tables pair a window with the result
 * worked out for it. setScreen fixes the window, then makeHud builds the HUD and stores it in hud.
 * For another size a test either resets the director and builds again, or calls setFrameSize on
 * the living HUD. Artwork has to be installed before makeHud, which loads it.
 */
#include <gtest/gtest.h>

#include "LayoutSnapshot.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/menus/CorvaneSoundMenuItemImage.h"
#include "game/menus/SelectLevelScene.h"
#include "game/race/HudLayer.h"
#include "game/race/RaceTrackGPSMapLayer.h"
#include "race/HudTestSupport.h"

namespace {

using HudLayerLayoutTest = HudTest;

// Positions are results of float products, so they are compared within a thousandth of a point
// instead of exactly.
void expectPoint(const engine::Vec2& actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, 1e-3f);
    EXPECT_NEAR(actual.y, y, 1e-3f);
}

// The origin is the lower left corner, as y grows upwards: an area at y = 0 stands on the bottom
// edge of the screen.
void expectRect(const engine::Rect& actual, float x, float y, float w, float h) {
    EXPECT_NEAR(actual.origin.x, x, 1e-3f);
    EXPECT_NEAR(actual.origin.y, y, 1e-3f);
    EXPECT_NEAR(actual.size.width, w, 1e-3f);
    EXPECT_NEAR(actual.size.height, h, 1e-3f);
}

}  // namespace

TEST_F(HudLayerLayoutTest, ScalesAndPlacesEverythingFromAPhoneSizedScreen) {
    installArtwork();
    // Levels count from zero, so level 2 is the track that the title below calls 3.
    SelectLevelScene::setLevelNumber(2);
    ASSERT_NE(makeHud(), nullptr);

    // s1 = 360 / 900 for the pause button; s2 = 360 / 400 x 0.5 for the race menu.
    CorvaneSoundMenuItemImage* pause = hud->getPauseButton();
    EXPECT_FLOAT_EQ(pause->getScale(), 0.4f);
    // Measured down from the top edge at 360: 0.45 of the frame height after scaling by 0.4.
    expectPoint(pause->getPosition(), 448, 360 - 0.4f * kPauseFrameHeight * 0.45f);
    EXPECT_EQ(hud->getPauseMenu()->getZOrder(), 100);
    expectPoint(hud->getPauseMenu()->getPosition(), 0, 0);
    for (CorvaneSoundMenuItemImage* button :
         {hud->getContinueButton(), hud->getSettingsButton(), hud->getRedoButton(), hud->getMainMenuButton()}) {
        EXPECT_FLOAT_EQ(button->getScale(), 0.45f);
        EXPECT_FALSE(button->isVisible());
    }
    engine::Menu* raceMenu = hud->getRaceMenu();
    // One above the pause menu's 100, so the race menu is drawn over the pause button; the control
    // sprites stay at 0.
    EXPECT_EQ(raceMenu->getZOrder(), 101);
    // The row starts 20 points under the top edge, 360 - 20 = 340, and goes down by another 0.6 of
    // a scaled button height.
    expectPoint(raceMenu->getPosition(), 320, 340 - kRaceMenuImageHeight * 0.6f * 0.45f);
    // Side by side with no gap, in the order redo, settings, main menu, continue.
    const float step = kRaceMenuImageWidth * 0.45f;
    // Only distances between neighbours are checked, so the row may start anywhere within its
    // menu. With images 120 points wide the step is 120 x 0.45 = 54.
    EXPECT_NEAR(hud->getSettingsButton()->getPositionX() - hud->getRedoButton()->getPositionX(), step, 1e-3f);
    EXPECT_NEAR(hud->getMainMenuButton()->getPositionX() - hud->getSettingsButton()->getPositionX(), step, 1e-3f);
    EXPECT_NEAR(hud->getContinueButton()->getPositionX() - hud->getMainMenuButton()->getPositionX(), step, 1e-3f);

    // Title: the area, a space and the track number from 1; the black copy is 2 points up and right.
    engine::LabelBMFont* title = hud->getTitleLabel();
    engine::LabelBMFont* shadow = hud->getTitleShadowLabel();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(title->getString(), "Canterbury 3");
    EXPECT_FLOAT_EQ(title->getScale(), 0.4f);
    EXPECT_FLOAT_EQ(shadow->getScale(), 0.4f);
    // With the anchor (0, 1) the position is the upper left corner, so the title keeps 2 points
    // from the left and the top edge, 360 - 2 = 358.
    expectPoint(title->getPosition(), 2, 358);
    expectPoint(shadow->getPosition(), 4, 360);
    expectPoint(title->getAnchorPoint(), 0, 1);
    EXPECT_EQ(title->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(shadow->getColor(), engine::Color3B(0, 0, 0));
    const auto& children = hud->getChildren();
    // Both labels have the same parent, and the child that comes earlier in its list is drawn
    // first.
    const auto position = [&](const engine::Node* node) { return std::find(children.begin(), children.end(), node); };
    EXPECT_LT(position(shadow), position(title)) << "the white title is drawn over its shadow";

    engine::LabelAtlas* stopwatch = hud->getRaceStopwatch();
    ASSERT_NE(stopwatch, nullptr);
    EXPECT_EQ(stopwatch->getString(), "0.00");
    EXPECT_NEAR(stopwatch->getScale(), 0.5333f, 1e-4f);
    // Anchored at the middle of its top edge, the stopwatch hangs centred, 3 points under the top
    // of the screen, and stays centred as its text grows.
    expectPoint(stopwatch->getPosition(), 320, 357);
    expectPoint(stopwatch->getAnchorPoint(), 0.5f, 1);

    // Control buttons: b = 0.2 x 360 = 72; every sprite at the gas sprite's scale b / 80.
    const struct {
        const char* name;
        engine::Sprite* sprite;
        // The centre of the matching touch area. Gas covers x from 72 to 144 and y from 0 to 72,
        // which gives (108, 36); lean forward starts at 640 - 72 = 568, which gives x = 604.
        float x, y;
    } controls[] = {{"gas", hud->getGasButtonSprite(), 108, 36},
                    {"brake", hud->getBrakeButtonSprite(), 36, 108},
                    {"lean forward", hud->getLeanForwardButtonSprite(), 604, 108},
                    {"lean back", hud->getLeanBackButtonSprite(), 532, 36}};
    for (const auto& control : controls) {
        SCOPED_TRACE(control.name);
        ASSERT_NE(control.sprite, nullptr);
        EXPECT_FLOAT_EQ(control.sprite->getScale(), 72 / kControlFrameHeight);
        EXPECT_EQ(control.sprite->getOpacity(), 100);
        expectPoint(control.sprite->getPosition(), control.x, control.y);
        EXPECT_EQ(control.sprite->getZOrder(), 0);
    }
    engine::Sprite* hint = hud->getTiltHintSprite();
    ASSERT_NE(hint, nullptr);
    // The hint is sized by height: 0.3 x 360 = 108 points, halved to 54.
    EXPECT_FLOAT_EQ(hint->getScale(), 0.3f * 360 / kTiltHintHeight * 0.5f);
    expectPoint(hint->getPosition(), 320, 270);
}

TEST_F(HudLayerLayoutTest, OnlyTheRaceControlsShowRightAfterCreation) {
    installArtwork();
    const struct {
        // The option chooses how the player leans. With "1" the lean buttons show; with "0" they
        // are hidden, the tilt hint takes their place and the HUD listens to the accelerometer.
        const char* touchControl;
        bool leanButtonsShown;
    } cases[] = {{"1", true}, {"0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.touchControl);
        // The options are written before makeHud because the HUD picks its control mode during
        // creation: the checks follow without a frame in between.
        writeOptions("0.50", c.touchControl);
        ASSERT_NE(makeHud(), nullptr);
        EXPECT_TRUE(hud->getTitleLabel()->isVisible());
        EXPECT_TRUE(hud->getPauseButton()->isVisible());
        EXPECT_TRUE(hud->getRaceStopwatch()->isVisible());
        EXPECT_TRUE(hud->getGasButtonSprite()->isVisible());
        EXPECT_TRUE(hud->getBrakeButtonSprite()->isVisible());
        EXPECT_EQ(hud->getLeanForwardButtonSprite()->isVisible(), c.leanButtonsShown);
        EXPECT_EQ(hud->getLeanBackButtonSprite()->isVisible(), c.leanButtonsShown);
        EXPECT_EQ(hud->getTiltHintSprite()->isVisible(), !c.leanButtonsShown);
        EXPECT_EQ(director()->getAccelerometerDispatcher()->hasDelegate(hud), !c.leanButtonsShown);
        for (engine::Node* button :
             {hud->getContinueButton(), hud->getSettingsButton(), hud->getRedoButton(), hud->getMainMenuButton()}) {
            EXPECT_FALSE(button->isVisible());
        }
        // The old HUD goes with the reset, and the window size is set anew so that the next row
        // starts from the same screen.
        director()->reset();
        setScreen(640, 360);
    }
}

TEST_F(HudLayerLayoutTest, TouchAreasFollowTheScreenHeightUpToTwoHundredPoints) {
    // A window narrower than four buttons shares its width among them, so no two areas overlap.
    const struct {
        // b is the side of a control button: a fifth of the height, but at most 200 and at most a
        // quarter of the width. 1920 x 1200 would give 240 and is cut to 200; 400 x 700 would give
        // 140 and is cut to 400 / 4 = 100.
        float width, height, b;
    } cases[] = {{640, 360, 72},    {1280, 720, 144}, {1024, 768, 153.6f}, {1920, 1200, 200},
                 {2400, 1800, 200}, {400, 700, 100},  {300, 1000, 75},     {800, 800, 160}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        setScreen(c.width, c.height);
        ASSERT_NE(makeHud(), nullptr);
        const float b = c.b;
        EXPECT_NEAR(hud->getControlButtonSize(), b, 1e-3f);
        // Gas and lean back stand on the bottom edge, one button in from the sides; brake and lean
        // forward sit one row up at the sides. At 400 x 700 gas ends at x = 200, just where lean
        // back begins.
        expectRect(hud->getGasRect(), b, 0, b, b);
        expectRect(hud->getBrakeRect(), 0, b, b, b);
        expectRect(hud->getLeanForwardRect(), c.width - b, b, b, b);
        expectRect(hud->getLeanBackRect(), c.width - 2 * b, 0, b, b);
        director()->reset();
    }
}

TEST_F(HudLayerLayoutTest, TitleNamesTheAreaAndTheTrackCountedFromOne) {
    installArtwork();
    const struct {
        unsigned terrain, track;
        const char* title;
    } cases[] = {{0, 0, "Canterbury 1"}, {1, 2, "Spirit Mountain 3"}, {2, 9, "Buffalo River 10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        SelectLevelScene::setTerrainNumber(c.terrain);
        SelectLevelScene::setLevelNumber(c.track);
        ASSERT_NE(makeHud(), nullptr);
        ASSERT_NE(hud->getTitleLabel(), nullptr);
        EXPECT_EQ(hud->getTitleLabel()->getString(), c.title);
        // The shadow is a label of its own, so its text has to be set along with the title's.
        EXPECT_EQ(hud->getTitleShadowLabel()->getString(), c.title);
        director()->reset();
        setScreen(640, 360);
    }
}

TEST_F(HudLayerLayoutTest, WithoutArtworkTheHudStillRunsAndSaysSoOnce) {
    // The capture starts before makeHud, since the missing files are reported during creation, all
    // of them in a single line.
    engine::LogCapture log;
    ASSERT_NE(makeHud(), nullptr);
    EXPECT_EQ(log.lineCount(), 1) << log.text();
    EXPECT_TRUE(log.contains("gasButton.png")) << log.text();
    const std::string& text = log.text();
    // The first and the last match are at the same place when the name is not listed twice.
    EXPECT_EQ(text.find("bSmallNormal.png"), text.rfind("bSmallNormal.png")) << "each name once";
    EXPECT_TRUE(log.contains("number_fonts.png")) << log.text();
    EXPECT_EQ(hud->getRaceStopwatch(), nullptr);
    EXPECT_EQ(hud->getGasButtonSprite(), nullptr);
    EXPECT_EQ(hud->getTitleLabel(), nullptr);
    // Menu buttons exist even without their images, while the sprites and labels above stay null.
    // HUD code that touches a sprite or a label must therefore allow for null.
    ASSERT_NE(hud->getPauseButton(), nullptr);

    // Touch areas, race flow and menus work all the same.
    runCountdown();
    // The clock is moved by hand. Reading exactly 1 afterwards also shows that the countdown
    // itself added no race time.
    hud->updateHud(1);
    EXPECT_FLOAT_EQ(hud->getRaceDuration(), 1);
    hud->setGamePaused(true);
    EXPECT_TRUE(hud->getContinueButton()->isVisible());
    hud->setGamePaused(false);
    hud->finishedRace();
    // A crash reported after the finish must not take the finish back.
    hud->playerCrashed();
    EXPECT_TRUE(hud->getIsRaceFinished());
}

TEST_F(HudLayerLayoutTest, HighResolutionScreensUseTheHdArtwork) {
    director()->setContentScaleFactor(2);
    // With the scale factor 2 this is 640 x 360 in points, which is why a control button measures
    // 0.2 x 360 = 72 below.
    setScreen(1280, 720);
    // No artwork is installed here, so the log of missing files tells which names the HUD asked
    // for.
    engine::LogCapture log;
    ASSERT_NE(makeHud(), nullptr);
    EXPECT_TRUE(log.contains("number_fonts-hd.png")) << log.text();
    EXPECT_TRUE(log.contains("corvaneFont-hd.fnt")) << log.text();
    EXPECT_TRUE(log.contains("bSmallNormal-hd.png")) << log.text();
    // Sizes are in points: the same layout as on a 640 x 360 screen.
    EXPECT_FLOAT_EQ(hud->getPauseButton()->getScale(), 0.4f);
    EXPECT_NEAR(hud->getControlButtonSize(), 72, 1e-3f);
}

namespace {

/// The window sizes a resized window is checked at, in points.
constexpr engine::Size kWindowSizes[] = {{1100, 450}, {400, 700}, {800, 600}, {1920, 1080}};

// Keeps the numbers of a layout apart from the HUD, so that they can still be compared after the
// director has been reset and another HUD built.
struct HudLayout {
    std::vector<NodeLayout> nodes;
    std::vector<engine::Rect> touchAreas;
};

// The order of the areas is the index printed by expectSameHudLayout: 0 gas, 1 brake, 2 lean
// forward, 3 lean back.
HudLayout layoutOfHud(const HudLayer* hud) {
    return {layoutOf(hud), {hud->getGasRect(), hud->getBrakeRect(), hud->getLeanForwardRect(), hud->getLeanBackRect()}};
}

void expectSameHudLayout(const HudLayout& actual, const HudLayout& expected) {
    expectSameLayout(actual.nodes, expected.nodes);
    // Fatal, so that the loop never indexes past the end of the expected areas.
    ASSERT_EQ(actual.touchAreas.size(), expected.touchAreas.size());
    for (size_t i = 0; i < actual.touchAreas.size(); ++i) {
        SCOPED_TRACE("touch area " + std::to_string(i));
        expectSameNumber(actual.touchAreas[i].origin.x, expected.touchAreas[i].origin.x, "x");
        expectSameNumber(actual.touchAreas[i].origin.y, expected.touchAreas[i].origin.y, "y");
        expectSameNumber(actual.touchAreas[i].size.width, expected.touchAreas[i].size.width, "width");
        expectSameNumber(actual.touchAreas[i].size.height, expected.touchAreas[i].size.height, "height");
    }
}

}  // namespace

// Goes through the 12 ordered pairs of the four sizes. Both directions count, because a value left
// over from the old window may show only when growing or only when shrinking.
TEST_F(HudLayerLayoutTest, AHudLaidOutAgainAfterAResizeMatchesOneBuiltAtTheNewSize) {
    installArtwork();
    for (const engine::Size& from : kWindowSizes) {
        for (const engine::Size& to : kWindowSizes) {
            // Equal sizes resize nothing, and the check below that the two layouts differ would
            // fail.
            if (from == to) continue;
            SCOPED_TRACE(std::to_string(static_cast<int>(from.width)) + "x" +
                         std::to_string(static_cast<int>(from.height)) + " to " +
                         std::to_string(static_cast<int>(to.width)) + "x" +
                         std::to_string(static_cast<int>(to.height)));
            director()->reset();
            setScreen(from.width, from.height);
            ASSERT_NE(makeHud(), nullptr);
            const HudLayout before = layoutOfHud(hud);
            HudLayer* resized = hud;
            // The living HUD has to lay itself out within this call, as it is measured before
            // another frame runs.
            director()->setFrameSize(to);
            const HudLayout after = layoutOfHud(resized);

            director()->reset();
            setScreen(to.width, to.height);
            ASSERT_NE(makeHud(), nullptr);
            const HudLayout built = layoutOfHud(hud);
            // Guards the comparison that follows: if both sizes gave the same layout, a HUD that
            // ignored the resize would pass. The button widths alone are 90, 100, 120 and 200 for
            // the four windows.
            EXPECT_NE(before.touchAreas[0].size.width + before.nodes[1].position.y,
                      built.touchAreas[0].size.width + built.nodes[1].position.y)
                << "the two sizes give different layouts";
            expectSameHudLayout(after, built);
        }
    }
}

TEST_F(HudLayerLayoutTest, TheMinimapFollowsTheWindowAndTheHudKeepsItsRaceState) {
    installArtwork();
    ASSERT_NE(makeHud(), nullptr);
    runSeconds(1);
    const int light = hud->getStartLightCounter();
    // Once the counter has left 5, a countdown started again by the resize would show up as a
    // changed value.
    ASSERT_LT(light, 5) << "the countdown has begun";
    director()->setFrameSize({1100, 450});
    ASSERT_NE(hud->getMinimap(), nullptr);
    const float panelScale = RaceTrackGPSMapLayer::panelScaleForWindowHeight(450);
    EXPECT_FLOAT_EQ(hud->getMinimap()->getScaleX(), panelScale);
    // The position is the panel's lower left corner, so half of its scaled width is taken off the
    // window's middle, 1100 / 2 = 550.
    expectPoint(hud->getMinimap()->getPosition(), 550 - RaceTrackGPSMapLayer::kPanelWidth * 0.5f * panelScale, 0);
    // b = 0.2 x 450 = 90.
    expectRect(hud->getGasRect(), 90, 0, 90, 90);
    // The area touches the right edge: 1100 - 90 = 1010.
    expectRect(hud->getLeanForwardRect(), 1010, 90, 90, 90);
    EXPECT_EQ(hud->getStartLightCounter(), light) << "a resize does not restart the countdown";
    runCountdown();
}

TEST_F(HudLayerLayoutTest, AButtonHeldThroughAResizeLetsGoWhereverItsFingerLifts) {
    installArtwork();
    ASSERT_NE(makeHud(), nullptr);
    runCountdown();
    const struct {
        const char* name;
        // A getter and not a stored rectangle, since the area has to be read again after each
        // resize.
        const engine::Rect& (HudLayer::*rect)() const;
    } buttons[] = {{"gas", &HudLayer::getGasRect},
                   {"lean forward", &HudLayer::getLeanForwardRect},
                   {"lean back", &HudLayer::getLeanBackRect}};
    const engine::Size sizes[] = {{1100, 450}, {400, 700}};
    for (const auto& button : buttons) {
        for (const engine::Size& size : sizes) {
            SCOPED_TRACE(std::string(button.name) + " through a resize to " +
                         std::to_string(static_cast<int>(size.width)) + "x" +
                         std::to_string(static_cast<int>(size.height)));
            // Back to the size where b = 144 and the centre of gas is (216, 72). Gas then ends at
            // x = 180 in the 1100 x 450 window and at x = 200 in the 400 x 700 one, so the finger
            // is outside it both times.
            director()->setFrameSize({1280, 720});
            const engine::Rect& r = (hud->*button.rect)();
            // The point is worked out before the resize, because r is a reference that may show
            // the new rectangle afterwards.
            const engine::Vec2 held(r.getMidX(), r.getMidY());
            touchBegan(0, held);
            // Gas sets a flag and the lean buttons change the balance input, so one of the two
            // shows that the button took the touch.
            ASSERT_TRUE(hud->getIsGasPressed() || hud->getBalanceInput() != 0);
            director()->setFrameSize(size);
            ASSERT_FALSE((hud->*button.rect)().containsPoint(held)) << "the button moved from under the finger";
            // The finger lifts outside the moved area. The release therefore has to follow the
            // touch that pressed the button, not the place where it ends, or the input would stay
            // on.
            touchEnded(0, held);
            EXPECT_FALSE(hud->getIsGasPressed());
            EXPECT_EQ(hud->getBalanceInput(), 0);
        }
    }
}

TEST_F(HudLayerLayoutTest, TheMinimapNeverCoversAControlButton) {
    installArtwork();
    const struct {
        // The bottom row leaves width - 4b free between gas and lean back. At 800 x 800 that is
        // only 160, so the panel moves up by one button, b = 160. At 300 x 1000 even the row above
        // is too narrow and the panel goes up by two, 2 x 75 = 150.
        float width, height, minimapY;
    } cases[] = {{640, 360, 0},   {1280, 720, 0},  {1100, 450, 0},   {800, 600, 0},
                 {400, 700, 100}, {800, 800, 160}, {300, 1000, 150}, {1920, 1080, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        director()->reset();
        setScreen(c.width, c.height);
        ASSERT_NE(makeHud(), nullptr);
        const RaceTrackGPSMapLayer* minimap = hud->getMinimap();
        ASSERT_NE(minimap, nullptr);
        // Bottom centre where the screen leaves room between the buttons, as on every phone.
        EXPECT_FLOAT_EQ(minimap->getPositionY(), c.minimapY);
        const engine::Rect panel(minimap->getPosition(),
                                 engine::Size(RaceTrackGPSMapLayer::kPanelWidth * minimap->getScaleX(),
                                              RaceTrackGPSMapLayer::kPanelHeight * minimap->getScaleY()));
        for (const engine::Rect& area :
             {hud->getGasRect(), hud->getBrakeRect(), hud->getLeanForwardRect(), hud->getLeanBackRect()}) {
            // Two rectangles are apart when one ends before the other starts on at least one axis.
            // Touching edges are allowed: at 400 x 700 the panel stands at y = 100, exactly on top
            // of gas.
            const bool apart = panel.getMaxX() <= area.getMinX() || area.getMaxX() <= panel.getMinX() ||
                               panel.getMaxY() <= area.getMinY() || area.getMaxY() <= panel.getMinY();
            EXPECT_TRUE(apart) << "the panel at (" << panel.getMinX() << ", " << panel.getMinY()
                               << ") covers the button at (" << area.getMinX() << ", " << area.getMinY() << ")";
        }
    }
}

TEST_F(HudLayerLayoutTest, TheRaceMenuStaysOnScreenInANarrowWindow) {
    installArtwork();
    // Four buttons of 120 points side by side: H / 800 unless that is wider than 95 % of the window.
    const struct {
        // At 400 x 700 the height alone would give 700 / 800 = 0.875 and a row of 480 x 0.875 =
        // 420 points. The limit is 0.95 x 400 = 380, so the scale becomes 380 / 480, about 0.79.
        float width, height, scale;
    } cases[] = {{640, 360, 0.45f}, {1280, 720, 0.9f}, {1100, 450, 0.5625f}, {400, 700, 400 * 0.95f / 480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        director()->reset();
        setScreen(c.width, c.height);
        ASSERT_NE(makeHud(), nullptr);
        EXPECT_FLOAT_EQ(hud->getContinueButton()->getScale(), c.scale);
        // Two of the four buttons lie on each side of the menu's centre.
        const float half = 2 * kRaceMenuImageWidth * c.scale;
        const float centre = hud->getRaceMenu()->getPositionX();
        EXPECT_GE(centre - half, 0.0f);
        EXPECT_LE(centre + half, c.width);
        expectPoint(hud->getRaceMenu()->getPosition(), c.width / 2,
                    c.height - 20 - kRaceMenuImageHeight * 0.6f * c.scale);
    }
}
