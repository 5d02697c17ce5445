#include "app/desktop/DesktopApplication.h"

#include "engine/runtime/Director.h"
#include "engine/runtime/TransitionScene.h"
#include "engine/scene/Scene.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SelectLevelScene.h"
#include "game/menus/SelectTerrainScene.h"
#include "game/race/GamePlayScene.h"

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
