/*
 * Presses the HUD's buttons by sending touches through the touch dispatcher. A finger is free,
 * waiting or held: press starts or lifts it, putDown makes it a touch, and update retries the
 * waiting ones and moves the held ones. Each finger keeps one touch object, made in the
 * constructor and reused for every press.
 */
#include "app/desktop/HudButtonFingers.h"

#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "game/race/HudLayer.h"

namespace {

// Touch ids well away from the mouse's and the keys', one per button.
constexpr int kFirstTouchId = 100;

engine::Vec2 centreOf(const engine::Rect& rect) { return {rect.getMidX(), rect.getMidY()}; }

engine::TouchDispatcher* touches() { return engine::Director::getInstance()->getTouchDispatcher(); }

}  // namespace

HudButtonFingers::HudButtonFingers(DesktopControls::HudFinder hud) : hud_(std::move(hud)) {
    for (engine::Touch*& touch : touches_) touch = new engine::Touch();
}

HudButtonFingers::~HudButtonFingers() {
    for (engine::Touch* touch : touches_) touch->release();
}

void HudButtonFingers::update() {
    // A finger whose race was replaced has lost its touch: it waits for the new race.
    for (int i = 0; i < kButtonCount; ++i) {
        // `claimed_` leaves out a touch that nothing took when it went down: it is unclaimed from
        // the start, and without this test it would be put down again every frame.
        if (held_[i] && claimed_[i] && !touches()->isClaimed(touches_[i])) {
            held_[i] = false;
            waiting_[i] = true;
        }
    }
    if (HudLayer* hud = hud_()) {
        for (int i = 0; i < kButtonCount; ++i) {
            if (waiting_[i]) putDown(static_cast<Button>(i), hud);
        }
    }
    std::vector<engine::Touch*> held;
    for (int i = 0; i < kButtonCount; ++i) {
        if (held_[i]) held.push_back(touches_[i]);
    }
    if (!held.empty()) touches()->touchesMoved(held);
}

void HudButtonFingers::press(Button button, bool down) {
    if (down) {
        if (held_[button] || waiting_[button]) return;
        if (HudLayer* hud = hud_()) {
            putDown(button, hud);
        } else {
            waiting_[button] = true;
        }
        return;
    }
    // A press let go while it still waits sends no touch at all.
    waiting_[button] = false;
    if (!held_[button]) return;
    held_[button] = false;
    touches()->touchesEnded({touches_[button]});
}

void HudButtonFingers::putDown(Button button, HudLayer* hud) {
    // Listed in the order of the Button enum, because `button` is the index: kForward is 2 and
    // must find the lean-forward rectangle.
    const engine::Rect* rects[kButtonCount] = {&hud->getGasRect(), &hud->getBrakeRect(), &hud->getLeanForwardRect(),
                                               &hud->getLeanBackRect()};
    engine::Touch* touch = touches_[button];
    touch->begin(kFirstTouchId + button, centreOf(*rects[button]));
    waiting_[button] = false;
    held_[button] = true;
    touches()->touchesBegan({touch});
    // Can be asked only after touchesBegan, which is where the touch gets its chance to be
    // claimed.
    claimed_[button] = touches()->isClaimed(touch);
}
