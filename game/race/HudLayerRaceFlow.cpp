// The HUD's race flow: the start-light countdown, the race clock, finish, crash, pause and the race
// menu with the ways out of a race.
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TransitionCrossFade.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Scene.h"
#include "game/audio/CorvaneGameAudio.h"
#include "game/menus/CorvaneSoundMenuItemImage.h"
#include "game/menus/MainMenu.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/race/LevelDynamicObjects.h"
#include "game/selection/RaceSelection.h"
#include "game/services/CorvaneAdManager.h"
#include "game/services/CorvaneGameService.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/track/LevelStaticObjects.h"
#include "game/vehicles/CharacterVehicle.h"

namespace {

constexpr float kSceneTransitionSeconds = 0.15f;

// The countdown beeps: a low one for each light, a high one for the start.
constexpr const char* kCountdownSound = "C5.wav";
constexpr float kCountdownTickPitch = 0.6f;
constexpr float kCountdownGoPitch = 1.2f;
constexpr float kCountdownGain = 0.5f;

void playCountdownBeep(float pitch) {
    if (CorvaneGameAudio* audio = CorvaneGameManager::sharedManager()->getGameAudioPtr()) {
        audio->playEffect(kCountdownSound, 0, pitch, 0.0f, kCountdownGain);
    }
}

/// Replaces the running scene with `next` (a new race or the main menu).
void replaceRunningSceneWith(engine::Scene* next) {
    if (!next) {
        engine::log("HudLayer: the next scene could not be built; staying on this screen");
        return;
    }
    engine::Director::getInstance()->replaceScene(engine::TransitionCrossFade::create(kSceneTransitionSeconds, next));
}

/// Replaces the running scene with a new race of the current selection.
void replaceRunningSceneWithNewRace() { replaceRunningSceneWith(GamePlayScene::scene()); }

}  // namespace

GamePlayScene* HudLayer::raceScene() const {
    // The manager keeps naming the last race scene after it is gone, so only the scene this HUD
    // is on counts.
    GamePlayScene* scene = CorvaneGameManager::sharedManager()->getGamePlayScenePtr();
    return scene && scene == getParent() ? scene : nullptr;
}

LevelStaticObjects* HudLayer::raceStaticObjects() const {
    return raceScene() ? CorvaneGameManager::sharedManager()->getLevelStaticObjectPtr() : nullptr;
}

CharacterVehicle* HudLayer::playerVehicle() const {
    if (!raceScene()) return nullptr;
    LevelDynamicObjects* objects = CorvaneGameManager::sharedManager()->getLevelDynamicObjectPtr();
    return objects ? objects->getPlayerVehicle() : nullptr;
}

// --- countdown and clock -------------------------------------------------------------------------

void HudLayer::startRaceCountdown() { schedule(&HudLayer::updateRaceStartCountdown, kStartLightInterval); }

void HudLayer::onEnter() {
    Layer::onEnter();
    // The poles show every lamp until the countdown sets one. The first tick comes 0.4 s in, so
    // until then the first light is shown already: the race never opens on all five lamps at once.
    if (!isRaceStarted && startLightCounter == 5) {
        if (LevelStaticObjects* furniture = raceStaticObjects()) furniture->setStartLight(startLightCounter);
    }
}

void HudLayer::updateRaceStartCountdown(float) {
    if (isRaceStarted) return;
    if (LevelStaticObjects* furniture = raceStaticObjects()) furniture->setStartLight(startLightCounter);
    const int lightShown = startLightCounter--;
    if (lightShown < 2) {
        playCountdownBeep(kCountdownGoPitch);
        unschedule(&HudLayer::updateRaceStartCountdown);
        startRaceTimer();
    } else {
        playCountdownBeep(kCountdownTickPitch);
    }
}

void HudLayer::startRaceTimer() {
    raceDuration = 0;
    playerRaceDuration = kNoFinishTime;
    isRaceTimerRunning = true;
    isRaceStarted = true;
    if (CharacterVehicle* vehicle = playerVehicle()) {
        vehicle->startTheComputerVehicles();
        vehicle->startTheGhostRecorder();
    }
}

void HudLayer::updateHud(float dt) {
    if (isRaceTimerRunning && !isGamePaused && !isPlayerCrashed) updateRaceTimer(dt);
}

void HudLayer::updateRaceTimer(float dt) {
    // A clock fault must not turn the race time into something no leaderboard can take.
    if (!std::isfinite(dt) || dt < 0) return;
    raceDuration += dt;
    if (raceStopwatch) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", raceDuration);
        raceStopwatch->setString(text);
    }
}

// --- finish and crash ------------------------------------------------------------------------

void HudLayer::finishedRace() {
    if (isRaceFinished) return;
    isRaceFinished = true;
    isGasPressed = false;
    isBrakePressed = true;
    playerRaceDuration = raceDuration;
    pauseButton->setVisible(false);
    if (raceStopwatch) raceStopwatch->setVisible(false);
    updateRaceScoreBoard();
    scheduleOnce(&HudLayer::showContiueMenuOrInterstitialIfReady, kRaceMenuDelay);
}

void HudLayer::playerCrashed() {
    if (isPlayerCrashed || isRaceFinished) return;
    CorvaneAdManager::getInstance()->setBannerAdHidden(false);
    isPlayerCrashed = true;
    isGasPressed = false;
    isBrakePressed = false;
    if (raceStopwatch) raceStopwatch->setVisible(false);
    pauseButton->setVisible(false);
    setRaceMenuVisible(false, true);
}

void HudLayer::showContiueMenuOrInterstitialIfReady(float) {
    // With an ad on screen the race menu waits: the manager shows it when the host reports the ad closed.
    if (CorvaneAdManager::getInstance()->showInterstialAdIfReady()) return;
    showContiueMenu();
}

void HudLayer::showContiueMenu() {
    CorvaneAdManager::getInstance()->setBannerAdHidden(false);
    setRaceMenuVisible(true, true);
    updatePlayerStats();
}

void HudLayer::updateRaceScoreBoard() {
    if (isScoreBoardUpdated) return;
    isScoreBoardUpdated = true;
    LevelStaticObjects* furniture = raceStaticObjects();
    if (!furniture) return;
    if (CorvaneGameService::isUserSignedIn()) {
        engine::String* name = CorvaneGameService::getUserName();
        furniture->updateScoreBoard(playerRaceDuration, name ? name->getString() : std::string());
    } else {
        furniture->updateScoreBoard(raceDuration, "Me");
    }
}

// --- pause and the race menu -----------------------------------------------------------------

void HudLayer::setGamePaused(bool paused) {
    if (CharacterVehicle* vehicle = playerVehicle()) vehicle->updateAudioGain();
    GamePlayScene* scene = raceScene();
    engine::Director* director = engine::Director::getInstance();
    if (paused) {
        if (scene) scene->setIsPhysicsRunning(false);
        if (CorvaneGameAudio* audio = CorvaneGameManager::sharedManager()->getGameAudioPtr()) {
            audio->pauseGameSong();
            audio->setEffectGain(0);
        }
        pauseButton->setVisible(false);
        setRaceMenuVisible(true, true);
        director->pause();
    } else {
        // Every resume brings the pause button back, after a crash or a finish too, so the menu it
        // reopens stays in reach.
        pauseButton->setVisible(true);
        updateUserControls();
        setRaceMenuVisible(false, false);
        director->resume();
        if (isPlayerCrashed) setRaceMenuVisible(false, true);
        if (isRaceFinished) setRaceMenuVisible(true, true);
        if (CorvaneGameAudio* audio = CorvaneGameManager::sharedManager()->getGameAudioPtr()) {
            audio->initializeSoundEngineSettings();
            audio->resumeGameSong();
        }
        if (scene) scene->setIsPhysicsRunning(true);
    }
    isGamePaused = paused;
    // The banner shows while the race is paused and hides while racing.
    CorvaneGameManager::sharedManager()->setGamePausedWhileRacing(paused);
}

void HudLayer::pauseGameCallback(engine::Ref*) { setGamePaused(!isGamePaused); }

void HudLayer::continueCallback(engine::Ref*) {
    if (!isRaceFinished) {
        setGamePaused(false);
        return;
    }
    // Leaving the race releases this HUD: keep it alive until the callback is done.
    retain();
    GamePlayScene* scene = raceScene();
    const std::pair<unsigned, unsigned> next =
        nextTrackAfter(RaceSelection::getTerrainNumber(), RaceSelection::getLevelNumber());
    // The exit saves the run under the track just raced, so the selection moves on only after it.
    if (scene) scene->beginExitingGamePlayScene();
    RaceSelection::setTerrainNumber(next.first);
    RaceSelection::setLevelNumber(next.second);
    if (scene) replaceRunningSceneWithNewRace();
    engine::Director* director = engine::Director::getInstance();
    if (director->isPaused()) director->resume();
    release();
}

void HudLayer::leaveRaceForNewRace() {
    retain();
    if (GamePlayScene* scene = raceScene()) {
        scene->beginExitingGamePlayScene();
        replaceRunningSceneWithNewRace();
    }
    engine::Director::getInstance()->resume();
    release();
}

void HudLayer::redoCallback(engine::Ref*) { leaveRaceForNewRace(); }

void HudLayer::mainMenuCallback(engine::Ref*) {
    retain();
    if (GamePlayScene* scene = raceScene()) {
        scene->beginExitingGamePlayScene();
        replaceRunningSceneWith(MainMenu::scene());
    }
    engine::Director::getInstance()->resume();
    release();
}

void HudLayer::settingsCallback(engine::Ref*) {
    if (!isPlayerCrashed) {
        // The popover runs its actions while the race itself stays frozen.
        if (GamePlayScene* scene = raceScene()) scene->setIsPhysicsRunning(false);
        engine::Director::getInstance()->resume();
    }
    CorvaneGameManager::sharedManager()->showOptionsPopoverInActiveScene(true);
}
