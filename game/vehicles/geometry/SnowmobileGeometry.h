#pragma once

// The snowmobile's build: where its bodies start, the circles they collide with, the grooves and
// springs the wheels hang from, and where its sprites sit on them. The race builds its physics from
// these numbers and the asset generator's vehicle preview draws the same ones, so the two cannot
// disagree. This folder holds nothing else: the generator sees it and no other part of the game.
//
// Positions and lengths are in points, the physics' world units, with y up; angles are in degrees,
// clockwise, as sprites take them.

namespace snowmobile {

/// A position or an offset, in points.
struct Point {
    double x;
    double y;
};

// --- Chassis -------------------------------------------------------------------------------------

/// In the physics' mass units.
constexpr double kChassisMass = 50;
/// The chassis box, centred on the chassis body, in points.
constexpr double kChassisWidth = 240;
constexpr double kChassisHeight = 180;
/// The chassis turns four times as sluggishly as a plain box of its size.
constexpr double kChassisMomentFactor = 4;
/// Where the chassis body starts, from the point the vehicle is placed at, in points.
constexpr Point kChassisStart = {0, 300};

/// What the game makes of a shape's contacts.
enum class Contact { Chassis, Top, FrontWheel, RearWheel };

/// A circle fixed on the chassis.
struct ChassisCircle {
    Point centre;     ///< in the chassis body's frame, in points
    double radius;    ///< points
    double friction;  ///< coefficient
    Contact contact;
};

/// Elasticity of every chassis shape: nothing on it bounces.
constexpr double kChassisElasticity = 0;
/// The chassis circles, in the order the space receives them.
constexpr ChassisCircle kChassisCircles[] = {
    // The top circle stands for the rider's head and back: touching the track with it is a crash.
    {{0, 260}, 240, 0.5, Contact::Top},
    // Seat.
    {{0, 60}, 60, 0.5, Contact::Chassis},
    // Belly.
    {{90, 0}, 90, 0, Contact::Chassis},
    {{-90, 0}, 90, 0, Contact::Chassis},
    // Bumpers, front and rear.
    {{360, 0}, 90, 0, Contact::Chassis},
    {{-360, -100}, 90, 0, Contact::Chassis},
};

// --- Wheels --------------------------------------------------------------------------------------

/// The four wheels, in the order the space receives their bodies: the front ski, the rear track
/// wheel, the guide wheel under the ski's tip and the middle track wheel.
enum class Wheel { Ski, Rear, Guide, Middle };
constexpr int kWheelCount = 4;

/// In the physics' mass units.
constexpr double kWheelMass = 25;
/// The wheels turn like wheels of this mass, far lighter than they are, so the motors spin them up
/// quickly.
constexpr double kWheelMomentMass = 1.25;
/// Elasticity of every wheel.
constexpr double kWheelElasticity = 0.5;

/// A wheel and the sprung groove joint that hangs it from the chassis.
struct WheelGeometry {
    Wheel wheel;
    Point start;      ///< its centre at the start, from the point the vehicle is placed at, in points
    double radius;    ///< points
    double friction;  ///< coefficient at the start (the race changes the rear track's grip)
    Contact contact;
    Point grooveTop;     ///< the groove's upper end, in the chassis body's frame, in points
    Point grooveBottom;  ///< its lower end, where the wheel starts
    Point springAnchor;  ///< the spring's end on the chassis, in its frame; the other end is the wheel's centre
    float restLength;    ///< points; a single float, as the suspension sprites divide by it
    double stiffness;    ///< force per point of stretch
    double damping;      ///< force per point per second
};

/// One row per wheel, in the order of Wheel.
constexpr WheelGeometry kWheels[kWheelCount] = {
    {Wheel::Ski, {420, -30}, 30, 0.2, Contact::FrontWheel, {375, 30}, {420, -330}, {375, 60}, 392.5876f, 7500, 800},
    {Wheel::Rear, {-360, 120}, 150, 1.0, Contact::RearWheel, {-360, 30}, {-360, -180}, {-360, 60}, 240.0f, 5500, 100},
    {Wheel::Guide, {600, -90}, 60, 0, Contact::FrontWheel, {660, 30}, {600, -390}, {660, 60}, 453.9824f, 1000, 100},
    {Wheel::Middle, {0, 120}, 150, 2.0, Contact::RearWheel, {0, 30}, {0, -180}, {0, 60}, 240.0f, 7500, 800},
};

constexpr const WheelGeometry& wheelGeometry(Wheel wheel) { return kWheels[static_cast<int>(wheel)]; }

constexpr bool wheelRowsFollowTheirEnum() {
    for (int i = 0; i < kWheelCount; ++i) {
        if (static_cast<int>(kWheels[i].wheel) != i) return false;
    }
    return true;
}
static_assert(wheelRowsFollowTheirEnum(), "Keep the rows of kWheels in the order of Wheel");

// A wheel starts at the lower end of its groove, with its spring at rest length.
constexpr bool wheelsStartAtRest() {
    for (const WheelGeometry& w : kWheels) {
        if (kChassisStart.x + w.grooveBottom.x != w.start.x || kChassisStart.y + w.grooveBottom.y != w.start.y) {
            return false;
        }
        const double dx = w.grooveBottom.x - w.springAnchor.x;
        const double dy = w.grooveBottom.y - w.springAnchor.y;
        const double squared = dx * dx + dy * dy;
        const double rest = w.restLength;
        const double error = rest * rest - squared;
        if (error > squared * 1e-6 || error < -squared * 1e-6) return false;
    }
    return true;
}
static_assert(wheelsStartAtRest(),
              "Move a wheel's start with the lower end of its groove and give its spring the distance from "
              "its anchor as rest length");

// --- Sprites -------------------------------------------------------------------------------------

/// How a sprite sits in its parent.
struct SpritePlacement {
    Point position;  ///< in the parent's content, in points
    Point anchor;    ///< fractions of the sprite's size
    Point scale;
    double rotation;  ///< degrees, clockwise
};

/// The body sprite's scale: a point of its frame is this many world points.
constexpr double kBodyScale = 3;
/// The chassis centre lies this far left of the body frame's centre, in frame points.
constexpr double kBodyCentreShift = 10;

/// On the body sprite, behind it; rotated by the rear spring as the race goes.
constexpr SpritePlacement kTrackSprite = {{220, -10}, {0.9, 0.5}, {0.8, 1}, -5};
/// On the body sprite. Its height scale is kSuspensionBaseScale x (1 + the front groove's length
/// from its top to the ski wheel / the ski spring's rest length); this is its scale before the first
/// frame.
constexpr double kSuspensionBaseScale = 0.48;
constexpr SpritePlacement kFrontSuspensionSprite = {{280, 90}, {0.5, 1}, {1, kSuspensionBaseScale}, 5};
/// On the body sprite.
constexpr SpritePlacement kRiderSprite = {{20, 14}, {0, 0}, {1, 1}, 10};
/// The ski sprite sits on the ski wheel, along the line to the guide wheel.
constexpr Point kSkiAnchor = {0.416309, 0.25};
constexpr Point kSkiScale = {2.1, 3};

/// An idler wheel drawn on the track sprite, centred at `position` in its content.
struct SmallWheel {
    double scale;
    Point position;  ///< points
};
constexpr SmallWheel kSmallWheels[] = {
    {0.65, {200, 65}}, {0.35, {25, 25}}, {0.65, {110, 65}}, {0.65, {280, 74}}, {0.25, {250, 80}}, {0.45, {150, 26}},
};
constexpr int kSmallWheelCount = static_cast<int>(sizeof(kSmallWheels) / sizeof(kSmallWheels[0]));

}  // namespace snowmobile
