// The game manager's part in a race: it creates and keeps the level container and its parts, the
// HUD, and the scoreboard settings the finish line reads.
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/PlistReader.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/level/LevelVertices.h"
#include "game/race/LevelContainer.h"
#include "game/race/LevelDynamicObjects.h"
#include "game/services/CorvaneAdManager.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

constexpr int kHudZOrder = 500;
constexpr const char* kScoreBoardSettingsFile = "scoreBoard.plist";

}  // namespace

void CorvaneGameManager::loadGameConfiguration() {
    // The audio facade's settings are initialised here too once the game's audio exists.
    engine::Dictionary* settings = engine::PlistReader::dictionaryWithContentsOfFile(kScoreBoardSettingsFile);
    if (!settings) {
        engine::log("CorvaneGameManager: no \"%s\"; the finish line gets no scoreboard", kScoreBoardSettingsFile);
        settings = engine::Dictionary::create();
    }
    engine::assignRetained(scoreBoardConfiguration, settings);
}

void CorvaneGameManager::createLevelContainer() {
    destroyLevelContainer();
    LevelContainer* container = LevelContainer::create();
    if (!container) return;
    engine::assignRetained(levelContainer, container);
    levelContainer->initWorldUsingOpenGLCustomDrawing();
    // The static objects (track mesh, start and finish, scoreboard) are retained here too once they exist.
    engine::assignRetained(levelDynamicObjects, levelContainer->getLevelDynamicObjectsPtr());
    engine::assignRetained(levelVertices, levelContainer->getLevelVerticesPtr());
}

void CorvaneGameManager::destroyLevelContainer() {
    if (!levelContainer) return;
    engine::releaseAndClear(levelDynamicObjects);
    engine::releaseAndClear(levelVertices);
    engine::releaseAndClear(levelContainer);
}

void CorvaneGameManager::createHud() {
    // The HUD is owned by the race scene's children, so without a scene it would not outlive the frame.
    if (!gamePlayScene) return;
    HudLayer* hud = HudLayer::create();
    if (!hud) return;
    hudLayer = hud;
    gamePlayScene->addChild(hud, kHudZOrder);
}

void CorvaneGameManager::destroyHud() {
    if (!hudLayer) return;
    if (gamePlayScene) gamePlayScene->removeChild(hudLayer, true);
    hudLayer = nullptr;
}

void CorvaneGameManager::setGamePausedWhileRacing(bool paused) {
    CorvaneAdManager::getInstance()->setBannerAdHidden(!paused);
}

void CorvaneGameManager::enterBackground() {
    // The song is paused and the effects stopped here once the game's audio exists.
    writePreferencesToFile();
}

void CorvaneGameManager::returnToForeground() {
    // The song resumes here once the game's audio exists.
    loadConfigDataFromServer();
}
