/*
 * Runs the HUD inside a race scene that the director is really running, and checks what reaches
 * beyond the HUD: the physics behind a pause and the ways out of a race. Each test calls
 * startRace, which runs the scene and fetches the race and its HUD from the game manager, and then
 * plays the countdown. The track is global state in SelectLevelScene and has to be set before the
 * scene is built. Leaving a race changes what the manager holds, but the fixture's race and hud go
 * on pointing at the old objects.
 */
#include <gtest/gtest.h>

#include "engine/base/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TransitionCrossFade.h"
#include "engine/scene/Scene.h"
#include "game/menus/CorvaneSoundMenuItemImage.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SelectLevelScene.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/race/LevelDynamicObjects.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/vehicles/CharacterVehicle.h"
#include "race/HudTestSupport.h"

namespace {

/// The HUD of a real race on the flat fixture straight ("9_0").
class HudLayerInRaceTest : public HudTest {
protected:
    // The terrain and level are set here because startRace passes no track to
    // GamePlayScene::scene().
    void SetUp() override {
        HudTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(std::string(WINTROVALE_FIXTURES) + "/e2e");
        SelectLevelScene::setTerrainNumber(9);
        SelectLevelScene::setLevelNumber(0);
    }
    // Returns void because the ASSERT macros need that.
    void startRace() {
        director()->runWithScene(GamePlayScene::scene());
        driver.step();
        race = manager()->getGamePlayScenePtr();
        hud = manager()->getHudLayer();
        ASSERT_NE(race, nullptr);
        ASSERT_NE(hud, nullptr);
        ASSERT_EQ(hud->getParent(), race);
    }
    /// Frames until the replacing cross-fade has finished.
    void finishTransition() { runSeconds(0.3f); }
    static CorvaneGameManager* manager() { return CorvaneGameManager::sharedManager(); }

    // Set by startRace alone, so after an exit it still names the race that was left and can be
    // compared with the manager's current one.
    GamePlayScene* race = nullptr;
};

}  // namespace

TEST_F(HudLayerInRaceTest, TheCountdownStartsTheRaceAndPausingStopsThePhysics) {
    startRace();
    runCountdown();
    EXPECT_TRUE(hud->getIsRaceActive());
    runSeconds(0.5f);
    EXPECT_NEAR(hud->getRaceDuration(), 0.5f, 0.05f) << "the race scene drives the clock";
    hud->setGamePaused(true);
    EXPECT_FALSE(race->getIsPhysicsRunning());
    // No frame may add to a paused clock, so the check after one more second is for exact
    // equality.
    const float clock = hud->getRaceDuration();
    runSeconds(1);
    EXPECT_EQ(hud->getRaceDuration(), clock);
    hud->setGamePaused(false);
    EXPECT_TRUE(race->getIsPhysicsRunning());
    runSeconds(0.5f);
    EXPECT_GT(hud->getRaceDuration(), clock);
}

TEST_F(HudLayerInRaceTest, RedoLeavesTheRaceForANewOneOnTheSameTrack) {
    startRace();
    runCountdown();
    hud->setGamePaused(true);
    HudLayer* oldHud = hud;
    // The redo comes from a paused race, so the director must not be left paused for the new one.
    oldHud->redoCallback(nullptr);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_TRUE(race->getIsExiting());
    // The new race is built at once; its scene comes in with the cross-fade.
    HudLayer* newHud = manager()->getHudLayer();
    ASSERT_NE(newHud, nullptr);
    EXPECT_NE(newHud, oldHud);
    EXPECT_NE(manager()->getGamePlayScenePtr(), race);
    finishTransition();
    // The same HUD has to be registered after the fade too: the old race going away must not clear
    // the entry of the new one.
    EXPECT_EQ(manager()->getHudLayer(), newHud);
    EXPECT_TRUE(newHud->isRunning());
    EXPECT_FALSE(newHud->getIsRaceStarted());
    EXPECT_EQ(SelectLevelScene::getTerrainNumber(), 9u);
    EXPECT_EQ(SelectLevelScene::getLevelNumber(), 0u);
    EXPECT_NE(manager()->getGamePlayScenePtr(), nullptr);
}

TEST_F(HudLayerInRaceTest, EveryWayOutOfTheRaceCrossFadesIntoTheNextScene) {
    struct Row {
        const char* exit;
        void (*press)(HudLayer* hud);
        // Continue is pressed after a finish, the other two in the middle of the race.
        bool finishFirst;
        // Picks the checks: the main menu leaves no HUD in the manager, the other exits leave a
        // new race.
        bool toMainMenu;
    };
    const Row rows[] = {{"continue", [](HudLayer* h) { h->continueCallback(nullptr); }, true, false},
                        {"redo", [](HudLayer* h) { h->redoCallback(nullptr); }, false, false},
                        {"main menu", [](HudLayer* h) { h->mainMenuCallback(nullptr); }, false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.exit);
        director()->reset();
        // The continue row moves on to level 1, so without this the redo row would start on
        // another track.
        SelectLevelScene::setLevelNumber(0);
        startRace();
        runCountdown();
        if (row.finishFirst) {
            hud->finishedRace();
            runSeconds(2.1f);
        }
        GamePlayScene* left = race;
        row.press(hud);
        // Read before any frame runs, while the transition is still waiting as the director's next
        // scene.
        auto* fade = dynamic_cast<engine::TransitionCrossFade*>(director()->getNextScene());
        ASSERT_NE(fade, nullptr) << "the new scene comes in through a cross-fade";
        EXPECT_FLOAT_EQ(fade->getDuration(), 0.15f);
        engine::Scene* incoming = fade->getInScene();
        ASSERT_NE(incoming, nullptr);
        ASSERT_FALSE(incoming->getChildren().empty());
        if (row.toMainMenu) {
            EXPECT_NE(dynamic_cast<MainMenu*>(incoming->getChildren().front()), nullptr);
            EXPECT_EQ(manager()->getHudLayer(), nullptr) << "the race is left";
            EXPECT_EQ(manager()->getLevelContainerPtr(), nullptr);
        } else {
            GamePlayScene* next = manager()->getGamePlayScenePtr();
            ASSERT_NE(next, nullptr);
            EXPECT_NE(next, left);
            // The race is a child of the scene that fades in, hence the comparison with its
            // parent.
            EXPECT_EQ(incoming, next->getParent());
        }
        finishTransition();
        // The transition only wraps the new scene, which must be running by itself once the fade
        // is over.
        EXPECT_EQ(director()->getRunningScene(), incoming);
    }
}

TEST_F(HudLayerInRaceTest, ContinueAfterTheFinishRacesTheNextTrack) {
    startRace();
    runCountdown();
    hud->finishedRace();
    // After these 2.1 seconds the stats must have been updated, which the next line requires
    // before continue is pressed.
    runSeconds(2.1f);
    ASSERT_TRUE(hud->getIsPlayerStatsUpdated());
    hud->continueCallback(nullptr);
    finishTransition();
    EXPECT_EQ(SelectLevelScene::getTerrainNumber(), 9u);
    EXPECT_EQ(SelectLevelScene::getLevelNumber(), 1u);
    HudLayer* next = manager()->getHudLayer();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->getIsRaceFinished());
    EXPECT_EQ(next->getParent(), manager()->getGamePlayScenePtr());
}

TEST_F(HudLayerInRaceTest, TheRaceMenuButtonsWorkThroughTouches) {
    // The HUD loads its images while it is created, so the artwork has to be in place before
    // startRace.
    installArtwork();
    startRace();
    runCountdown();
    // Pause by the pause button, then redo by its button: the press takes the HUD away while the
    // menu is still handling the touch.
    const auto centreOfButton = [](const engine::Node* button) {
        // A button's position is in the coordinates of its menu, while a tap is given in world
        // coordinates.
        return button->getParent()->convertToWorldSpace(button->getPosition());
    };
    tap(centreOfButton(hud->getPauseButton()));
    ASSERT_TRUE(hud->getIsGamePaused());
    EXPECT_FALSE(race->getIsPhysicsRunning());
    HudLayer* oldHud = hud;
    // The redo button is hidden until the race menu opens, so the pause tap has to come first.
    tap(centreOfButton(hud->getRedoButton()));
    EXPECT_TRUE(race->getIsExiting());
    EXPECT_NE(manager()->getHudLayer(), oldHud);
    EXPECT_FALSE(director()->isPaused());
    finishTransition();
    ASSERT_NE(manager()->getHudLayer(), nullptr);
    EXPECT_TRUE(manager()->getHudLayer()->isRunning());
}
