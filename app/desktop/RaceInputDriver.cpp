#include "app/desktop/RaceInputDriver.h"

#include "engine/base/Log.h"
#include "engine/runtime/DeviceDispatchers.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "game/race/HudLayer.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

// Touch ids well away from the mouse's, one per control, then one for taps.
constexpr int kFirstTouchId = 100;
constexpr int kTapTouchId = kFirstTouchId + 4;

engine::Vec2 centreOf(const engine::Rect& rect) { return {rect.getMidX(), rect.getMidY()}; }

}  // namespace

RaceInputDriver::RaceInputDriver(std::vector<InputEvent> events) : events_(std::move(events)) {
    for (engine::Touch*& touch : touches_) touch = new engine::Touch();
    tapTouch_ = new engine::Touch();
}

RaceInputDriver::~RaceInputDriver() {
    for (engine::Touch* touch : touches_) touch->release();
    tapTouch_->release();
}

void RaceInputDriver::deliverFrame(unsigned frame) {
    // A finger held on a button is never quite still: each frame it reports a move, as on a phone.
    std::vector<engine::Touch*> held;
    for (int i = 0; i < 4; ++i) {
        if (held_[i]) held.push_back(touches_[i]);
    }
    if (!held.empty()) engine::Director::getInstance()->getTouchDispatcher()->touchesMoved(held);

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
        } else if (event.control == InputEvent::Control::BackKey) {
            engine::Director::getInstance()->getKeypadDispatcher()->dispatchBackClicked();
        } else {
            press(event.control, event.down);
        }
    }
}

void RaceInputDriver::press(InputEvent::Control control, bool down) {
    const int index = static_cast<int>(control);
    HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    engine::Touch* touch = touches_[index];
    if (down) {
        if (held_[index]) return;
        if (!hud) {
            engine::log("headless input: no HUD to press on");
            return;
        }
        const engine::Rect* rects[4] = {&hud->getGasRect(), &hud->getBrakeRect(), &hud->getLeanForwardRect(),
                                        &hud->getLeanBackRect()};
        touch->begin(kFirstTouchId + index, centreOf(*rects[index]));
        held_[index] = true;
        dispatcher->touchesBegan({touch});
    } else {
        if (!held_[index]) return;
        held_[index] = false;
        dispatcher->touchesEnded({touch});
    }
}

void RaceInputDriver::tap(double x, double y) {
    // The script counts from the top, as a screenshot does; touches count from the bottom.
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 point(static_cast<float>(x), director->getWinSize().height - static_cast<float>(y));
    tapTouch_->begin(kTapTouchId, point);
    director->getTouchDispatcher()->touchesBegan({tapTouch_});
    director->getTouchDispatcher()->touchesEnded({tapTouch_});
}
