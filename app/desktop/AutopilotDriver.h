#pragma once

#include "app/desktop/Autopilot.h"
#include "app/desktop/HudButtonFingers.h"
#include "app/desktop/RaceInput.h"

class HudLayer;

/// Lets the autopilot ride the race on screen: each frame it reads the race (the HUD's state, the
/// player vehicle's chassis and contacts, the level's track) into an observation, asks the
/// autopilot for the presses and holds or lifts the HUD buttons' fingers to match. Outside a race
/// it presses nothing, so the menus stay the player's.
class AutopilotDriver : public RaceInput {
public:
    void deliverFrame(unsigned frame) override;

    /// What the autopilot sees of the running race now; `racing` and `waitingForStart` false when
    /// no race is on screen.
    static AutopilotObservation observeRace();

private:
    HudButtonFingers fingers_;
    bool tiltNoted_ = false;
};
