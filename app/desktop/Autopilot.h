#pragma once

#include <cstddef>

#include "engine/base/Geometry.h"

class AutopilotGround;

/// What the autopilot sees of a race on one frame: the rider's situation, the vehicle's chassis and
/// wheel contacts, and the track. Plain values, so a decision can be made (and tested) without a race.
struct AutopilotObservation {
    /// The race is on and the rider still rides: the countdown is over, neither a finish nor a
    /// crash has ended it, and the game is not paused.
    bool racing = false;
    /// The countdown is running: the gas is held ready, as a player's thumb is.
    bool waitingForStart = false;

    /// The chassis's centre and velocity in world units (per second); y grows upwards.
    double x = 0, y = 0, vx = 0, vy = 0;
    /// The chassis's angle in radians, counter-clockwise, not wrapped; angular velocity in rad/s.
    double angle = 0, angularVelocity = 0;
    /// Frames since each wheel last touched the track: 1 when it touched during the last frame.
    int framesSinceFrontContact = 0, framesSinceRearContact = 0;
    /// The vehicle's smoothed balance input (0.5 is upright, 1 full forward, 0 full back; it runs a
    /// little past both ends) and the HUD's tilt sensitivity, which scales what a lean button does.
    float leanValue = 0.5f;
    float tiltSensitivity = 0.5f;
    /// The physics space's gravity along y, in units/s² (negative: down).
    double gravityY = -28500;

    /// The level's track polyline (start wall first); not owned.
    const engine::Point* track = nullptr;
    size_t trackCount = 0;
};

/// The four HUD buttons the autopilot holds down this frame.
struct AutopilotPresses {
    bool gas = false;
    bool brake = false;
    bool forward = false;
    bool back = false;

    bool operator==(const AutopilotPresses& other) const {
        return gas == other.gas && brake == other.brake && forward == other.forward && back == other.back;
    }
};

/// Where the chassis, flying freely from where it is, comes down on the track.
struct AutopilotLanding {
    /// Physics seconds until the touchdown (0: it is on the ground or about to be).
    double time = 0;
    double x = 0;
    /// The ground's angle there (radians, counter-clockwise), over the vehicle's length.
    double slopeAngle = 0;
    /// How fast the vehicle then moves into the ground, across the slope (units/s, 0 or more).
    double impactSpeed = 0;
};

/// Drives like a good player, from what it sees alone, so it finishes tracks it has never seen:
/// full gas, the chassis kept at its riding pitch to the ground beneath it (on a steep climb that
/// is a lean forward against the wheelie), in the air turned so it lands level with the slope where
/// it will land, and the gas eased before a drop it would fly too far over.
class Autopilot {
public:
    /// The chassis's nose-up pitch over level ground while riding at speed: the skis hang lower
    /// than the tracks, so "level" is a little nose up.
    static constexpr double kRidingPitch = 0.12;
    /// Height of the chassis's centre over the ground while its wheels touch it.
    static constexpr double kRideHeight = 330;
    /// Impact speed across the slope above which a landing is hard enough to throw the vehicle:
    /// before such a flight the gas is eased, and well above it the brake goes on.
    static constexpr double kHardLandingSpeed = 14000;
    static constexpr double kBrakingLandingSpeed = 20000;

    /// The presses for this frame: a pure function of the observation.
    static AutopilotPresses decide(const AutopilotObservation& seen);

    /// The chassis's free flight from its state in `seen` until it comes down on `ground`
    /// (looking at most a few seconds ahead).
    static AutopilotLanding predictLanding(const AutopilotObservation& seen, const AutopilotGround& ground);

    /// The angle the chassis should have now: its riding pitch over the ground under it, or in the
    /// air over the slope where it will land.
    static double targetAngle(const AutopilotObservation& seen, const AutopilotGround& ground, bool onGround,
                              const AutopilotLanding& landing);

    /// Which balance button (+1 forward, -1 back, 0 none) moves the vehicle's smoothed lean
    /// closest to `wantedLean` (0 full back, 0.5 upright, 1 full forward) on the next frame.
    static int leanButtonFor(double wantedLean, float leanValue, float tiltSensitivity);
};
