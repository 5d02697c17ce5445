/*
 * Starts the game and passes life-cycle changes to the director and the game manager. Start-up
 * ends with the same returnToForeground call as a later return from the background.
 */
#include "game/shell/CorvaneApplication.h"

#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "game/menus/MainMenu.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

// The race camera's eye stands 2000 to about 6100 units in front of the track.
constexpr float kNearPlane = 100;
// With the eye 6100 units away, scenery up to 10950 units behind the track is still drawn (17050 -
// 6100).
constexpr float kFarPlane = 17050;

}  // namespace

bool CorvaneApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // The first call creates the manager and loads the preferences, before any scene is built.
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    director->setProjectionPlanes(kNearPlane, kFarPlane);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    director->setDepthTest(false);
    director->setAlphaBlending(false);
    engine::Scene* first = createFirstScene();
    // Leaving here means no scene runs and no configuration request is sent.
    if (!first) return false;
    director->runWithScene(first);
    manager->returnToForeground();
    return true;
}

engine::Scene* CorvaneApplication::createFirstScene() { return MainMenu::scene(); }

void CorvaneApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    CorvaneGameManager::sharedManager()->enterBackground();
}

void CorvaneApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    CorvaneGameManager::sharedManager()->returnToForeground();
}
