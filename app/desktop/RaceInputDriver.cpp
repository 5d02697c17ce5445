/*
 * Plays a frame-ordered event list into the director's dispatchers, the button fingers and the key
 * mapping. A cursor moves forward through the list and never back, so an event is delivered once
 * and frames must be passed in rising order. Taps and drags have a touch object and an id each,
 * reused from one to the next, and a flag remembers whether the drag finger is down.
 */
#include "app/desktop/RaceInputDriver.h"

#include "engine/base/Log.h"
#include "engine/runtime/DeviceDispatchers.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"

namespace {

// Touch ids beside the button fingers' (100 to 103), one for taps and one for drags.
constexpr int kTapTouchId = 104;
constexpr int kDragTouchId = kTapTouchId + 1;

// The script counts from the top, as a screenshot does; touches count from the bottom.
engine::Vec2 screenPoint(double x, double y) {
    // With a window 320 points high, y = 20 from the top becomes 300 from the bottom.
    return {static_cast<float>(x), engine::Director::getInstance()->getWinSize().height - static_cast<float>(y)};
}

}  // namespace

// buttons_ is given hud before the body moves it into the key binding; after the move there would
// be no finder left to give.
RaceInputDriver::RaceInputDriver(std::vector<InputEvent> events, DesktopControls::HudFinder hud)
    : events_(std::move(events)), buttons_(hud) {
    DesktopControls::bind(keys_, std::move(hud));
    tapTouch_ = new engine::Touch();
    dragTouch_ = new engine::Touch();
}

RaceInputDriver::~RaceInputDriver() {
    tapTouch_->release();
    dragTouch_->release();
}

void RaceInputDriver::deliverFrame(unsigned frame) {
    // Runs on frames without events too, since a control pressed earlier may still be waiting for
    // a HUD.
    buttons_.update();
    keys_.deliverHeldTouches();
    keys_.updateFocus();

    // An event whose own frame was skipped still goes out, late: one for frame 5 is delivered by a
    // call with 7.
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
            // The cast keeps the number, so Gas, Brake, Forward and Back (0 to 3) must stay in
            // step with Button.
            buttons_.press(static_cast<HudButtonFingers::Button>(event.control), event.down);
        }
    }
}

bool RaceInputDriver::isTouching(InputEvent::Control control) const {
    const int index = static_cast<int>(control);
    // Controls numbered from kButtonCount up have no button finger and answer false.
    return index >= 0 && index < HudButtonFingers::kButtonCount &&
           buttons_.isHeld(static_cast<HudButtonFingers::Button>(index));
}

bool RaceInputDriver::isWaiting(InputEvent::Control control) const {
    const int index = static_cast<int>(control);
    return index >= 0 && index < HudButtonFingers::kButtonCount &&
           buttons_.isWaiting(static_cast<HudButtonFingers::Button>(index));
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
        // Placed only after the old drag has ended, so that lift is reported at the finger's last
        // point, not the new one.
        dragTouch_->begin(kDragTouchId, point);
        dragging_ = true;
        dispatcher->touchesBegan({dragTouch_});
        return;
    }
    if (!dragging_) {
        engine::log("headless input: a touch %s without a touch down is ignored", event.move ? "move" : "up");
        return;
    }
    // Moved for an "up" as well, so the finger lifts at the point its line names.
    dragTouch_->moveTo(point);
    if (event.move) {
        dispatcher->touchesMoved({dragTouch_});
    } else {
        dragging_ = false;
        dispatcher->touchesEnded({dragTouch_});
    }
}
