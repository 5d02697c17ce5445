#pragma once

/// Whatever plays the player in a run without a player at the keys: an input script or the
/// autopilot. Called once before each frame runs.
class RaceInput {
public:
    virtual ~RaceInput() = default;
    /// Delivers this frame's touches (frames count from 0, the first frame the game runs).
    virtual void deliverFrame(unsigned frame) = 0;
};
