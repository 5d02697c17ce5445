#include "app/desktop/RaceInputDriver.h"

#include "engine/base/Log.h"
#include "engine/runtime/DeviceDispatchers.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "game/race/HudLayer.h"

namespace {

// Touch ids well away from the mouse's and the keys', one per control, then one for taps.
constexpr int kFirstTouchId = 1000;
constexpr int kTapTouchId = kFirstTouchId + 4;
constexpr int kDragTouchId = kTapTouchId + 1;

engine::Vec2 centreOf(const engine::Rect& rect) { return {rect.getMidX(), rect.getMidY()}; }

// The script counts from the top, as a screenshot does; touches count from the bottom.
engine::Vec2 screenPoint(double x, double y) {
    return {static_cast<float>(x), engine::Director::getInstance()->getWinSize().height - static_cast<float>(y)};
}

}  // namespace

RaceInputDriver::RaceInputDriver(std::vector<InputEvent> events, DesktopControls::HudFinder hud)
    : events_(std::move(events)), hud_(std::move(hud)) {
    DesktopControls::bind(keys_, hud_);
    for (engine::Touch*& touch : touches_) touch = new engine::Touch();
    tapTouch_ = new engine::Touch();
    dragTouch_ = new engine::Touch();
}

RaceInputDriver::~RaceInputDriver() {
    for (engine::Touch* touch : touches_) touch->release();
    tapTouch_->release();
    dragTouch_->release();
}

void RaceInputDriver::deliverFrame(unsigned frame) {
    // A control held while its race was replaced (restarted) presses again on the next one.
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    for (int i = 0; i < 4; ++i) {
        if (held_[i] && claimed_[i] && !dispatcher->isClaimed(touches_[i])) {
            held_[i] = false;
            waiting_[i] = true;
        }
    }
    // Controls pressed before there was a race to press on go down once it is there.
    if (HudLayer* hud = hud_()) {
        for (int i = 0; i < 4; ++i) {
            if (waiting_[i]) beginPress(i, hud);
        }
    }
    keys_.deliverHeldTouches();
    keys_.updateFocus();
    // A finger held on a button is never quite still: each frame it reports a move, as on a phone.
    std::vector<engine::Touch*> held;
    for (int i = 0; i < 4; ++i) {
        if (held_[i]) held.push_back(touches_[i]);
    }
    if (!held.empty()) dispatcher->touchesMoved(held);

    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const InputEvent& event = events_[next_++];
        if (event.control == InputEvent::Control::Tilt) {
            engine::Acceleration sample;
            sample.x = event.x;
            sample.y = event.y;
            sample.z = event.z;
            sample.timestamp = frame / 60.0;
            engine::Director::getInstance()->getAccelerometerDispatcher()->dispatch(sample);
        } else if (event.control == InputEvent::Control::Tap) {
            tap(event.x, event.y);
        } else if (event.control == InputEvent::Control::Touch) {
            touch(event);
        } else if (event.control == InputEvent::Control::BackKey) {
            engine::Director::getInstance()->getKeypadDispatcher()->dispatchBackClicked();
        } else if (event.control == InputEvent::Control::Key) {
            if (event.down) {
                keys_.keyDown(event.key);
            } else {
                keys_.keyUp(event.key);
            }
        } else {
            press(event.control, event.down);
        }
    }
}

bool RaceInputDriver::isTouching(InputEvent::Control control) const {
    const int index = static_cast<int>(control);
    return index >= 0 && index < 4 && held_[index];
}

bool RaceInputDriver::isWaiting(InputEvent::Control control) const {
    const int index = static_cast<int>(control);
    return index >= 0 && index < 4 && waiting_[index];
}

void RaceInputDriver::press(InputEvent::Control control, bool down) {
    const int index = static_cast<int>(control);
    if (down) {
        if (held_[index] || waiting_[index]) return;
        if (HudLayer* hud = hud_()) {
            beginPress(index, hud);
        } else {
            waiting_[index] = true;
        }
        return;
    }
    waiting_[index] = false;
    if (!held_[index]) return;
    held_[index] = false;
    engine::Director::getInstance()->getTouchDispatcher()->touchesEnded({touches_[index]});
}

void RaceInputDriver::beginPress(int index, HudLayer* hud) {
    const engine::Rect* rects[4] = {&hud->getGasRect(), &hud->getBrakeRect(), &hud->getLeanForwardRect(),
                                    &hud->getLeanBackRect()};
    engine::Touch* touch = touches_[index];
    touch->begin(kFirstTouchId + index, centreOf(*rects[index]));
    waiting_[index] = false;
    held_[index] = true;
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    dispatcher->touchesBegan({touch});
    claimed_[index] = dispatcher->isClaimed(touch);
}

void RaceInputDriver::tap(double x, double y) {
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    tapTouch_->begin(kTapTouchId, screenPoint(x, y));
    dispatcher->touchesBegan({tapTouch_});
    dispatcher->touchesEnded({tapTouch_});
}

void RaceInputDriver::touch(const InputEvent& event) {
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    const engine::Vec2 point = screenPoint(event.x, event.y);
    if (event.down) {
        // A second "down" without an "up" lifts the finger first, as a phone never reports two.
        if (dragging_) dispatcher->touchesEnded({dragTouch_});
        dragTouch_->begin(kDragTouchId, point);
        dragging_ = true;
        dispatcher->touchesBegan({dragTouch_});
        return;
    }
    if (!dragging_) {
        engine::log("headless input: a touch %s without a touch down is ignored", event.move ? "move" : "up");
        return;
    }
    dragTouch_->moveTo(point);
    if (event.move) {
        dispatcher->touchesMoved({dragTouch_});
    } else {
        dragging_ = false;
        dispatcher->touchesEnded({dragTouch_});
    }
}
