#include "app/desktop/HudButtonFingers.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "game/race/HudLayer.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

// Touch ids well away from the mouse's, one per button.
constexpr int kFirstTouchId = 100;

engine::Vec2 centreOf(const engine::Rect& rect) { return {rect.getMidX(), rect.getMidY()}; }

}  // namespace

HudButtonFingers::HudButtonFingers() {
    for (engine::Touch*& touch : touches_) touch = new engine::Touch();
}

HudButtonFingers::~HudButtonFingers() {
    for (engine::Touch* touch : touches_) touch->release();
}

void HudButtonFingers::moveHeld() {
    std::vector<engine::Touch*> held;
    for (int i = 0; i < kButtonCount; ++i) {
        if (held_[i]) held.push_back(touches_[i]);
    }
    if (!held.empty()) engine::Director::getInstance()->getTouchDispatcher()->touchesMoved(held);
}

void HudButtonFingers::press(Button button, bool down) {
    HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    engine::Touch* touch = touches_[button];
    if (down) {
        if (held_[button]) return;
        if (!hud) {
            engine::log("headless input: no HUD to press on");
            return;
        }
        const engine::Rect* rects[kButtonCount] = {&hud->getGasRect(), &hud->getBrakeRect(), &hud->getLeanForwardRect(),
                                                   &hud->getLeanBackRect()};
        touch->begin(kFirstTouchId + button, centreOf(*rects[button]));
        held_[button] = true;
        dispatcher->touchesBegan({touch});
    } else {
        if (!held_[button]) return;
        held_[button] = false;
        dispatcher->touchesEnded({touch});
    }
}
