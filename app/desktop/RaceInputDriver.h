#pragma once

#include <vector>

#include "app/desktop/HudButtonFingers.h"
#include "app/desktop/InputScript.h"
#include "app/desktop/RaceInput.h"

namespace engine {
class Touch;
}

/// Plays a recorded player into the game the way a phone would: each control goes down as a touch
/// at the centre of the HUD's button, tilt arrives as an accelerometer sample, a tap is a touch that
/// goes down and up at its point, a scripted touch goes down, moves and lifts as one finger, the back
/// key goes to the keypad dispatcher. So the headless race
/// runs the whole input path, from the touch dispatcher to the vehicle.
class RaceInputDriver : public RaceInput {
public:
    explicit RaceInputDriver(std::vector<InputEvent> events);
    ~RaceInputDriver() override;
    RaceInputDriver(const RaceInputDriver&) = delete;
    RaceInputDriver& operator=(const RaceInputDriver&) = delete;

    /// Delivers every event of `frame` (call before the frame runs).
    void deliverFrame(unsigned frame) override;

private:
    void tap(double x, double y);
    void touch(const InputEvent& event);

    std::vector<InputEvent> events_;
    size_t next_ = 0;
    HudButtonFingers buttons_;
    engine::Touch* tapTouch_ = nullptr;
    engine::Touch* dragTouch_ = nullptr;
    bool dragging_ = false;
};
