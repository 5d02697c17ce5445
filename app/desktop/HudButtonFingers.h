#pragma once

namespace engine {
class Touch;
}

/// One finger for each of the HUD's four control buttons, pressing as a player's thumb does: it
/// goes down as a touch at the centre of its button's rectangle, lifts when released, and reports
/// a move every frame it is held (a finger on glass is never quite still). The input scripts and
/// the autopilot press the buttons through it, so the whole touch path runs.
class HudButtonFingers {
public:
    /// The buttons, in the order of InputEvent::Control's first four.
    enum Button { kGas = 0, kBrake = 1, kForward = 2, kBack = 3, kButtonCount = 4 };

    HudButtonFingers();
    ~HudButtonFingers();
    HudButtonFingers(const HudButtonFingers&) = delete;
    HudButtonFingers& operator=(const HudButtonFingers&) = delete;

    /// Each held finger reports a move (call once a frame, before the frame's presses).
    void moveHeld();
    /// Puts the button's finger down or lifts it; pressing a held or lifting a free one does
    /// nothing, and with no HUD on screen a press logs one line and is dropped.
    void press(Button button, bool down);
    bool isHeld(Button button) const { return held_[button]; }

private:
    engine::Touch* touches_[kButtonCount] = {nullptr, nullptr, nullptr, nullptr};
    bool held_[kButtonCount] = {false, false, false, false};
};
