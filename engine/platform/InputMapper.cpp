/*
 * Turns keys, gamepad and mouse into touches, back and menu events, focus moves and accelerometer
 * samples for the director's dispatchers. A press that is not used up by an action, a system key
 * or the menu becomes an entry in active_, or in waiting_ while its point source has nothing to
 * give; the source id ties the later release to that entry. deliverHeldTouches, run once a frame,
 * moves entries between the two lists as screens come and go. Dispatching can call back into this
 * object, so the lists are updated before events go out.
 */
#include "engine/platform/InputMapper.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/DeviceDispatchers.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"

namespace engine {
namespace {

// Touch ids double as source ids: the mouse, then each key, then each gamepad button.
constexpr int kMouseSource = 0;
constexpr int kKeySourceBase = 100;
// The ranges must not overlap: 16 keys take 100 to 115 and 14 buttons 200 to 213. Buttons stay the
// highest range because setGamepadConnected picks out their waiting presses with a single
// comparison.
constexpr int kButtonSourceBase = 200;
// Sticks rest a little off centre.
constexpr float kStickDeadZone = 0.15f;
// The sideways reading of a phone held level and tipped back towards the player by 30 degrees.
constexpr double kRestingY = -0.5;

int keySource(Key key) { return kKeySourceBase + static_cast<int>(key); }
int buttonSource(GamepadButton button) { return kButtonSourceBase + static_cast<int>(button); }

TouchDispatcher* touches() { return Director::getInstance()->getTouchDispatcher(); }

}  // namespace

// Drops the references without sending any event; call cancelAll first if receivers must hear that
// their touches ended.
InputMapper::~InputMapper() {
    for (ActiveTouch& active : active_) active.touch->release();
}

void InputMapper::mapKeyToTouch(Key key, PointSource where) {
    // press calls the stored source without testing it, and calling an empty std::function throws,
    // so an empty one must not enter the map.
    if (!where) {
        unmapKey(key);
        return;
    }
    keyTouches_[key] = std::move(where);
}

void InputMapper::unmapKey(Key key) { keyTouches_.erase(key); }

Key InputMapper::keyForButton(GamepadButton button) {
    switch (button) {
        case GamepadButton::DpadRight:
        case GamepadButton::South:
        case GamepadButton::RightTrigger: return Key::Right;
        case GamepadButton::DpadLeft:
        case GamepadButton::LeftTrigger: return Key::Left;
        case GamepadButton::DpadUp:
        case GamepadButton::North:
        case GamepadButton::RightShoulder: return Key::Up;
        case GamepadButton::DpadDown:
        case GamepadButton::West:
        case GamepadButton::LeftShoulder: return Key::Down;
        case GamepadButton::East:
        case GamepadButton::Back: return Key::Escape;
        case GamepadButton::Start: return Key::Menu;
    }
    return Key::Unknown;
}

void InputMapper::mapKeyToAction(Key key, std::function<void()> action) {
    if (!action) {
        keyActions_.erase(key);
        return;
    }
    keyActions_[key] = std::move(action);
}

bool InputMapper::navigate(Key key) {
    switch (key) {
        case Key::Left: focus_.move(FocusDirection::Left); return true;
        case Key::Right: focus_.move(FocusDirection::Right); return true;
        case Key::Up: focus_.move(FocusDirection::Up); return true;
        case Key::Down: focus_.move(FocusDirection::Down); return true;
        case Key::Enter:
        // True means the key was used up, whether or not a button had the focus, so on a menu
        // Enter and Space do not go on to become touches.
        case Key::Space: focus_.activate(); return true;
        default: return false;
    }
}

void InputMapper::keyDown(Key key) {
    if (auto action = keyActions_.find(key); action != keyActions_.end()) {
        // The action may map the key anew.
        const std::function<void()> run = action->second;
        run();
        return;
    }
    if (key == Key::Escape || key == Key::Backspace) {
        Director::getInstance()->getKeypadDispatcher()->dispatchBackClicked();
        return;
    }
    if (key == Key::Menu) {
        Director::getInstance()->getKeypadDispatcher()->dispatchMenuClicked();
        return;
    }
    // A key that means nothing on a menu, such as A or D, still falls through to its mapped touch.
    if (isOnMenu() && navigate(key)) return;
    press(keySource(key), key);
}

void InputMapper::keyRepeated(Key key) {
    const bool arrow = key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down;
    if (arrow && isOnMenu()) navigate(key);
}

void InputMapper::keyUp(Key key) {
    const int source = keySource(key);
    // A key may be let go before its source ever gave a point; left in the list, it would go down
    // later with no release to follow. For a key used by an action or a menu, both this and end
    // find nothing.
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                  [source](const WaitingPress& w) { return w.source == source; }),
                   waiting_.end());
    end(source, false);
}

void InputMapper::gamepadButton(GamepadButton button, bool down) {
    const int source = buttonSource(button);
    // Releases are handled before the menu check, so a button pressed during play still lets go of
    // its touch if a menu has opened since.
    if (!down) {
        waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                      [source](const WaitingPress& w) { return w.source == source; }),
                       waiting_.end());
        end(source, false);
        return;
    }
    const Key key = keyForButton(button);
    if (isOnMenu()) {
        const bool dpad = button == GamepadButton::DpadLeft || button == GamepadButton::DpadRight ||
                          button == GamepadButton::DpadUp || button == GamepadButton::DpadDown;
        if (button == GamepadButton::South && navigate(Key::Enter)) return;
        if (dpad && navigate(key)) return;
    }
    // These two stand for events rather than touches, so they take the keyboard's path, including
    // an action mapped to the key.
    if (key == Key::Escape || key == Key::Menu) {
        keyDown(key);
        return;
    }
    // The button keeps its own source id: South and the right trigger both mean Key::Right but
    // hold separate touches, and releasing one leaves the other down.
    press(source, key);
}

void InputMapper::press(int source, Key key) {
    auto it = keyTouches_.find(key);
    // A source that is already down or waiting is ignored, so a repeated down event cannot create
    // a second touch that one release would not end.
    if (it == keyTouches_.end() || find(source) || isWaiting(source)) return;
    const std::optional<Vec2> where = it->second();
    if (where) {
        begin(source, *where, key);
    } else {
        waiting_.push_back({source, key});
    }
}

bool InputMapper::isWaiting(int source) const {
    return std::any_of(waiting_.begin(), waiting_.end(),
                       [source](const WaitingPress& w) { return w.source == source; });
}

void InputMapper::mouseDown(Vec2 location) {
    // The mouse is in use: the keyboard's highlight would only be in the way.
    focus_.clear();
    // A second press without a release (a lost release event) ends the first touch.
    end(kMouseSource, true);
    begin(kMouseSource, location);
}

void InputMapper::mouseMoved(Vec2 location) {
    ActiveTouch* active = find(kMouseSource);
    if (!active || active->touch->getLocation() == location) return;
    active->touch->moveTo(location);
    Touch* touch = active->touch;
    // If a receiver ends this touch during the dispatch, the list's reference goes; this one keeps
    // the object alive until the call returns. The entry pointer is not used after that, as the
    // list may have changed.
    touch->retain();
    touches()->touchesMoved({touch});
    touch->release();
}

void InputMapper::mouseUp(Vec2 location) {
    ActiveTouch* active = find(kMouseSource);
    if (!active) return;
    if (active->touch->getLocation() != location) active->touch->moveTo(location);
    end(kMouseSource, false);
}

void InputMapper::gamepadStick(float x, float y) {
    auto shaped = [](float v) {
        // clamp lets NaN through, and every later comparison with it is false, so it would end up
        // in the samples.
        if (!std::isfinite(v)) return 0.0f;
        v = std::clamp(v, -1.0f, 1.0f);
        const float magnitude = std::fabs(v);
        if (magnitude < kStickDeadZone) return 0.0f;
        // Rescales what lies beyond the dead zone so that output starts at 0 instead of jumping:
        // 0.15 gives 0, 0.575 gives 0.5 and 1 gives 1, with the sign put back.
        return std::copysign((magnitude - kStickDeadZone) / (1 - kStickDeadZone), v);
    };
    stickX_ = shaped(x);
    stickY_ = shaped(y);
}

void InputMapper::setGamepadConnected(bool connected) {
    gamepadConnected_ = connected;
    if (!connected) {
        stickX_ = stickY_ = 0;
        waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                      [](const WaitingPress& w) { return w.source >= kButtonSourceBase; }),
                       waiting_.end());
        // Relies on RightTrigger being the last enumerator; a button added after it would stay
        // held here.
        for (int b = 0; b <= static_cast<int>(GamepadButton::RightTrigger); ++b) {
            end(buttonSource(static_cast<GamepadButton>(b)), true);
        }
    }
}

void InputMapper::deliverHeldTouches() {
    // A held key whose button has gone (its screen was replaced) presses again on the next one.
    for (size_t i = 0; i < active_.size();) {
        const ActiveTouch active = active_[i];
        // Only a touch that was claimed at its start and has since lost its claim moves to the
        // waiting list. One that nobody took stays as it is, and the mouse does not press again by
        // itself.
        if (active.source == kMouseSource || !active.claimed || touches()->isClaimed(active.touch)) {
            ++i;
            continue;
        }
        // The next entry slides into place i, so the index does not advance. No end event is sent,
        // as nobody claims the touch any more.
        active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
        active.touch->release();
        waiting_.push_back({active.source, active.key});
    }
    // Presses made before there was anything to press go down once there is.
    const std::vector<WaitingPress> waiting = waiting_;
    // Emptied before the loop, which works on the copy and queues again the presses still without
    // a point. A press whose key was unmapped meanwhile is dropped.
    waiting_.clear();
    for (const WaitingPress& w : waiting) {
        auto it = keyTouches_.find(w.key);
        if (it == keyTouches_.end()) continue;
        if (const std::optional<Vec2> where = it->second()) {
            begin(w.source, *where, w.key);
        } else {
            waiting_.push_back(w);
        }
    }
    std::vector<Touch*> held;
    for (const ActiveTouch& active : active_) {
        if (active.source == kMouseSource) continue;  // the mouse sends its own moves
        active.touch->moveTo(active.touch->getLocation());
        held.push_back(active.touch);
    }
    if (!held.empty()) Director::getInstance()->getTouchDispatcher()->touchesMoved(held);
}

void InputMapper::deliverAccelerometer(double time) {
    if (!gamepadConnected_) return;
    // Stick right tips the phone's right edge down: a positive sideways reading, as far as gravity
    // allows with the phone tipped back.
    Acceleration sample;
    // With y at -0.5, x can reach sqrt(0.75), about 0.866. A centred stick gives z of about -0.866
    // and a full one about 0, so the sample keeps length 1; max stops rounding from putting a
    // negative number under the root.
    sample.x = stickX_ * std::sqrt(1.0 - kRestingY * kRestingY);
    sample.y = kRestingY;
    sample.z = -std::sqrt(std::max(0.0, 1.0 - sample.x * sample.x - sample.y * sample.y));
    sample.timestamp = time;
    Director::getInstance()->getAccelerometerDispatcher()->dispatch(sample);
}

void InputMapper::cancelAll() {
    // Cleared too, or a held key would press again at the next deliverHeldTouches.
    waiting_.clear();
    while (!active_.empty()) end(active_.back().source, true);
}

InputMapper::ActiveTouch* InputMapper::find(int source) {
    for (ActiveTouch& active : active_) {
        if (active.source == source) return &active;
    }
    return nullptr;
}

void InputMapper::begin(int source, Vec2 location, Key key) {
    auto* touch = new Touch();
    touch->begin(source, location);
    // Listed before the dispatch, so a receiver that calls cancelAll finds this touch. The entry
    // owns the reference that new created.
    active_.push_back({source, touch, key, false});
    touches()->touchesBegan({touch});
    // Looked up afresh because the dispatch may have ended the touch or made the vector
    // reallocate.
    if (ActiveTouch* active = find(source)) active->claimed = touches()->isClaimed(touch);
}

void InputMapper::end(int source, bool cancelled) {
    auto it =
        std::find_if(active_.begin(), active_.end(), [source](const ActiveTouch& a) { return a.source == source; });
    if (it == active_.end()) return;
    Touch* touch = it->touch;
    // Removed before the dispatch, so a nested end for the same source finds nothing and the touch
    // is released once.
    active_.erase(it);
    if (cancelled) {
        touches()->touchesCancelled({touch});
    } else {
        touches()->touchesEnded({touch});
    }
    touch->release();
}

}  // namespace engine
