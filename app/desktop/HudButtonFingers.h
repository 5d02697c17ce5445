#pragma once

#include "app/desktop/DesktopControls.h"

namespace engine {
class Touch;
}

/// One finger for each of the HUD's four control buttons, pressing as a player's thumb does: it
/// goes down as a touch at the centre of its button's rectangle, lifts when released, and reports
/// a move every frame it is held (a finger on glass is never quite still). The input scripts and
/// the autopilot press the buttons through it, so the whole touch path runs. A button pressed
/// before there is a race on screen (frame 0, or on a menu) waits and goes down once there is, and
/// one held while its race is replaced (restarted) presses again on the new race, as a key held
/// down in the window does.
class HudButtonFingers {
public:
    /// The buttons, in the order of InputEvent::Control's first four.
    enum Button { kGas = 0, kBrake = 1, kForward = 2, kBack = 3, kButtonCount = 4 };

    /// `hud` finds the HUD the fingers press on (the race on screen, unless a test says otherwise).
    explicit HudButtonFingers(DesktopControls::HudFinder hud = DesktopControls::runningRaceHud);
    ~HudButtonFingers();
    HudButtonFingers(const HudButtonFingers&) = delete;
    HudButtonFingers& operator=(const HudButtonFingers&) = delete;

    /// Puts waiting fingers down on a race that is now there and has each held finger report a
    /// move (call once a frame, before the frame's presses).
    void update();
    /// Puts the button's finger down (or has it wait for a HUD) or lifts it; pressing a held or
    /// lifting a free one does nothing.
    void press(Button button, bool down);
    /// The button is down and has reached the HUD as a touch.
    bool isHeld(Button button) const { return held_[button]; }
    /// The button is down and waits for a HUD to press on.
    bool isWaiting(Button button) const { return waiting_[button]; }

private:
    void putDown(Button button, HudLayer* hud);

    DesktopControls::HudFinder hud_;
    engine::Touch* touches_[kButtonCount] = {nullptr, nullptr, nullptr, nullptr};
    bool held_[kButtonCount] = {false, false, false, false};
    bool waiting_[kButtonCount] = {false, false, false, false};
    /// The HUD took the finger's touch when it went down.
    bool claimed_[kButtonCount] = {false, false, false, false};
};
