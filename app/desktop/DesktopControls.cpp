/*
 * Turns keys and pad buttons into touches on the race HUD or into menu actions. bind hands the
 * input mapper callbacks that look the HUD up each time they run, so none of them keeps a HUD
 * pointer from one race to the next. comingRaceHud finds a race that is not leaving,
 * runningRaceHud narrows that to the one on screen, and isOnMenu tells from the HUD's state
 * whether the keys are pedals.
 */
#include "app/desktop/DesktopControls.h"

#include <optional>

#include "engine/platform/InputMapper.h"
#include "engine/runtime/DeviceDispatchers.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/shell/CorvaneGameManager.h"

HudLayer* DesktopControls::comingRaceHud() {
    HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
    auto* race = hud ? dynamic_cast<GamePlayScene*>(hud->getParent()) : nullptr;
    return race && !race->getIsExiting() ? hud : nullptr;
}

HudLayer* DesktopControls::runningRaceHud() {
    HudLayer* hud = comingRaceHud();
    const engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    // comingRaceHud has already shown the parent to be a race scene, so it is not null here. The
    // race counts as running once the scene that holds it is the director's running one.
    return hud && scene && hud->getParent()->getParent() == scene ? hud : nullptr;
}

bool DesktopControls::isOnMenu(const HudLayer* hud) {
    // The null test has to come first, because the calls after it go through `hud`.
    return !hud || hud->getIsGamePaused() || hud->getIsPlayerCrashed() || hud->getIsRaceFinished() ||
           CorvaneGameManager::sharedManager()->getIsOptionsPopoverShowing();
}

void DesktopControls::bind(engine::InputMapper& input, HudFinder hud) {
    auto centre = [hud](const engine::Rect& (HudLayer::*rect)() const) {
        return [hud, rect]() -> std::optional<engine::Vec2> {
            // Before the race is on screen a held key waits for it.
            HudLayer* layer = hud();
            if (!layer) return std::nullopt;
            const engine::Rect& r = (layer->*rect)();
            return engine::Vec2(r.getMidX(), r.getMidY());
        };
    };
    input.mapKeyToTouch(engine::Key::Right, centre(&HudLayer::getGasRect));
    input.mapKeyToTouch(engine::Key::D, centre(&HudLayer::getGasRect));
    input.mapKeyToTouch(engine::Key::Left, centre(&HudLayer::getBrakeRect));
    input.mapKeyToTouch(engine::Key::A, centre(&HudLayer::getBrakeRect));
    input.mapKeyToTouch(engine::Key::Up, centre(&HudLayer::getLeanForwardRect));
    input.mapKeyToTouch(engine::Key::W, centre(&HudLayer::getLeanForwardRect));
    input.mapKeyToTouch(engine::Key::Down, centre(&HudLayer::getLeanBackRect));
    input.mapKeyToTouch(engine::Key::S, centre(&HudLayer::getLeanBackRect));
    input.setMenuCheck([hud] {
        HudLayer* layer = hud();
        // While a race fades in the default finder gives null; without this fallback the check
        // would report a menu and a held pedal key would not count as one.
        return isOnMenu(layer ? layer : comingRaceHud());
    });

    input.mapKeyToAction(engine::Key::R, [hud] {
        HudLayer* layer = hud();
        // The options popover keeps every press to itself.
        if (layer && !CorvaneGameManager::sharedManager()->getIsOptionsPopoverShowing()) layer->redoCallback(nullptr);
    });
    engine::InputMapper* mapper = &input;
    input.mapKeyToAction(engine::Key::Menu, [hud, mapper] {
        if (hud()) {
            // In a race it is the back key: pause, resume, or close the options.
            engine::Director::getInstance()->getKeypadDispatcher()->dispatchBackClicked();
        } else {
            mapper->getFocus().activate();
        }
    });
}
