#include "app/desktop/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/AutopilotGround.h"

namespace {

// A wheel that touched the track within this many frames holds the vehicle on the ground.
constexpr int kContactFrames = 2;
// The flight is followed in steps of one frame's physics time, and no further than this.
constexpr double kFlightStep = 1.1 / 60.0;
constexpr double kLongestFlight = 6.0;
// Frames of flight looked over at once while the ground is far below.
constexpr int kFlightStride = 8;
// Flights shorter than this are the bumps of riding on the ground.
constexpr double kShortestFlight = 0.1;
// The vehicle's length over the ground, behind and ahead of the chassis's centre (tracks to skis).
constexpr double kLengthBehind = 400;
constexpr double kLengthAhead = 500;
// The chassis may spin at 2 rad/s; the autopilot asks for a little less so the limit never bites.
constexpr double kMostSpin = 1.8;
// How fast an angle error is turned away: on the ground briskly, in the air at least fast enough
// to be done before the touchdown.
constexpr double kGroundTurnRate = 4.0;
constexpr double kAirTurnRate = 3.0;
// Lean (of the 0..1 range) given per rad/s of spin still to be gained or lost.
constexpr double kLeanPerSpin = 0.35;
// On the ground a pitch error this small is left to the suspension.
constexpr double kGroundPitchSlack = 0.08;
// The share of a new balance input the vehicle's lean takes on each frame.
constexpr double kLeanSmoothing = 0.2;
constexpr double kPi = 3.14159265358979323846;

double wrapAngle(double angle) { return std::remainder(angle, 2 * kPi); }

double clampLean(double lean) { return std::clamp(lean, 0.0, 1.0); }

}  // namespace

AutopilotLanding Autopilot::predictLanding(const AutopilotObservation& seen, const AutopilotGround& ground) {
    AutopilotLanding landing;
    landing.x = seen.x;
    landing.slopeAngle = ground.slopeAngleAt(seen.x, kLengthBehind, kLengthAhead);
    auto xAt = [&](int step) { return seen.x + seen.vx * step * kFlightStep; };
    auto yAt = [&](int step) {
        const double t = step * kFlightStep;
        return seen.y + seen.vy * t + 0.5 * seen.gravityY * t * t;
    };
    // Long strides first, one frame at a time only where the ground may be within reach: a falling
    // path is never lower between two instants than at both, so a stride that stays above the
    // highest ground under it holds no touchdown. (Under a gravity that pulls up, frame by frame.)
    const int stride = seen.gravityY <= 0 ? kFlightStride : 1;
    const int lastStep = static_cast<int>(kLongestFlight / kFlightStep);
    for (int from = 0; from < lastStep; from += stride) {
        const int to = std::min(from + stride, lastStep);
        const double lowest = std::min(yAt(from), yAt(to));
        const double left = std::min(xAt(from), xAt(to)), right = std::max(xAt(from), xAt(to));
        if (lowest - ground.highestBetween(left, right + kLengthAhead) > kRideHeight) continue;
        for (int step = from + 1; step <= to; ++step) {
            const double x = xAt(step);
            if (yAt(step) - ground.highestBetween(x, x + kLengthAhead) > kRideHeight) continue;
            // Coming down: lower than its ride height and moving towards the ground across the slope.
            const double slope = ground.slopeAngleAt(x, kLengthBehind, kLengthAhead);
            const double vy = seen.vy + seen.gravityY * step * kFlightStep;
            const double intoGround = -seen.vx * std::sin(slope) + vy * std::cos(slope);
            if (intoGround >= 0) continue;
            landing.time = step == 1 ? 0 : step * kFlightStep;
            landing.x = x;
            landing.slopeAngle = slope;
            landing.impactSpeed = -intoGround;
            return landing;
        }
    }
    // Nothing below within reach (past the end of the track): keep the present ground's slope.
    landing.time = kLongestFlight;
    return landing;
}

double Autopilot::targetAngle(const AutopilotObservation& seen, const AutopilotGround& ground, bool onGround,
                              const AutopilotLanding& landing) {
    const double slope = onGround ? ground.slopeAngleAt(seen.x, kLengthBehind, kLengthAhead) : landing.slopeAngle;
    return slope + kRidingPitch;
}

int Autopilot::leanButtonFor(double wantedLean, float leanValue, float tiltSensitivity) {
    int best = 0;
    double bestError = 0;
    // Upright first: on a tie no button is pressed.
    for (int button : {0, 1, -1}) {
        const double balance = button * (tiltSensitivity + 0.2) + 0.5;
        const double next = kLeanSmoothing * balance + (1 - kLeanSmoothing) * leanValue;
        const double error = std::fabs(clampLean(next) - clampLean(wantedLean));
        if (button == 0 || error < bestError - 1e-9) {
            best = button;
            bestError = error;
        }
    }
    return best;
}

AutopilotPresses Autopilot::decide(const AutopilotObservation& seen) {
    AutopilotPresses presses;
    if (!seen.racing) {
        presses.gas = seen.waitingForStart;
        return presses;
    }
    presses.gas = true;
    const AutopilotGround ground(seen.track, seen.trackCount);
    if (!ground.isUsable()) return presses;

    const AutopilotLanding landing = predictLanding(seen, ground);
    // About to fly (off a lip, over a crevasse) counts as flying already: the turn for the
    // landing starts while the wheels still touch.
    const bool touching = std::min(seen.framesSinceFrontContact, seen.framesSinceRearContact) <= kContactFrames;
    const bool onGround = touching && landing.time < kShortestFlight;
    const double error = wrapAngle(targetAngle(seen, ground, onGround, landing) - seen.angle);

    double turnRate = kGroundTurnRate;
    if (!onGround) turnRate = std::max(kAirTurnRate, 1.0 / std::max(landing.time, kFlightStep));
    const double wantedSpin = std::clamp(turnRate * error, -kMostSpin, kMostSpin);
    // Leaning forward turns the nose down (clockwise), so more spin wants less lean.
    double wantedLean = 0.5 - kLeanPerSpin * (wantedSpin - seen.angularVelocity);
    if (onGround && std::fabs(error) < kGroundPitchSlack) wantedLean = 0.5;
    const int button = leanButtonFor(wantedLean, seen.leanValue, seen.tiltSensitivity);
    presses.forward = button > 0;
    presses.back = button < 0;

    // A flight that would come down this hard is not started at full speed.
    if (touching && landing.time > 0) {
        if (landing.impactSpeed > kBrakingLandingSpeed) {
            presses.gas = false;
            presses.brake = true;
        } else if (landing.impactSpeed > kHardLandingSpeed) {
            presses.gas = false;
        }
    }
    return presses;
}
