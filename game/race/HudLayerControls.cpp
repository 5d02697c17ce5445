// The HUD as the player's input device: the options, the four touch areas, the touch overrides of
// the race state and the tilt filter.
#include <algorithm>
#include <cmath>

#include "engine/action/IntervalActions.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/Sprite.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/race/HudLayer.h"

namespace {

constexpr float kTiltHintFadeSeconds = 0.35f;
// The filter keeps 1 - 0.85 of the previous value, worked out in single precision (0.14999998):
// a device's readings are filtered exactly as they always were.
constexpr float kNewSampleWeight = 0.85f;
constexpr float kPreviousSampleWeight = 1.0f - kNewSampleWeight;

}  // namespace

void HudLayer::readOptions() {
    engine::Dictionary* options = CorvaneGameUtility::createCCDictionaryWithContentsOfFile(kOptionsFileName);
    if (!options) {
        tiltSensitivity = kDefaultTiltSensitivity;
        touchBalanceEnabled = kDefaultTouchBalanceEnabled;
        return;
    }
    // The sensitivity scales the vehicle's balance torque: a value that is not a number between 0
    // and 1 (a damaged file) must never reach the physics.
    if (!options->objectForKey(kOptionsTiltSensitivity)) {
        engine::log("HudLayer: \"%s\" has no %s; using %.2f", kOptionsFileName, kOptionsTiltSensitivity,
                    kDefaultTiltSensitivity);
        tiltSensitivity = kDefaultTiltSensitivity;
    } else {
        const float sensitivity = options->valueForKey(kOptionsTiltSensitivity)->floatValue();
        if (!std::isfinite(sensitivity)) {
            engine::log("HudLayer: %s in \"%s\" is not a number; using %.2f", kOptionsTiltSensitivity, kOptionsFileName,
                        kDefaultTiltSensitivity);
            tiltSensitivity = kDefaultTiltSensitivity;
        } else {
            tiltSensitivity = std::clamp(sensitivity, 0.0f, 1.0f);
        }
    }
    touchBalanceEnabled = options->objectForKey(kTouchControlEnabled)
                              ? options->valueForKey(kTouchControlEnabled)->intValue()
                              : kDefaultTouchBalanceEnabled;
}

void HudLayer::updateUserControls() {
    readOptions();
    const bool touchMode = touchBalanceEnabled != 0;
    if (leanForwardButtonSprite) leanForwardButtonSprite->setVisible(touchMode);
    if (leanBackButtonSprite) leanBackButtonSprite->setVisible(touchMode);

    layOutControlAreas();
    if (touchMode) {
        setAccelerometerEnabled(false);
        setBalanceControlsToTilt(false);
    } else {
        setBalanceControlsToTilt(true);
        setAccelerometerEnabled(true);
    }
}

float HudLayer::controlButtonSizeFor(const engine::Size& visible) {
    // A window narrower than four buttons (taller than wide, on a desktop) would make the pedals and
    // the balance buttons overlap; there the four share the width. Any landscape screen keeps
    // min(0.2 x H, 200).
    return static_cast<float>(std::min({0.2 * visible.height, 200.0, visible.width / 4.0}));
}

void HudLayer::layOutControlAreas() {
    const float width = visibleSize.width;
    const float b = controlButtonSizeFor(visibleSize);
    controlButtonSize = b;
    brakeRect = engine::Rect(visibleOrigin.x, b, b, b);
    gasRect = engine::Rect(visibleOrigin.x + b, 0, b, b);
    // In tilt mode the lean areas keep whatever they were: nothing looks at them then.
    if (touchBalanceEnabled) {
        leanForwardRect = engine::Rect(width - b, b, b, b);
        leanBackRect = engine::Rect(width - 2 * b, 0, b, b);
    }
}

void HudLayer::setBalanceControlsToTilt(bool tilt) {
    isTiltHintShowing = true;
    if (gasButtonSprite) gasButtonSprite->setVisible(true);
    if (brakeButtonSprite) brakeButtonSprite->setVisible(true);
    if (tiltHintSprite) tiltHintSprite->setVisible(tilt);
}

void HudLayer::fadeOutTouchControls() {
    if (tiltHintSprite) tiltHintSprite->runAction(engine::FadeOut::create(kTiltHintFadeSeconds));
}

void HudLayer::didAccelerate(const engine::Acceleration& acceleration) {
    const float ax = static_cast<float>(acceleration.x);
    const float ay = static_cast<float>(acceleration.y);
    const float az = static_cast<float>(acceleration.z);
    // A sensor fault must not poison the filter for the rest of the race.
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(az)) return;
    float x = kNewSampleWeight * ax + kPreviousSampleWeight * balanceInput;
    filteredAccelerationY = kNewSampleWeight * ay + kPreviousSampleWeight * filteredAccelerationY;
    filteredAccelerationZ = kNewSampleWeight * az + kPreviousSampleWeight * filteredAccelerationZ;
    // Held the other way up, the same sideways tilt means the opposite lean.
    if (filteredAccelerationY > 0) x = -x;
    balanceInput = x;
}

bool HudLayer::isInLeanArea(const engine::Vec2& location) const {
    return leanForwardRect.containsPoint(location) || leanBackRect.containsPoint(location);
}

void HudLayer::applyRaceStateOverride() {
    if (isRaceFinished || !isRaceStarted) {
        isGasPressed = false;
        isBrakePressed = true;
    } else if (isPlayerCrashed) {
        isGasPressed = false;
        isBrakePressed = false;
    }
}

void HudLayer::pressPedal(Pedal pedal, int touchId) {
    isGasPressed = pedal == Pedal::Gas;
    isBrakePressed = pedal == Pedal::Brake;
    pedalUnderFinger[touchId] = pedal;
}

void HudLayer::showHeldButtons() {
    auto held = [this](const engine::Rect& rect) {
        for (const auto& finger : fingerLocations) {
            if (rect.containsPoint(finger.second)) return true;
        }
        return false;
    };
    const struct {
        engine::Sprite* sprite;
        bool held;
    } buttons[] = {
        {gasButtonSprite.get(), held(gasRect)},
        {brakeButtonSprite.get(), held(brakeRect)},
        {leanForwardButtonSprite.get(), touchBalanceEnabled && held(leanForwardRect)},
        {leanBackButtonSprite.get(), touchBalanceEnabled && held(leanBackRect)},
    };
    for (const auto& button : buttons) {
        if (button.sprite) button.sprite->setOpacity(button.held ? kHeldControlOpacity : kControlOpacity);
    }
}

bool HudLayer::onTouchBegan(engine::Touch* touch) {
    const engine::Vec2 location = touch->getLocation();
    fingerLocations[touch->getId()] = location;
    pedalUnderFinger.erase(touch->getId());
    if (gasRect.containsPoint(location)) {
        pressPedal(Pedal::Gas, touch->getId());
    } else if (brakeRect.containsPoint(location)) {
        pressPedal(Pedal::Brake, touch->getId());
    }
    if (touchBalanceEnabled) {
        if (leanForwardRect.containsPoint(location)) {
            balanceInput = 1;
            balanceFinger = touch->getId();
        } else if (leanBackRect.containsPoint(location)) {
            balanceInput = -1;
            balanceFinger = touch->getId();
        }
    }
    applyRaceStateOverride();
    if (isTiltHintShowing) {
        isTiltHintShowing = false;
        fadeOutTouchControls();
    }
    showHeldButtons();
    return true;
}

void HudLayer::onTouchMoved(engine::Touch* touch) {
    const engine::Vec2 location = touch->getLocation();
    const engine::Vec2 start = touch->getStartLocation();
    fingerLocations[touch->getId()] = location;
    bool onPedal = false;
    if (gasRect.containsPoint(location)) {
        pressPedal(Pedal::Gas, touch->getId());
        onPedal = true;
    } else if (brakeRect.containsPoint(location)) {
        pressPedal(Pedal::Brake, touch->getId());
        onPedal = true;
    }
    // A finger that slid from a balance button onto a pedal lets go of the balance.
    if (onPedal && touchBalanceEnabled && isInLeanArea(start)) balanceInput = 0;

    if (touchBalanceEnabled) {
        bool onLean = false;
        if (leanForwardRect.containsPoint(location)) {
            balanceInput = 1;
            balanceFinger = touch->getId();
            onLean = true;
        } else if (leanBackRect.containsPoint(location)) {
            balanceInput = -1;
            balanceFinger = touch->getId();
            onLean = true;
        }
        // ... and one that slid from a pedal onto a balance button lets go of the pedal.
        if (onLean) {
            if (brakeRect.containsPoint(start)) {
                isBrakePressed = false;
            } else if (gasRect.containsPoint(start)) {
                isGasPressed = false;
            }
        }
    }
    applyRaceStateOverride();
    showHeldButtons();
}

void HudLayer::onTouchEnded(engine::Touch* touch) {
    const engine::Vec2 location = touch->getLocation();
    const engine::Vec2 start = touch->getStartLocation();
    fingerLocations.erase(touch->getId());
    // The start counts too: a finger that went down on the gas and lifted elsewhere releases it.
    if (gasRect.containsPoint(location) || gasRect.containsPoint(start)) isGasPressed = false;
    if (brakeRect.containsPoint(location) || brakeRect.containsPoint(start)) isBrakePressed = false;
    // So does one that slid onto a pedal and off it again: no pedal stays held with no finger on it.
    const auto pressed = pedalUnderFinger.find(touch->getId());
    if (pressed != pedalUnderFinger.end()) {
        if (pressed->second == Pedal::Gas) isGasPressed = false;
        if (pressed->second == Pedal::Brake) isBrakePressed = false;
        pedalUnderFinger.erase(pressed);
    }
    if (touchBalanceEnabled) {
        if (leanForwardRect.containsPoint(location) || leanForwardRect.containsPoint(start)) balanceInput = 0;
        if (leanBackRect.containsPoint(location) || leanBackRect.containsPoint(start)) balanceInput = 0;
        // The finger that set the balance lets go of it wherever it lifts, even where the buttons
        // have moved away from under it (the window changed size while it was held).
        if (touch->getId() == balanceFinger) balanceInput = 0;
    }
    if (touch->getId() == balanceFinger) balanceFinger = -1;
    applyRaceStateOverride();
    showHeldButtons();
}

void HudLayer::onTouchCancelled(engine::Touch* touch) { onTouchEnded(touch); }
