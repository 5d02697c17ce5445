/*
 * Checks the autopilot's button choices, its landing forecast and its reading of the ground on
 * small made-up tracks. Helpers build a track from a height function, then an observation of a
 * vehicle riding or flying over it, which a test adjusts before passing it on. An observation
 * holds a bare pointer into the track's points, so the track must stay alive and unchanged as long
 * as the observation is used. Angles and spins are positive with the nose going up.
 */
#include "app/desktop/Autopilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "app/desktop/AutopilotGround.h"

namespace {

// Negative because y grows upwards; the tests negate it where they need a magnitude.
constexpr double kGravity = -28500;
constexpr double kTopSpeed = 20000;

/// A track as the level builder makes it: the start wall, then a point every 200 units of x.
std::vector<engine::Point> makeTrack(const std::function<double(double)>& height, double length = 200000) {
    std::vector<engine::Point> points = {{0, 5000}, {0, static_cast<float>(height(0))}};
    // The last point at `length` is included, so the default length gives 1000 points here plus
    // the two at x = 0.
    for (double x = 200; x <= length; x += 200)
        points.push_back({static_cast<float>(x), static_cast<float>(height(x))});
    return points;
}

const std::vector<engine::Point>& flatTrack() {
    static const std::vector<engine::Point> track = makeTrack([](double) { return 0.0; });
    return track;
}

// Up at 0.4 rad from x = 10000 on.
const std::vector<engine::Point>& climbTrack() {
    // At x = 20000, where the tests put the vehicle, the ground is 10000 * tan(0.4), about 4228,
    // high.
    static const std::vector<engine::Point> track =
        makeTrack([](double x) { return x < 10000 ? 0.0 : (x - 10000) * std::tan(0.4); });
    return track;
}

// Down at 0.5 rad from x = 10000 on.
const std::vector<engine::Point>& downhillTrack() {
    static const std::vector<engine::Point> track =
        makeTrack([](double x) { return x < 10000 ? 0.0 : -(x - 10000) * std::tan(0.5); });
    return track;
}

// A ledge ending at x = 10000 over flat ground `depth` below.
std::vector<engine::Point> ledgeTrack(double depth) {
    // The next point after the edge is at x = 10200, so the drop is a very steep ramp 200 units
    // wide, not a vertical wall.
    return makeTrack([depth](double x) { return x <= 10000 ? 0.0 : -depth; });
}

// A vehicle at top speed along the ground, with both wheels in contact one frame ago. The caller
// gives the slope, which must match the track at x: it sets the direction of travel and the pitch
// but is not read from the points. For 0.4 the velocity is about (18421, 7788).
AutopilotObservation riding(const std::vector<engine::Point>& track, double x, double slope) {
    AutopilotObservation seen;
    seen.racing = true;
    seen.track = track.data();
    seen.trackCount = track.size();
    seen.gravityY = kGravity;
    seen.x = x;
    seen.y = AutopilotGround(track.data(), track.size()).heightAt(x) + 300;
    seen.vx = kTopSpeed * std::cos(slope);
    seen.vy = kTopSpeed * std::sin(slope);
    seen.angle = slope + Autopilot::kRidingPitch;
    seen.framesSinceFrontContact = seen.framesSinceRearContact = 1;
    return seen;
}

// Starts from the riding state on level ground, so the velocity is purely horizontal, and `height`
// is added to the riding height. The contacts 30 frames back are what marks it as airborne; even a
// height of 0 counts as flying here.
AutopilotObservation flying(const std::vector<engine::Point>& track, double x, double height, double angle) {
    AutopilotObservation seen = riding(track, x, 0);
    seen.y += height;
    seen.angle = angle;
    seen.framesSinceFrontContact = seen.framesSinceRearContact = 30;
    return seen;
}

AutopilotPresses presses(bool gas, bool brake, bool forward, bool back) {
    AutopilotPresses p;
    p.gas = gas;
    p.brake = brake;
    p.forward = forward;
    p.back = back;
    return p;
}

}  // namespace

TEST(AutopilotTest, DecidesThePressesAPlayerWould) {
    // Free fall from the edge ends at sqrt(2 * 28500 * depth): about 16900 for the 5000 drop and
    // 41400 for the 30000 one. The first should only ease the gas, the second should brake.
    static const std::vector<engine::Point> highLedge = ledgeTrack(30000);
    static const std::vector<engine::Point> lowLedge = ledgeTrack(5000);
    struct Row {
        const char* situation;
        AutopilotObservation seen;
        AutopilotPresses expected;
    };
    AutopilotObservation countdown;
    countdown.waitingForStart = true;
    AutopilotObservation over;  // finished, crashed or paused: neither racing nor waiting
    AutopilotObservation noTrack = riding(flatTrack(), 5000, 0);
    // Leaves just the two points at x = 0, which is too little for a usable ground.
    noTrack.trackCount = 2;
    AutopilotObservation wheelie = riding(climbTrack(), 20000, 0.4);
    // The nose is 0.5 rad above the pitch that suits the slope and still rising, so angle and spin
    // both ask for the same lean.
    wheelie.angle += 0.5;
    wheelie.angularVelocity = 0.5;
    AutopilotObservation noseDiving = riding(flatTrack(), 5000, 0);
    noseDiving.angle -= 0.5;
    noseDiving.angularVelocity = -1;
    // Same place, height and pitch as the level flight in the table, which expects no lean; the
    // spin alone must bring the forward press.
    AutopilotObservation spinningBackOverFlat = flying(flatTrack(), 5000, 4000, Autopilot::kRidingPitch);
    spinningBackOverFlat.angularVelocity = 1.5;

    // Expected presses read gas, brake, forward, back. In the downhill row the pitch would suit
    // flat ground, but the landing falls away at 0.5 rad, so the nose is too high for it and has
    // to come down.
    const Row rows[] = {
        {"the countdown: the gas is held ready", countdown, presses(true, false, false, false)},
        {"the race is over: nothing is pressed", over, presses(false, false, false, false)},
        {"no track to read: the gas alone", noTrack, presses(true, false, false, false)},
        {"level on the flat: full gas and no lean", riding(flatTrack(), 5000, 0), presses(true, false, false, false)},
        {"a wheelie on a steep climb: lean forward", wheelie, presses(true, false, true, false)},
        {"nose diving on the ground: lean back", noseDiving, presses(true, false, false, true)},
        {"in the air nose down over a flat landing: lean back", flying(flatTrack(), 5000, 4000, -0.6),
         presses(true, false, false, true)},
        {"in the air nose up over a flat landing: lean forward", flying(flatTrack(), 5000, 4000, 0.9),
         presses(true, false, true, false)},
        {"in the air level over a flat landing: no lean", flying(flatTrack(), 5000, 4000, Autopilot::kRidingPitch),
         presses(true, false, false, false)},
        {"in the air level, spinning back over a flat landing: lean forward", spinningBackOverFlat,
         presses(true, false, true, false)},
        {"in the air level over a landing on a downhill: lean forward to meet it",
         flying(downhillTrack(), 10200, 1500, Autopilot::kRidingPitch), presses(true, false, true, false)},
        {"at the edge of a drop a little too deep: the gas eased", riding(lowLedge, 9900, 0),
         presses(false, false, false, false)},
        {"at the edge of a drop far too deep: the brake", riding(highLedge, 9900, 0),
         presses(false, true, false, false)},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the trace names
    // the row that failed.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.situation);
        const AutopilotPresses got = Autopilot::decide(row.seen);
        EXPECT_EQ(got.gas, row.expected.gas);
        EXPECT_EQ(got.brake, row.expected.brake);
        EXPECT_EQ(got.forward, row.expected.forward);
        EXPECT_EQ(got.back, row.expected.back);
    }
}

TEST(AutopilotTest, NeverPressesBothPedalsOrBothLeans) {
    // The steps are exact in binary, so both loops reach their end values: 25 angles, 9 spins and
    // 3 heights make 675 cases. Many are attitudes no table row covers, such as nearly upside
    // down.
    for (double angle = -3; angle <= 3; angle += 0.25) {
        for (double spin = -2; spin <= 2; spin += 0.5) {
            for (double height : {0.0, 500.0, 5000.0}) {
                AutopilotObservation seen = flying(flatTrack(), 5000, height, angle);
                seen.angularVelocity = spin;
                const AutopilotPresses got = Autopilot::decide(seen);
                SCOPED_TRACE(testing::Message() << "angle " << angle << " spin " << spin << " height " << height);
                EXPECT_FALSE(got.gas && got.brake);
                EXPECT_FALSE(got.forward && got.back);
            }
        }
    }
}

TEST(AutopilotTest, ChoosesTheLeanButtonForTheVehiclesSmoothedLean) {
    // A wanted lean runs from 0, full back, through 0.5, upright, to 1, full forward, while the
    // current value can lie beyond that range. The button is 1 for forward, -1 for back and 0 for
    // none. The two rows from 1.2 differ only in the wanted lean, so the answer cannot depend on
    // the current value alone.
    const struct {
        double wanted;
        float leanValue;
        int button;
    } rows[] = {
        {0.5, 0.5f, 0},   // upright and wanting upright
        {1.0, 0.5f, 1},   // full forward from upright
        {0.0, 0.5f, -1},  // full back from upright
        {0.5, 1.2f, -1},  // released from full forward, it would still lean on: the back button catches it
        {1.0, 1.2f, 0},   // past full forward already: it stays there a frame without a press
        {0.55, 0.5f, 0},  // a button would overshoot a small lean by more than it gains
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "wanted " << row.wanted << " from " << row.leanValue);
        EXPECT_EQ(Autopilot::leanButtonFor(row.wanted, row.leanValue, 0.5f), row.button);
    }
}

TEST(AutopilotTest, PredictsTheTouchdownOfAFreeFall) {
    const std::vector<engine::Point>& track = flatTrack();
    const AutopilotGround ground(track.data(), track.size());
    AutopilotObservation seen = flying(track, 5000, 0, 0);
    // Replaces the height set by the helper: the fall starts at y = 5000 with no vertical speed,
    // over ground at 0.
    seen.y = 5000;
    seen.vx = 10000;
    seen.vy = 0;
    const AutopilotLanding landing = Autopilot::predictLanding(seen, ground);
    const double fall = std::sqrt(2 * (5000 - Autopilot::kRideHeight) / -kGravity);
    EXPECT_NEAR(landing.time, fall, 0.02);
    // Position and impact are checked against the predicted time, not the exact one. An allowed
    // time error of 0.02 would already move x by 200 units, far beyond the tolerance of 1.
    EXPECT_NEAR(landing.x, 5000 + 10000 * landing.time, 1);
    EXPECT_NEAR(landing.slopeAngle, 0, 1e-9);
    EXPECT_NEAR(landing.impactSpeed, -kGravity * landing.time, 1);
}

TEST(AutopilotTest, AFlightMeetsANarrowRidgeInItsWay) {
    // Flat, but for a ridge 400 units wide and 4000 high at x = 9000.
    const std::vector<engine::Point> track = makeTrack([](double x) { return x >= 9000 && x <= 9400 ? 4000.0 : 0.0; });
    const AutopilotGround ground(track.data(), track.size());
    AutopilotObservation seen = flying(track, 5000, 0, 0);
    // Just above the ridge, but not for long: x = 9000 is reached at time 0.2, after a fall of
    // 570, so y is 3730 and below the 4000 crest. Without the ridge the flight would last until
    // about 0.55 and end near x = 16000.
    seen.y = 4300;
    seen.vx = kTopSpeed;
    seen.vy = 0;
    const AutopilotLanding landing = Autopilot::predictLanding(seen, ground);
    EXPECT_GT(landing.x, 8000);
    EXPECT_LT(landing.x, 9400) << "it hits the ridge, not the flat far below behind it";
    EXPECT_LT(landing.time, 0.25);
    // Falling alone gives only about 5700 by then, so passing 10000 shows that the forward speed
    // counts against a steep face.
    EXPECT_GT(landing.impactSpeed, kTopSpeed / 2) << "head on into the ridge's face";
}

TEST(AutopilotTest, ARollingVehicleIsAlreadyDown) {
    const std::vector<engine::Point>& track = climbTrack();
    const AutopilotLanding landing =
        Autopilot::predictLanding(riding(track, 20000, 0.4), AutopilotGround(track.data(), track.size()));
    EXPECT_EQ(landing.time, 0);
    EXPECT_NEAR(landing.slopeAngle, 0.4, 1e-3);
    // The velocity runs along the slope, so almost none of the 20000 points into the ground,
    // although its vertical part is about 7788.
    EXPECT_LT(landing.impactSpeed, 1000);
}

TEST(AutopilotGroundTest, ReadsHeightsSlopesAndTheGroundOverAGap) {
    // The wall, a flat stretch, then a V-shaped gap from x = 200 to 600 with its bottom at -900,
    // and a rise to 100.
    const std::vector<engine::Point> track = {{0, 5000}, {0, -100}, {200, -100}, {400, -900}, {600, -100}, {800, 100}};
    const AutopilotGround ground(track.data(), track.size());
    ASSERT_TRUE(ground.isUsable());
    EXPECT_FLOAT_EQ(ground.heightAt(-50), -100) << "left of the track: its first height, not the wall's top";
    EXPECT_FLOAT_EQ(ground.heightAt(300), -500);
    EXPECT_FLOAT_EQ(ground.heightAt(700), 0);
    EXPECT_FLOAT_EQ(ground.heightAt(5000), 100) << "right of the track: its last height";
    // The expected angle comes from the heights 100 units either side of 300: from -100 at x = 200
    // down to -900 at x = 400.
    EXPECT_NEAR(ground.slopeAngleAt(300, 100, 100), std::atan2(-800, 200), 1e-9);
    EXPECT_FLOAT_EQ(ground.highestBetween(300, 500), -500) << "the ends of the span, inside the gap";
    // The highest ground is at the far end, where x = 700 lies halfway between -100 and 100; the
    // point at 600 is lower.
    EXPECT_FLOAT_EQ(ground.highestBetween(300, 700), 0);
    EXPECT_FLOAT_EQ(ground.highestBetween(150, 450), -100) << "a rim point inside the span";
    EXPECT_FALSE(AutopilotGround(track.data(), 2).isUsable());
    EXPECT_FALSE(AutopilotGround(nullptr, 0).isUsable());
    // Without points there is no first or last height to fall back on, and the answer is 0.
    EXPECT_EQ(AutopilotGround(nullptr, 0).heightAt(10), 0);
}
