#include "app/desktop/DesktopApplication.h"

#include "app/desktop/DesktopControls.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TransitionScene.h"
#include "engine/scene/Scene.h"
#include "game/audio/CorvaneGameAudio.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SelectLevelScene.h"
#include "game/menus/SelectTerrainScene.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/shell/CorvaneGameManager.h"

engine::Scene* DesktopApplication::createFirstScene() {
    return startInRace ? GamePlayScene::scene() : CorvaneApplication::createFirstScene();
}

std::string DesktopApplication::runningSceneName() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // A cross-fade is on its way to the scene it brings in.
    while (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) scene = transition->getInScene();
    if (!scene) return "";
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<MainMenu*>(child)) return "MainMenu";
        if (dynamic_cast<SelectTerrainScene*>(child)) return "SelectTerrainScene";
        if (dynamic_cast<SelectLevelScene*>(child)) return "SelectLevelScene";
        if (dynamic_cast<GamePlayScene*>(child)) return "GamePlayScene";
    }
    return "";
}

void DesktopApplication::applicationDidEnterBackground() {
    // A desktop player who looks away from the window is not watching the race: it waits, with its
    // menu up, as it would after the pause button. With the options open it is frozen already.
    HudLayer* hud = DesktopControls::runningRaceHud();
    if (hud && !hud->getIsGamePaused() && !CorvaneGameManager::sharedManager()->getIsOptionsPopoverShowing()) {
        hud->pauseGameCallback(nullptr);
    }
    CorvaneApplication::applicationDidEnterBackground();
}

void DesktopApplication::applicationWillEnterForeground() {
    CorvaneApplication::applicationWillEnterForeground();
    // The return brings the song back; a paused race stays as quiet as its pause left it.
    HudLayer* hud = DesktopControls::runningRaceHud();
    if (hud && hud->getIsGamePaused()) {
        if (CorvaneGameAudio* audio = CorvaneGameManager::sharedManager()->getGameAudioPtr()) audio->pauseGameSong();
    }
}
