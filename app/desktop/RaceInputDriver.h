#pragma once

#include <vector>

#include "app/desktop/DesktopControls.h"
#include "app/desktop/HudButtonFingers.h"
#include "app/desktop/InputScript.h"
#include "app/desktop/RaceInput.h"
#include "engine/platform/InputMapper.h"

namespace engine {
class Touch;
}

/// Plays a recorded player into the game the way a phone would: each control goes down as a touch
/// at the centre of the HUD's button, tilt arrives as an accelerometer sample, a tap is a touch that
/// goes down and up at its point, a scripted touch goes down, moves and lifts as one finger, the back
/// key goes to the keypad dispatcher, and a key goes through the window's own key mapping. So the
/// headless race runs the whole input path, from the touch dispatcher to the vehicle. A control
/// pressed before the race is on screen (frame 0, or on a menu) is held until it is, and one held
/// while the race is restarted presses on the new race, as a key held down in the window does.
class RaceInputDriver : public RaceInput {
public:
    /// `hud` finds the HUD the controls press on (the race on screen, unless a test says otherwise).
    explicit RaceInputDriver(std::vector<InputEvent> events,
                             DesktopControls::HudFinder hud = DesktopControls::runningRaceHud);
    ~RaceInputDriver() override;
    RaceInputDriver(const RaceInputDriver&) = delete;
    RaceInputDriver& operator=(const RaceInputDriver&) = delete;

    /// Delivers every event of `frame` (call before the frame runs).
    void deliverFrame(unsigned frame) override;

    /// The control is down and has reached the HUD as a touch.
    bool isTouching(InputEvent::Control control) const;
    /// The control is down and waits for a HUD to press on.
    bool isWaiting(InputEvent::Control control) const;
    /// The keyboard the key lines type on.
    engine::InputMapper& getKeys() { return keys_; }

private:
    void tap(double x, double y);
    void touch(const InputEvent& event);

    std::vector<InputEvent> events_;
    HudButtonFingers buttons_;
    engine::InputMapper keys_;
    size_t next_ = 0;
    engine::Touch* tapTouch_ = nullptr;
    engine::Touch* dragTouch_ = nullptr;
    bool dragging_ = false;
};
