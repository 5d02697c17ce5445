/*
 * Checks how a simulated snowmobile answers the pedals and the balance, how its bodies, shapes and
 * joints are put together, and how its sprites follow the physics. The tests share a fixture that
 * supplies the physics space, the batch node, the vehicle pointer and helpers for building,
 * holding controls and stepping. Some call a single update method, so that no physics runs between
 * setting a speed or angle and reading the result; others let whole frames run and look at where
 * the vehicle ends up. Order matters: build the vehicle, set the controls, then run the update
 * that turns them into motor settings, lean and torque.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "VehicleWorld.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/race/LevelDynamicObjects.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kF = CharacterSnowmobile::kMotorMaxForce;

using CharacterSnowmobileTest = VehicleWorldTest;

// The two values that decide what a Chipmunk simple motor does: it drives the relative spin of its
// two bodies towards `rate`, using no more than `maxForce`. So {0, 0} lets a wheel turn freely,
// while a large force with rate 0 holds it still against the chassis.
struct MotorSetting {
    double maxForce;
    double rate;
};

// The force tolerance is a millionth of the expected force, so an expected force of 0 has to match
// exactly. A null motor ends only this helper, because ASSERT_NE returns from the function it
// stands in; the calling test goes on with its next motor.
void expectMotor(cpConstraint* motor, MotorSetting expected, const char* which) {
    SCOPED_TRACE(which);
    ASSERT_NE(motor, nullptr);
    EXPECT_NEAR(cpConstraintGetMaxForce(motor), expected.maxForce, expected.maxForce * 1e-6);
    EXPECT_NEAR(cpSimpleMotorGetRate(motor), expected.rate, 1e-4);
}

/// Angular momentum of the vehicle's bodies about the origin.
double angularMomentum(const std::vector<cpBody*>& bodies) {
    double total = 0;
    for (cpBody* body : bodies) {
        const cpVect p = cpBodyGetPos(body);
        const cpVect v = cpBodyGetVel(body);
        // Each body adds its own spin, moment times angular velocity, and the share from its
        // travel, mass times position cross velocity. Without the second share the sum would
        // change whenever a joint trades spin for movement between bodies.
        total += cpBodyGetMoment(body) * cpBodyGetAngVel(body) + cpBodyGetMass(body) * cpvcross(p, v);
    }
    return total;
}

// Sets the spin of the rear track, runs one control update and reads back the three motors. No
// physics step comes in between, so the update sees exactly the track speed given in the row.
TEST_F(CharacterSnowmobileTest, PedalsMapOntoTheMotors) {
    struct Row {
        const char* name;
        bool gas, brake, crashed;
        // Negative is clockwise, the way a track rolls to the right. The size of this speed picks
        // between the two gas settings: at -20 the motors get 5 kF at rate 135, at -4.9 they get
        // 50 kF at rate 45.
        double rearAngularVelocity;
        MotorSetting front, rear, middle;
    };
    const Row rows[] = {
        {"gas on a moving track", true, false, false, -20, {0, 0}, {5 * kF, 135}, {5 * kF, 135}},
        {"gas on a stalled track: ten times the force at a third of the rate",
         true,
         false,
         false,
         -4.9,
         {0, 0},
         {50 * kF, 45},
         {50 * kF, 45}},
        {"gas wins over the brake", true, true, false, -20, {0, 0}, {5 * kF, 135}, {5 * kF, 135}},
        {"braking holds every wheel", false, true, false, -20, {52 * kF, 0}, {52 * kF, 0}, {52 * kF, 0}},
        {"coasting holds the ski and the middle track", false, false, false, -20, {1e8, 0}, {0, 0}, {1e8, 0}},
        {"crashed: pedals cleared, coasting", true, true, true, -20, {1e8, 0}, {0, 0}, {1e8, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new vehicle for every row, so that no crash, lean or motor setting is carried over
        // from the row before.
        makeSnowmobile(engine::Vec2(0, 5000));
        // The crash comes before the pedals are pressed, so this row shows that a wreck ignores
        // pedals held down afterwards as well.
        if (row.crashed) vehicle->explodeVehicle();
        cpBodySetAngVel(vehicle->getRearWheelBody(), row.rearAngularVelocity);
        hold(row.gas, row.brake);
        vehicle->updateVehicleControls();
        expectMotor(vehicle->getFrontMotor(), row.front, "front");
        expectMotor(vehicle->getRearMotor(), row.rear, "rear");
        expectMotor(vehicle->getMiddleMotor(), row.middle, "middle");
        EXPECT_EQ(vehicle->getIsAccelerating(), row.gas && !row.crashed);
        // With both pedals down only the gas is reported: the third row expects accelerating to be
        // true and braking to be false.
        EXPECT_EQ(vehicle->getIsBraking(), row.brake && !row.gas && !row.crashed);
    }
}

TEST_F(CharacterSnowmobileTest, RearTrackGripsHarderBelowSpeedHundred) {
    struct Row {
        cpVect chassisVelocity;
        double friction;
    };
    // The limit applies to the length of the velocity, not to its x part: {60, -79} is about 99.2
    // long and still gets 3.0, while {0, 120} has no sideways speed at all and gets 1.0. A speed
    // of exactly 100 already counts as fast.
    const Row rows[] = {{{0, 0}, 3.0},   {{99, 0}, 3.0},   {{60, -79}, 3.0},
                        {{100, 0}, 1.0}, {{-300, 0}, 1.0}, {{0, 120}, 1.0}};
    makeSnowmobile(engine::Vec2(0, 5000));
    for (const Row& row : rows) {
        SCOPED_TRACE("velocity " + std::to_string(row.chassisVelocity.x) + ", " +
                     std::to_string(row.chassisVelocity.y));
        cpBodySetVel(vehicle->getChassisBody(), row.chassisVelocity);
        // Only the motor state is refreshed, so neither gravity nor a joint can alter the velocity
        // set above before it is read.
        vehicle->updateVehicleMotorState();
        EXPECT_DOUBLE_EQ(cpShapeGetFriction(vehicle->getRearWheelShape()), row.friction);
    }
}

TEST_F(CharacterSnowmobileTest, BalanceZeroSettlesUprightWithNoTorque) {
    makeSnowmobile(engine::Vec2(0, 5000));
    // Balance 0 cancels the sensitivity, so the lean heads for 0.5 and the rider for frame
    // floor(0.5 x 15) = 7.
    hold(false, false, 0);
    // Each update closes a fifth of the gap that is left. After 200 of them only 0.8^200 of the
    // first gap would remain, which is far below what a float can show next to 0.5.
    for (int i = 0; i < 200; ++i) vehicle->updateCharacterGraphics();
    EXPECT_NEAR(vehicle->getLeanValue(), 0.5f, 1e-6);
    EXPECT_EQ(vehicle->getDriverFrame(), 7);
    // Frame 7 is the second "rider_6.png".
    engine::SpriteFrame* rider6 = engine::SpriteFrameCache::getInstance()->findSpriteFrame("rider_6.png");
    // Compares pointers, not contents: the array has to hold the very frame object that the cache
    // returns. The cast is needed because the array hands out its elements as Ref pointers.
    EXPECT_EQ(vehicle->getDriverFrames()->objectAtIndex(7), static_cast<engine::Ref*>(rider6));
    EXPECT_TRUE(vehicle->getDriverSprite()->isFrameDisplayed(rider6));
    // The full lean torque is 6.5e8; what is left of it at rest is rounding.
    EXPECT_LT(std::fabs(cpBodyGetTorque(vehicle->getChassisBody())), 1e3);
}

TEST_F(CharacterSnowmobileTest, LeanMovesTwentyPercentOfTheWayEachFrame) {
    struct Row {
        float balance, sensitivity;
    };
    const Row rows[] = {{1, 0.5f}, {-1, 0.5f}, {1, 0}, {0.3f, 1}, {-1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE("balance " + std::to_string(row.balance) + " sensitivity " + std::to_string(row.sensitivity));
        makeSnowmobile(engine::Vec2(0, 5000));
        CharacterVehicle::Controls controls;
        controls.balance = row.balance;
        controls.tiltSensitivity = row.sensitivity;
        vehicle->setControls(controls);
        // The target may lie outside 0 to 1: balance 1 with sensitivity 0.5 gives 1 x 0.7 + 0.5 =
        // 1.2, and balance -1 with sensitivity 1 gives -0.7. Since the ratio below is taken
        // against this raw value, the stored lean has to follow it past both ends; clamping the
        // stored value would break the ratio.
        const double raw = row.balance * (row.sensitivity + 0.2) + 0.5;
        // Twelve updates leave 0.8^12, about 7 percent, of the first gap. That keeps the divisor
        // below well above float rounding; after many more updates the ratio would be mostly
        // noise.
        for (int frame = 0; frame < 12; ++frame) {
            const float before = vehicle->getLeanValue();
            vehicle->updateVehicleControls();
            const float after = vehicle->getLeanValue();
            EXPECT_NEAR((after - before) / (raw - before), 0.2, 1e-4);
        }
    }
}

TEST_F(CharacterSnowmobileTest, DriverFrameStepsEverySecondFrameTowardsTheLean) {
    struct Row {
        float balance;
        int finalFrame;
    };
    // Lean 1 asks for frame 15, which does not exist; lean 0 for frame 0.
    const Row rows[] = {{1, 14}, {-1, 0}, {0, 7}, {0.3f, 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE("balance " + std::to_string(row.balance));
        makeSnowmobile(engine::Vec2(0, 5000));
        hold(false, false, row.balance);
        int previous = vehicle->getDriverFrame();
        bool changedLastFrame = false;
        // The frame may change on every second update at most, so 80 updates leave room for 40
        // steps. That is more than the 14 steps between the first and the last frame, so the rider
        // has arrived by the end.
        for (int frame = 0; frame < 80; ++frame) {
            vehicle->updateVehicleControls();
            const int now = vehicle->getDriverFrame();
            EXPECT_LE(std::abs(now - previous), 1);
            const bool changed = now != previous;
            // Fails if the frame changes on two updates running. Together with the step size of at
            // most 1 checked above, this limits the rider to one frame per two updates.
            EXPECT_FALSE(changed && changedLastFrame) << "frame " << frame;
            EXPECT_GE(now, 0);
            EXPECT_LE(now, CharacterSnowmobile::kDriverFrameCount - 1);
            changedLastFrame = changed;
            previous = now;
        }
        // The stored lean can run past 0 and 1, so it is clamped here before the target is worked
        // out. With balance 1 the target is floor(1 x 15) = 15 while the frame shown stays at 14,
        // which is why the two are checked separately.
        const float lean = std::clamp(vehicle->getLeanValue(), 0.0f, 1.0f);
        EXPECT_EQ(vehicle->getDriverTargetFrame(), static_cast<int>(std::floor(lean * 15)));
        EXPECT_EQ(vehicle->getDriverFrame(), row.finalFrame);
    }
}

TEST_F(CharacterSnowmobileTest, LeanTorqueIsScaledByTheRotationMultiplier) {
    makeSnowmobile(engine::Vec2(0, 5000));
    hold(false, false, 1);
    vehicle->updateCharacterGraphics();  // sets the multiplier to 1 (the wheels start on the ground)
    // The lean closes only a fifth of its gap per update, so it takes a run of updates to reach
    // the forward end. The torque grows with the distance from the upright 0.5, and 1 - 0.5 gives
    // the half expected below.
    for (int i = 0; i < 40; ++i) vehicle->updateVehicleControls();
    // Lean forward fully: half the lean torque, clockwise.
    EXPECT_NEAR(cpBodyGetTorque(vehicle->getChassisBody()), 0.5 * CharacterSnowmobile::kLeanTorque, 1e3);

    // Airborne and far over: ten times as much.
    for (int i = 0; i < 9; ++i) vehicle->updateCharacterGraphics();
    // Nine frames without contact have passed, one more than contact is remembered, and this angle
    // is about 90.6 degrees clockwise. Both conditions are needed: on the ground, or closer to
    // upright, the multiplier would stay at 1.
    cpBodySetAngle(vehicle->getChassisBody(), -kPi / 2 - 0.01);
    // Chooses the multiplier from the angle and the contact state; the control update that follows
    // applies it to the torque. Swapping the two calls would leave the torque at its old size.
    vehicle->updateVehicleRotation();
    ASSERT_EQ(vehicle->getRotationMultiplier(), 10);
    vehicle->updateVehicleControls();
    // Full lean gives 0.5, and the multiplier of 10 makes it 5.0. The tolerance is ten times wider
    // for the same reason.
    EXPECT_NEAR(cpBodyGetTorque(vehicle->getChassisBody()), 5.0 * CharacterSnowmobile::kLeanTorque, 1e4);
}

TEST_F(CharacterSnowmobileTest, SpinDampingAppliesOnlyAboveItsThreshold) {
    struct Row {
        double angularVelocity;
        bool damped;
    };
    // d = -w x moment x 30, with a chassis moment of 1.5e6: 4.5e7 per rad/s.
    const Row rows[] = {{0, false}, {2, false}, {-2.2, false}, {3, true}, {-3, true}, {15, true}};
    makeSnowmobile(engine::Vec2(0, 5000));
    vehicle->explodeVehicle();  // no lean torque: only the damping is left
    cpBody* chassis = vehicle->getChassisBody();
    // Chipmunk's box moment is 50 x (240 x 240 + 180 x 180) / 12 = 375,000, and four times that is
    // the 1.5e6 used in the figures above.
    ASSERT_DOUBLE_EQ(cpBodyGetMoment(chassis), 4 * cpMomentForBox(50, 240, 180));
    for (const Row& row : rows) {
        SCOPED_TRACE("angular velocity " + std::to_string(row.angularVelocity));
        cpBodySetAngVel(chassis, row.angularVelocity);
        // One vehicle serves all rows, so each update has to replace the torque rather than add to
        // it. After the row with 3, which gives -1.35e8, the row with -3 must give +1.35e8 and not
        // 0.
        vehicle->updateVehicleControls();
        const double expected = row.damped ? -row.angularVelocity * cpBodyGetMoment(chassis) * 30 : 0.0;
        EXPECT_DOUBLE_EQ(cpBodyGetTorque(chassis), expected);
    }
}

TEST_F(CharacterSnowmobileTest, TorqueSetOncePerFrameActsOnEverySubStep) {
    // Angular momentum stays constant only if nothing outside acts on the bodies. So gravity is
    // switched off, no ground is added, and a space damping of 1.0 lets the bodies keep their full
    // velocity.
    cpSpaceSetGravity(space, cpvzero);
    cpSpaceSetDamping(space, 1.0);
    makeSnowmobile(engine::Vec2(0, 5000));
    // A slight forward lean after two frames: a torque small enough to stay under the spin limit.
    hold(false, false, 1.2302f);
    vehicle->updateCharacterGraphics();
    vehicle->updateCharacterGraphics();
    const double torque = cpBodyGetTorque(vehicle->getChassisBody());
    // With a torque near 0 the expected change would be near 0 too, and the comparison further
    // down would prove nothing.
    ASSERT_GT(std::fabs(torque), 1e6);
    const std::vector<cpBody*> bodies = vehicleBodies();
    const double before = angularMomentum(bodies);
    stepPhysics();
    const double after = angularMomentum(bodies);
    // The joints and motors are internal: only the torque changes the vehicle's angular momentum.
    const double expected = torque * kSubStepsPerFrame * kSubStep;
    EXPECT_NEAR(after - before, expected, std::fabs(expected) * 0.01);
    // Chipmunk does not clear a body's torque when it steps, so the value lasts until the vehicle
    // sets a new one.
    EXPECT_DOUBLE_EQ(cpBodyGetTorque(vehicle->getChassisBody()), torque);
    // Had the chassis reached its spin limit of 2, the physics would have cut off angular velocity
    // and momentum with it. Staying below shows that the limit had no part in the result.
    EXPECT_LT(std::fabs(cpBodyGetAngVel(vehicle->getChassisBody())), 2.0);
}

TEST_F(CharacterSnowmobileTest, DroppedOnFlatGroundItSettlesOnItsTracksAndStandsStillBraked) {
    addFlatGround();
    // The race places the vehicle 1000 above the start point.
    makeSnowmobile(engine::Vec2(0, 1000));
    hold(false, true);
    // Gives the fall and the bouncing on the springs time to die out before the resting pose is
    // read.
    stepFrame(240);
    cpBody* chassis = vehicle->getChassisBody();
    EXPECT_FALSE(vehicle->getIsCrashed());
    EXPECT_EQ(vehicle->getTopImpactCount(), 0);
    EXPECT_TRUE(vehicle->getRearWheelOnGround());
    EXPECT_TRUE(vehicle->getFrontWheelOnGround());
    EXPECT_LT(std::fabs(cpBodyGetAngle(chassis)), 15 * kPi / 180);
    // The track wheels (radius 150) stand on the ground, the chassis above them.
    for (cpBody* wheel : {vehicle->getRearWheelBody(), vehicle->getMiddleWheelBody()}) {
        EXPECT_NEAR(cpBodyGetPos(wheel).y, 150, 20);
    }
    EXPECT_GT(cpBodyGetPos(chassis).y, 200);
    const cpVect settled = cpBodyGetPos(chassis);
    // A second run tells rest from slow creep: in another 120 frames the chassis may shift by less
    // than 5 units.
    stepFrame(120);
    EXPECT_LT(cpvdist(cpBodyGetPos(chassis), settled), 5.0);
    EXPECT_LT(cpvlength(cpBodyGetVel(chassis)), 5.0);
}

TEST_F(CharacterSnowmobileTest, WithGasHeldItDrivesToTheRight) {
    addFlatGround();
    makeSnowmobile(engine::Vec2(0, 1000));
    hold(false, true);
    // Landing on the brake first keeps the fall and the rebound out of the distance measured
    // below.
    stepFrame(120);
    const double startX = cpBodyGetPos(vehicle->getChassisBody()).x;
    hold(true, false);
    stepFrame(120);
    const double endX = cpBodyGetPos(vehicle->getChassisBody()).x;
    // More than 1000 units in 120 frames cannot be mere rocking on the springs, and the speed
    // check shows that the vehicle is still moving at the end.
    EXPECT_GT(endX - startX, 1000);
    EXPECT_GT(cpBodyGetVel(vehicle->getChassisBody()).x, 100);
    EXPECT_GT(vehicle->getEngineSpeed(), 0);
}

TEST_F(CharacterSnowmobileTest, SpritesFollowTheBodies) {
    addFlatGround();
    makeSnowmobile(engine::Vec2(0, 1000));
    // Gas together with a full lean to the back sets the wheels turning and loads the springs, so
    // the comparisons below are not made on a vehicle at rest.
    hold(true, false, -1);
    stepFrame(90);
    cpBody* chassis = vehicle->getChassisBody();
    const cpVect p = cpBodyGetPos(chassis);
    EXPECT_FLOAT_EQ(vehicle->getBodySprite()->getPositionX(), static_cast<float>(p.x));
    EXPECT_FLOAT_EQ(vehicle->getBodySprite()->getPositionY(), static_cast<float>(p.y));
    // Body angles are radians counter-clockwise and sprite rotations are degrees clockwise, hence
    // the minus sign and the factor 180 / pi.
    EXPECT_NEAR(vehicle->getBodySprite()->getRotation(), -cpBodyGetAngle(chassis) * 180 / kPi, 1e-3);
    const float rearRotation = static_cast<float>(-cpBodyGetAngle(vehicle->getRearWheelBody()) * 180 / kPi);
    EXPECT_NEAR(vehicle->getRearMarkerSprite()->getRotation(), rearRotation, 1e-2);
    for (int i = 0; i < CharacterSnowmobile::kSmallWheelCount; ++i) {
        EXPECT_EQ(vehicle->getSmallWheelSprite(i)->getRotation(), vehicle->getRearMarkerSprite()->getRotation());
    }
    const cpVect ski = cpBodyGetPos(vehicle->getFrontWheelBody());
    const cpVect guide = cpBodyGetPos(vehicle->getGuideWheelBody());
    // The ski sprite points along the line from the ski body to the guide body and takes no notice
    // of how far either has turned. With the guide level with the ski and to its right, the
    // rotation is 0.
    EXPECT_NEAR(vehicle->getFrontSkiSprite()->getRotation(), -std::atan2(guide.y - ski.y, guide.x - ski.x) * 180 / kPi,
                1e-3);
    // The suspension sprites stretch with the springs.
    const cpVect frontTop = cpBodyLocal2World(chassis, cpv(375, 30));
    const double frontRatio = cpvdist(frontTop, ski) / vehicle->getFrontRestLength();
    // A ratio of 1 gives a scale of 0.96 and a ratio of 0.5 gives 0.72. The ratio is measured from
    // height 30 on the chassis, which is 30 below the spring's own anchor, so it is not exactly 1
    // when the spring is at rest.
    EXPECT_NEAR(vehicle->getFrontSuspensionSprite()->getScaleY(), 0.48 + frontRatio * 0.48, 1e-4);
    const cpVect rearTop = cpBodyLocal2World(chassis, cpv(-360, 30));
    const double rearRatio = cpvdist(rearTop, cpBodyGetPos(vehicle->getRearWheelBody())) / 240.0;
    // The track tilts as the rear is pressed in: a ratio of 1 gives -5 degrees, 0.5 gives 0, and a
    // ratio above 1 tilts it further the other way.
    EXPECT_NEAR(vehicle->getTrackSprite()->getRotation(), (1 - rearRatio) * 10 - 5, 1e-3);
    // The camera looks at the chassis.
    EXPECT_FLOAT_EQ(vehicle->getFocusPosition().x, static_cast<float>(p.x));
    EXPECT_FLOAT_EQ(vehicle->getFocusVelocity().x, static_cast<float>(cpBodyGetVel(chassis).x));
}

TEST_F(CharacterSnowmobileTest, SpritesAreBatchedAtTheirDepthsAndTinted) {
    CharacterSnowmobile* snowmobile = CharacterSnowmobile::create();
    snowmobile->retain();
    vehicle = snowmobile;
    // Set up by hand instead of through makeSnowmobile, so that the tint is already in the
    // environment when setup creates the sprites.
    CharacterVehicle::Environment environment;
    environment.space = space;
    environment.batchNode = batchNode;
    environment.vehicleTint = engine::Color3B(200, 120, 40);
    snowmobile->setEnvironment(environment);
    snowmobile->setupVehicleAtStartPoint(engine::Vec2(0, 0));
    engine::Sprite* body = snowmobile->getBodySprite();
    EXPECT_EQ(body->getParent(), batchNode);
    EXPECT_EQ(body->getZOrder(), -10);
    EXPECT_FLOAT_EQ(body->getVertexZ(), -10);
    EXPECT_FLOAT_EQ(body->getScaleX(), 3);
    // The anchor lies 10/300 of the width to the left of the middle, at about 0.467, which moves
    // the picture slightly to the right of the body's centre.
    EXPECT_FLOAT_EQ(body->getAnchorPoint().x, 0.5f - 10.0f / 300.0f);
    EXPECT_EQ(snowmobile->getFrontSkiSprite()->getZOrder(), -5);
    EXPECT_EQ(snowmobile->getRearMarkerSprite()->getZOrder(), -20);
    // A 4-point marker as wide as the 300-unit track wheel.
    EXPECT_FLOAT_EQ(snowmobile->getRearMarkerSprite()->getScaleX(), 75);
    EXPECT_EQ(snowmobile->getDriverSprite()->getParent(), body);
    EXPECT_FLOAT_EQ(snowmobile->getDriverSprite()->getVertexZ(), 0);
    EXPECT_EQ(snowmobile->getSmallWheelSprite(0)->getParent(), snowmobile->getTrackSprite());
    for (engine::Sprite* sprite :
         {body, snowmobile->getFrontSkiSprite(), snowmobile->getFrontSuspensionSprite(), snowmobile->getTrackSprite(),
          snowmobile->getDriverSprite(), snowmobile->getSmallWheelSprite(5)}) {
        EXPECT_EQ(sprite->getColor(), environment.vehicleTint);
    }
    EXPECT_EQ(snowmobile->getDriverFrames()->count(), 15u);
}

TEST_F(CharacterSnowmobileTest, ShapesCarryTheCollisionTypesAndTheVehicleGroup) {
    makeSnowmobile(engine::Vec2(0, 0));
    struct Count {
        int chassis = 0, top = 0, front = 0, rear = 0;
    } count;
    for (cpBody* body : vehicleBodies()) {
        // The user data is the way back from a Chipmunk body to its vehicle, so every body has to
        // carry it, the wheels as well as the chassis.
        EXPECT_EQ(cpBodyGetUserData(body), vehicle);
        // Chipmunk takes a plain function pointer here, so the lambda cannot capture anything and
        // the counters travel through the void pointer.
        cpBodyEachShape(
            body,
            [](cpBody*, cpShape* shape, void* data) {
                Count& c = *static_cast<Count*>(data);
                // Shapes that share a non-zero group do not collide in Chipmunk. A single shape
                // outside the group could push against its own vehicle.
                EXPECT_EQ(cpShapeGetGroup(shape), CharacterVehicle::kVehicleGroup);
                switch (cpShapeGetCollisionType(shape)) {
                    case CharacterVehicle::kCollisionTypeChassis: ++c.chassis; break;
                    case CharacterVehicle::kCollisionTypeTop: ++c.top; break;
                    case CharacterVehicle::kCollisionTypeFrontWheel: ++c.front; break;
                    case CharacterVehicle::kCollisionTypeRearWheel: ++c.rear; break;
                    default: ADD_FAILURE() << "unexpected collision type";
                }
            },
            &count);
    }
    EXPECT_EQ(count.chassis, 6);  // box, seat, two belly and two bumper circles
    EXPECT_EQ(count.top, 1);
    EXPECT_EQ(count.front, 2);  // ski and guide
    EXPECT_EQ(count.rear, 2);   // middle and rear track
    // The wheels hang at the lower ends of their grooves, so the springs start at rest length.
    const cpVect chassis = cpBodyGetPos(vehicle->getChassisBody());
    // The anchor is added to the position without being rotated, which is right only because the
    // chassis still has angle 0 just after placement.
    EXPECT_NEAR(cpvdist(cpvadd(chassis, cpv(375, 60)), cpBodyGetPos(vehicle->getFrontWheelBody())),
                vehicle->getFrontRestLength(), 1e-3);
    EXPECT_NEAR(cpvdist(cpvadd(chassis, cpv(-360, 60)), cpBodyGetPos(vehicle->getRearWheelBody())),
                vehicle->getRearRestLength(), 1e-3);
}

// The vector holds borrowed pointers. They are good only as long as the shapes exist, so use the
// result before the vehicle is rebuilt.
std::vector<cpShape*> shapesOf(cpBody* body) {
    std::vector<cpShape*> shapes;
    cpBodyEachShape(
        body, [](cpBody*, cpShape* shape, void* data) { static_cast<std::vector<cpShape*>*>(data)->push_back(shape); },
        &shapes);
    return shapes;
}

// Chipmunk lists a joint at both of its bodies. Asked for a wheel this returns that wheel's own
// joints; asked for the chassis it would return those of all wheels together.
std::vector<cpConstraint*> constraintsOf(cpBody* body) {
    std::vector<cpConstraint*> constraints;
    cpBodyEachConstraint(
        body,
        [](cpBody*, cpConstraint* constraint, void* data) {
            static_cast<std::vector<cpConstraint*>*>(data)->push_back(constraint);
        },
        &constraints);
    return constraints;
}

// EXPECT_DOUBLE_EQ allows a difference of 4 units in the last place. That suits values copied from
// the table or added once, but not positions that have been through a simulation.
void expectPoint(cpVect actual, double x, double y) {
    EXPECT_DOUBLE_EQ(actual.x, x);
    EXPECT_DOUBLE_EQ(actual.y, y);
}

TEST_F(CharacterSnowmobileTest, EveryWheelIsBuiltAsTheGeometryTableSays) {
    using snowmobile::Wheel;
    // Neither coordinate is 0, so a body placed at its table offset without the start point added
    // would be noticed.
    const engine::Vec2 start(500, 2000);
    makeSnowmobile(start);
    cpBody* chassis = vehicle->getChassisBody();
    expectPoint(cpBodyGetPos(chassis), start.x + snowmobile::kChassisStart.x, start.y + snowmobile::kChassisStart.y);
    struct Row {
        const char* name;
        Wheel wheel;
        cpBody* body;
        cpCollisionType type;
        // Whether a simple motor joins the wheel to the chassis. The guide is the one wheel
        // without a motor.
        bool motor;
    };
    const Row rows[] = {
        {"ski", Wheel::Ski, vehicle->getFrontWheelBody(), CharacterVehicle::kCollisionTypeFrontWheel, true},
        {"rear track", Wheel::Rear, vehicle->getRearWheelBody(), CharacterVehicle::kCollisionTypeRearWheel, true},
        {"guide", Wheel::Guide, vehicle->getGuideWheelBody(), CharacterVehicle::kCollisionTypeFrontWheel, false},
        {"middle track", Wheel::Middle, vehicle->getMiddleWheelBody(), CharacterVehicle::kCollisionTypeRearWheel, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const snowmobile::WheelGeometry& geometry = snowmobile::wheelGeometry(row.wheel);
        ASSERT_NE(row.body, nullptr);
        expectPoint(cpBodyGetPos(row.body), start.x + geometry.start.x, start.y + geometry.start.y);
        EXPECT_DOUBLE_EQ(cpBodyGetMass(row.body), snowmobile::kWheelMass);

        const std::vector<cpShape*> shapes = shapesOf(row.body);
        // Stops the test unless there is exactly one shape, since the checks that follow read
        // shapes[0].
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_DOUBLE_EQ(cpCircleShapeGetRadius(shapes[0]), geometry.radius);
        expectPoint(cpCircleShapeGetOffset(shapes[0]), 0, 0);
        EXPECT_DOUBLE_EQ(cpShapeGetFriction(shapes[0]), geometry.friction);
        EXPECT_DOUBLE_EQ(cpShapeGetElasticity(shapes[0]), snowmobile::kWheelElasticity);
        EXPECT_EQ(cpShapeGetCollisionType(shapes[0]), row.type);

        int grooves = 0, springs = 0, motors = 0;
        for (cpConstraint* constraint : constraintsOf(row.body)) {
            // The order of the two bodies matters: the groove and the first spring anchor are in
            // chassis coordinates, the second anchor in those of the wheel. The pair of checks
            // also shows that no joint ties one wheel to another.
            EXPECT_EQ(cpConstraintGetA(constraint), chassis);
            EXPECT_EQ(cpConstraintGetB(constraint), row.body);
            if (cpConstraintIsGrooveJoint(constraint)) {
                ++grooves;
                expectPoint(cpGrooveJointGetGrooveA(constraint), geometry.grooveTop.x, geometry.grooveTop.y);
                expectPoint(cpGrooveJointGetGrooveB(constraint), geometry.grooveBottom.x, geometry.grooveBottom.y);
                expectPoint(cpGrooveJointGetAnchorB(constraint), 0, 0);
            } else if (cpConstraintIsDampedSpring(constraint)) {
                ++springs;
                expectPoint(cpDampedSpringGetAnchorA(constraint), geometry.springAnchor.x, geometry.springAnchor.y);
                expectPoint(cpDampedSpringGetAnchorB(constraint), 0, 0);
                EXPECT_DOUBLE_EQ(cpDampedSpringGetRestLength(constraint), geometry.restLength);
                EXPECT_DOUBLE_EQ(cpDampedSpringGetStiffness(constraint), geometry.stiffness);
                EXPECT_DOUBLE_EQ(cpDampedSpringGetDamping(constraint), geometry.damping);
                // The spring starts at its rest length.
                const cpVect anchor = cpBodyLocal2World(chassis, cpDampedSpringGetAnchorA(constraint));
                EXPECT_NEAR(cpvdist(anchor, cpBodyGetPos(row.body)), geometry.restLength, 1e-3);
            } else if (cpConstraintIsSimpleMotor(constraint)) {
                ++motors;
            } else {
                ADD_FAILURE() << "unexpected joint";
            }
        }
        // The property checks above run only for joints that were found. Without these counts a
        // wheel lacking its groove or spring would pass unnoticed, and so would a doubled one.
        EXPECT_EQ(grooves, 1);
        EXPECT_EQ(springs, 1);
        EXPECT_EQ(motors, row.motor ? 1 : 0);
    }
    EXPECT_FLOAT_EQ(vehicle->getFrontRestLength(), snowmobile::wheelGeometry(Wheel::Ski).restLength);
    EXPECT_FLOAT_EQ(vehicle->getRearRestLength(), snowmobile::wheelGeometry(Wheel::Rear).restLength);
}

TEST_F(CharacterSnowmobileTest, TheChassisCarriesTheBoxAndCirclesOfTheGeometryTable) {
    makeSnowmobile(engine::Vec2(0, 0));
    cpBody* chassis = vehicle->getChassisBody();
    EXPECT_DOUBLE_EQ(cpBodyGetMass(chassis), snowmobile::kChassisMass);
    EXPECT_DOUBLE_EQ(cpBodyGetMoment(chassis), snowmobile::kChassisMomentFactor *
                                                   cpMomentForBox(snowmobile::kChassisMass, snowmobile::kChassisWidth,
                                                                  snowmobile::kChassisHeight));
    std::vector<cpShape*> shapes = shapesOf(chassis);
    // Shapes are told apart by area and centre: the box's are the chassis size and the body's centre.
    const auto takeShape = [&shapes](double area, cpVect centre) -> cpShape* {
        for (auto it = shapes.begin(); it != shapes.end(); ++it) {
            if (std::fabs(cpShapeGetArea(*it) - area) < 1e-6 * area &&
                cpvdist(cpShapeGetCenterOfGravity(*it), centre) < 1e-9) {
                // Copied before the erase, which makes the iterator invalid.
                cpShape* shape = *it;
                shapes.erase(it);
                return shape;
            }
        }
        return nullptr;
    };
    int index = 0;
    for (const snowmobile::ChassisCircle& circle : snowmobile::kChassisCircles) {
        SCOPED_TRACE("circle " + std::to_string(index++));
        cpShape* shape = takeShape(cpAreaForCircle(0, circle.radius), cpv(circle.centre.x, circle.centre.y));
        ASSERT_NE(shape, nullptr);
        EXPECT_DOUBLE_EQ(cpCircleShapeGetRadius(shape), circle.radius);
        EXPECT_DOUBLE_EQ(cpShapeGetFriction(shape), circle.friction);
        EXPECT_DOUBLE_EQ(cpShapeGetElasticity(shape), snowmobile::kChassisElasticity);
        const bool top = circle.contact == snowmobile::Contact::Top;
        EXPECT_EQ(cpShapeGetCollisionType(shape),
                  top ? CharacterVehicle::kCollisionTypeTop : CharacterVehicle::kCollisionTypeChassis);
        // Works both ways: the circle marked Top has to be the vehicle's top shape, and no other
        // circle may be.
        EXPECT_EQ(shape == vehicle->getTopShape(), top);
    }
    cpShape* box = takeShape(snowmobile::kChassisWidth * snowmobile::kChassisHeight, cpvzero);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(cpShapeGetCollisionType(box), CharacterVehicle::kCollisionTypeChassis);
    EXPECT_TRUE(shapes.empty());
}

TEST_F(CharacterSnowmobileTest, BearIsThrownSidewaysOnlyWhenMoreThanNinetyDegreesOver) {
    struct Row {
        double angleDegrees;  // counter-clockwise body angle
        // Given in world axes and not turned with the chassis: at 91 and at 180 degrees alike the
        // point lies 120 to the left of it.
        engine::Vec2 offset;
    };
    const Row rows[] = {{0, {0, 100}},   {80, {0, 100}},   {-89, {0, 100}},
                        {91, {-120, 0}}, {180, {-120, 0}}, {-120, {-120, 0}}};
    makeSnowmobile(engine::Vec2(500, 0));
    for (const Row& row : rows) {
        SCOPED_TRACE("angle " + std::to_string(row.angleDegrees));
        cpBodySetAngle(vehicle->getChassisBody(), row.angleDegrees * kPi / 180);
        const engine::Vec2 point = vehicle->getBearEjectionPoint();
        const cpVect chassis = cpBodyGetPos(vehicle->getChassisBody());
        EXPECT_FLOAT_EQ(point.x, static_cast<float>(chassis.x + row.offset.x));
        EXPECT_FLOAT_EQ(point.y, static_cast<float>(chassis.y + row.offset.y));
    }
}

TEST_F(CharacterSnowmobileTest, WithoutTheSheetTheVehicleStillRuns) {
    // The frames go, and the log capture starts, before the vehicle is built, because building it
    // is when the frames are needed and the message is written.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::LogCapture log;
    addFlatGround();
    makeSnowmobile(engine::Vec2(0, 1000));
    EXPECT_TRUE(log.contains("CharacterSnowmobile"));
    // Without the sheet the body sprite hangs on the vehicle itself and the batch node stays
    // empty. Contact and crash state are then checked to show that the physics does not depend on
    // the pictures.
    EXPECT_EQ(vehicle->getBodySprite()->getParent(), vehicle);
    EXPECT_EQ(batchNode->getChildrenCount(), 0u);
    hold(false, true);
    stepFrame(60);
    EXPECT_TRUE(vehicle->getRearWheelOnGround());
    EXPECT_FALSE(vehicle->getIsCrashed());
}

}  // namespace

namespace {

TEST_F(CharacterSnowmobileTest, OnlyTheFocusedVehicleMovesTheCameraFocalPoint) {
    LevelDynamicObjects* holder = LevelDynamicObjects::create();
    holder->retain();
    CharacterSnowmobile* snowmobile = CharacterSnowmobile::create();
    snowmobile->retain();
    // The fixture's stepping helper works on this pointer, so the vehicle built by hand has to be
    // stored here.
    vehicle = snowmobile;
    CharacterVehicle::Environment environment;
    environment.space = space;
    environment.batchNode = batchNode;
    environment.dynamicObjects = holder;
    snowmobile->setEnvironment(environment);
    snowmobile->setupVehicleAtStartPoint(engine::Vec2(300, 2000));
    // A marker far from the start point at (300, 2000). If it is still there after three frames,
    // the vehicle without focus has not written to the holder.
    holder->setCameraFocalPoint(engine::Vec2(-1, -1));

    stepFrame(3);
    EXPECT_EQ(holder->getCameraFocalPoint(), engine::Vec2(-1, -1));

    // Switched on after setup, so the very next frame has to notice the change on a vehicle that
    // is already running.
    snowmobile->setHasCameraFocus(true);
    stepFrame();
    const cpVect chassis = cpBodyGetPos(snowmobile->getChassisBody());
    const cpVect velocity = cpBodyGetVel(snowmobile->getChassisBody());
    EXPECT_FLOAT_EQ(holder->getCameraFocalPoint().x, static_cast<float>(chassis.x));
    EXPECT_FLOAT_EQ(holder->getCameraFocalPoint().y, static_cast<float>(chassis.y));
    EXPECT_FLOAT_EQ(holder->getCameraFocalVelocity().y, static_cast<float>(velocity.y));
    EXPECT_LT(holder->getCameraFocalVelocity().y, 0.0f);  // falling
    // A holder without its frame dictionaries leaves the driver frames with the vehicle.
    EXPECT_EQ(snowmobile->getDriverFrames()->count(), 15u);
    holder->release();
}

}  // namespace
