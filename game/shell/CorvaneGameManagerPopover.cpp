// The game manager's part in the options popover: it puts the popover on whatever scene runs and
// takes it off again, so the menus and the race open it the same way.
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "game/race/OptionsMenuPopoverLayer.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

// Above every HUD element (the HUD is at 500 inside the race scene) and above the menus.
constexpr int kOptionsPopoverZOrder = 5000;

}  // namespace

void CorvaneGameManager::showOptionsPopoverInActiveScene(bool show) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (isOptionsPopoverShowing && !show) {
        if (scene) scene->removeChildByTag(kOptionsPopoverTag);
        isOptionsPopoverShowing = false;
    } else if (!isOptionsPopoverShowing && show) {
        if (!scene) return;
        OptionsMenuPopoverLayer* popover = OptionsMenuPopoverLayer::create();
        if (!popover) return;
        scene->addChild(popover, kOptionsPopoverZOrder, kOptionsPopoverTag);
        isOptionsPopoverShowing = true;
    }
}
