// The game manager's part in a race: it creates and keeps the level container and its parts, the
// HUD, and the scoreboard settings the finish line reads.
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/PlistReader.h"
#include "game/audio/CorvaneGameAudio.h"
#include "game/level/LevelVertices.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/race/LevelContainer.h"
#include "game/race/LevelDynamicObjects.h"
#include "game/services/CorvaneAdManager.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/track/LevelStaticObjects.h"

namespace {

constexpr int kHudZOrder = 500;
constexpr const char* kScoreBoardSettingsFile = "scoreBoard.plist";

}  // namespace

engine::Scene* CorvaneGameManager::createGamePlayScene() { return GamePlayScene::scene(); }

void CorvaneGameManager::loadGameConfiguration() {
    // The facade has just read the options as it was made. Reading them a second time here would
    // find the file the first start has only now written and replace that start's louder gains.
    getGameAudioPtr();
    engine::Dictionary* settings = engine::PlistReader::dictionaryWithContentsOfFile(kScoreBoardSettingsFile);
    if (!settings) {
        engine::log("CorvaneGameManager: no \"%s\"; the finish line gets no scoreboard", kScoreBoardSettingsFile);
        settings = engine::Dictionary::create();
    }
    scoreBoardConfiguration = settings;
}

void CorvaneGameManager::createLevelContainer() {
    destroyLevelContainer();
    LevelContainer* container = LevelContainer::create();
    if (!container) return;
    levelContainer = container;
    levelContainer->initWorldUsingOpenGLCustomDrawing();
    levelStaticObjects = levelContainer->getLevelStaticObjectsPtr();
    levelDynamicObjects = levelContainer->getLevelDynamicObjectsPtr();
    levelVertices = levelContainer->getLevelVerticesPtr();
}

void CorvaneGameManager::destroyLevelContainer() {
    if (!levelContainer) return;
    // The parts before the container that holds them.
    levelStaticObjects.reset();
    levelDynamicObjects.reset();
    levelVertices.reset();
    levelContainer.reset();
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
    if (CorvaneGameAudio* audio = getGameAudioPtr()) {
        audio->pauseGameSong();
        audio->stopAllSoundEffects();
    }
    writePreferencesToFile();
}

void CorvaneGameManager::returnToForeground() {
    if (CorvaneGameAudio* audio = getGameAudioPtr()) audio->resumeGameSong();
    loadConfigDataFromServer();
}

CorvaneGameAudio* CorvaneGameManager::getGameAudioPtr() {
    // Leaving a race releases the sound buffers; the next use sets the facade up again.
    if (gameAudio && !gameAudio->isInitiailzed()) gameAudio->initializeSoundEngineSettings();
    return gameAudio.get();
}

void CorvaneGameManager::setMuteAudio(bool mute) {
    if (CorvaneGameAudio* audio = getGameAudioPtr()) audio->setMuteAudio(mute);
}

void CorvaneGameManager::showContinueButtonIfPlayingGame() {
    if (hudLayer) hudLayer->showContiueMenu();
}

void CorvaneGameManager::installAdManagerHooks() {
    // Both managers live until the process ends; the hooks find the shared one each time.
    CorvaneAdManager::getInstance()->setGameHooks(
        {[](bool mute) { CorvaneGameManager::sharedManager()->setMuteAudio(mute); },
         [] { CorvaneGameManager::sharedManager()->showContinueButtonIfPlayingGame(); }});
}
