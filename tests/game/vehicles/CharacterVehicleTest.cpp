/*
 * Checks the state that a vehicle carries from frame to frame: remembered wheel contact, hits on
 * its top and the crash they cause, the spin limit and the estimated engine speed. Contacts and
 * impacts are only recorded when they happen; the per-frame step updateCharacterGraphics then ages
 * them, turns impacts into a crash and applies the controls. Tests that call this step without
 * stepping the physics can count frames exactly, while those with flat ground show that real
 * collisions feed the same state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "VehicleWorld.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/physics/ChipmunkAdapter.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

/// Body angle (radians, counter-clockwise) of a rotation of `degrees` clockwise, nudged into the
/// middle of its whole degree so rounding cannot move it to the next one.
double bodyAngleForClockwiseDegrees(int degrees) { return -(degrees + 0.5) * kPi / 180.0; }

using CharacterVehicleTest = VehicleWorldTest;

TEST_F(CharacterVehicleTest, WheelContactIsRememberedForEightFramesWithoutContact) {
    struct Row {
        int framesWithoutContact;
        bool onGround;
    };
    const Row rows[] = {{0, true}, {1, true}, {7, true}, {8, true}, {9, false}, {10, false}, {40, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE("frames without contact: " + std::to_string(row.framesWithoutContact));
        makeSnowmobile(engine::Vec2(0, 5000));  // no ground: only the handlers' effect counts
        vehicle->noteFrontWheelContact();
        // There is no ground shape to hand over in this test, hence the null.
        vehicle->noteRearWheelContact(nullptr);
        vehicle->updateCharacterGraphics();  // the frame of the last contact
        // The update above belongs to the contact frame itself, so this loop adds one update per
        // frame without contact. After eight the wheels still count as on the ground; the ninth
        // takes them off.
        for (int i = 0; i < row.framesWithoutContact; ++i) vehicle->updateCharacterGraphics();
        EXPECT_EQ(vehicle->getFrontWheelOnGround(), row.onGround);
        EXPECT_EQ(vehicle->getRearWheelOnGround(), row.onGround);
    }
}

TEST_F(CharacterVehicleTest, HandlersReportTheWheelsOnTheTrackAndLosingIt) {
    addFlatGround();
    makeSnowmobile(engine::Vec2(0, 1000));
    hold(false, true);
    stepFrame(120);
    ASSERT_TRUE(vehicle->getRearWheelOnGround());
    ASSERT_TRUE(vehicle->getFrontWheelOnGround());
    // The counter reads 1 and not 0 even while the wheel rests on the track, so code that uses it
    // must not wait for 0.
    EXPECT_EQ(vehicle->getFramesSinceRearContact(), 1);
    // The rear wheel touched a ground segment: its direction is (b - a) of a 200-unit segment.
    EXPECT_DOUBLE_EQ(vehicle->getGroundDirection().x, 200.0);
    EXPECT_DOUBLE_EQ(vehicle->getGroundDirection().y, 0.0);

    // Far above the track the wheels touch nothing: on the ground for 8 frames, off from the 9th.
    moveVehicle(cpv(0, 20000));
    for (int frame = 1; frame <= 8; ++frame) {
        stepFrame();
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_TRUE(vehicle->getRearWheelOnGround());
        EXPECT_TRUE(vehicle->getFrontWheelOnGround());
    }
    stepFrame();
    EXPECT_FALSE(vehicle->getRearWheelOnGround());
    EXPECT_FALSE(vehicle->getFrontWheelOnGround());
}

TEST_F(CharacterVehicleTest, TopImpactsCountOnlyAboveSpeedOneAndOutsideTheCooldown) {
    struct Impact {
        int framesBefore;  // per-frame steps run before this impact
        double speed;
    };
    struct Row {
        const char* name;
        std::vector<Impact> impacts;
        int count;
        int cooldown;  // right after the last impact
    };
    // An impact outside the cooldown opens a window of 30 frames and, if faster than 1, adds 3 to
    // the count. One inside the window is ignored: it neither adds nor restarts the 30. So 50
    // followed by 500 ten frames later leaves a count of 3 and a cooldown of 20, and a resting
    // touch hides a hard hit five frames after it.
    const Row rows[] = {
        {"one hard impact", {{0, 250}}, 3, 30},
        {"speed just above 1", {{0, 1.01}}, 3, 30},
        {"resting touch opens the window only", {{0, 1.0}}, 0, 30},
        {"second impact within 30 frames", {{0, 50}, {10, 500}}, 3, 20},
        {"second impact on the 29th frame", {{0, 50}, {29, 500}}, 3, 1},
        {"second impact after 30 frames", {{0, 50}, {30, 500}}, 6, 30},
        {"resting touch then a hard one inside its window", {{0, 0.5}, {5, 500}}, 0, 25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        makeSnowmobile(engine::Vec2(0, 5000));
        for (const Impact& impact : row.impacts) {
            // Each step takes one off the cooldown. After 30 steps it is 0 and the next impact
            // counts again, 3 + 3 = 6, although the vehicle has already crashed by then.
            for (int i = 0; i < impact.framesBefore; ++i) vehicle->updateCharacterGraphics();
            vehicle->registerTopImpact(impact.speed);
        }
        EXPECT_EQ(vehicle->getTopImpactCount(), row.count);
        EXPECT_EQ(vehicle->getTopImpactCooldown(), row.cooldown);
        vehicle->updateCharacterGraphics();
        // A count above 1 is a crash in the frame's step.
        EXPECT_EQ(vehicle->getIsCrashed(), row.count > 1);
    }
}

TEST_F(CharacterVehicleTest, LandingOnItsTopCrashesInTheFollowingPerFrameStep) {
    addFlatGround();
    makeSnowmobile(engine::Vec2(0, 1200));
    rotateVehicle(kPi);
    hold(false, true);
    int frame = 0;
    // The physics and the per-frame step are run separately so that the loop can stop between
    // them, right after the hit and before the step that makes it a crash. The limit of 200 frames
    // ends the loop if no hit comes.
    while (vehicle->getTopImpactCount() == 0 && frame < 200) {
        stepPhysics();
        ++frame;
        if (vehicle->getTopImpactCount() > 0) break;
        vehicle->updateCharacterGraphics();
    }
    ASSERT_GT(vehicle->getTopImpactCount(), 1) << "the top never hit the track";
    EXPECT_FALSE(vehicle->getIsCrashed()) << "the handler itself only counts";
    // The top shape is still there after the hit and gone after the next step. A pointer to it
    // must therefore not be kept across a per-frame step.
    ASSERT_NE(vehicle->getTopShape(), nullptr);
    vehicle->updateCharacterGraphics();
    EXPECT_TRUE(vehicle->getIsCrashed());
    // The rider is gone with the top circle; the camera stays on the chassis.
    EXPECT_EQ(vehicle->getTopShape(), nullptr);
    EXPECT_FALSE(vehicle->getDriverSprite()->isVisible());
    const cpVect chassis = cpBodyGetPos(vehicle->getChassisBody());
    EXPECT_FLOAT_EQ(vehicle->getFocusPosition().x, static_cast<float>(chassis.x));
    EXPECT_FLOAT_EQ(vehicle->getFocusPosition().y, static_cast<float>(chassis.y));
    // The wreck goes on simulating without its top.
    stepFrame(30);
    EXPECT_TRUE(std::isfinite(cpBodyGetPos(vehicle->getChassisBody()).y));
}

TEST_F(CharacterVehicleTest, TheCrashIsToldOnceBeforeItCountsAndControlsSetThenDriveTheSameFrame) {
    addFlatGround();
    CharacterSnowmobile* snowmobile = CharacterSnowmobile::create();
    snowmobile->retain();
    vehicle = snowmobile;
    // Holds one entry per call of the callback, with the crash flag as it stood at that moment.
    // The size tells how often the crash was reported, and the value false that the report came
    // before the flag was set.
    std::vector<bool> crashedWhenTold;
    CharacterVehicle::Environment environment;
    environment.space = space;
    environment.batchNode = batchNode;
    // Runs inside the per-frame step, ahead of the point where the controls are applied. That is
    // why the empty controls set here already bring the throttle to 0 in the crash frame.
    environment.onCrash = [&] {
        crashedWhenTold.push_back(snowmobile->getIsCrashed());
        // As the race's HUD does: a crash lets go of the gas.
        snowmobile->setControls(CharacterVehicle::Controls());
    };
    snowmobile->setEnvironment(environment);
    snowmobile->setupVehicleAtStartPoint(engine::Vec2(0, 300));
    hold(true, false);
    stepFrame(30);
    ASSERT_GT(vehicle->getThrottle(), 0);
    ASSERT_TRUE(crashedWhenTold.empty());

    // Reports the hit directly, so the crash comes in the next frame without the vehicle having to
    // be turned over.
    vehicle->registerTopImpact(100);
    stepFrame();
    EXPECT_TRUE(vehicle->getIsCrashed());
    EXPECT_EQ(crashedWhenTold, std::vector<bool>{false});
    EXPECT_EQ(vehicle->getThrottle(), 0) << "the crash frame already drives with the controls set at the crash";
    stepFrame(10);
    EXPECT_EQ(crashedWhenTold.size(), 1u) << "told once";
}

TEST_F(CharacterVehicleTest, RotationAssistLimitsTheSpin) {
    struct Row {
        int groundDegrees;  // clockwise, while a wheel is on the ground
        bool airborne;
        int degrees;  // clockwise, when the limit is taken
        double limit;
    };
    // In the air the looser limit applies above 80 and below 300 degrees: 80 gives 2, 81 gives 20,
    // 299 gives 20 and 300 gives 2. On the ground the limit stays 2, even at 120 degrees. Whole
    // turns made before take-off do not count: 460 after a ground angle of 370 gets 20, although
    // 460 itself is past 300.
    const Row rows[] = {
        {0, false, 0, 2},    {0, false, 120, 2},   {0, false, -150, 2},    {0, true, 30, 2},      {0, true, 80, 2},
        {0, true, 81, 20},   {0, true, 90, 20},    {0, true, 180, 20},     {0, true, 299, 20},    {0, true, 300, 2},
        {0, true, -90, 20},  {0, true, -30, 2},    {10, true, 100, 20},    {10, true, 40, 2},     {370, true, 460, 20},
        {370, true, 380, 2}, {360, true, 200, 20}, {-370, true, -460, 20}, {-370, true, -380, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("ground " + std::to_string(row.groundDegrees) + (row.airborne ? ", airborne " : ", on ground ") +
                     std::to_string(row.degrees));
        makeSnowmobile(engine::Vec2(0, 5000));
        cpBody* chassis = vehicle->getChassisBody();
        cpBodySetAngle(chassis, bodyAngleForClockwiseDegrees(row.groundDegrees));
        vehicle->updateCharacterGraphics();  // the wheels count as on the ground after placement
        ASSERT_TRUE(vehicle->getRearWheelOnGround());
        if (row.airborne) {
            // Contact is remembered for eight frames, so it takes nine to be airborne.
            for (int i = 0; i < 9; ++i) vehicle->updateCharacterGraphics();
            ASSERT_FALSE(vehicle->getRearWheelOnGround());
            ASSERT_FALSE(vehicle->getFrontWheelOnGround());
        }
        // Set after the last per-frame step and followed by the rotation update alone, so the
        // contact state checked above still holds when the limit is chosen.
        cpBodySetAngle(chassis, bodyAngleForClockwiseDegrees(row.degrees));
        vehicle->updateVehicleRotation();
        EXPECT_DOUBLE_EQ(cpBodyGetAngVelLimit(chassis), row.limit);
        // The two values change together: a limit of 20 comes with ten times the lean torque, a
        // limit of 2 with the plain torque.
        EXPECT_EQ(vehicle->getRotationMultiplier(), row.limit == 20 ? 10 : 1);
    }
}

TEST_F(CharacterVehicleTest, SpinLimitHoldsInThePhysics) {
    makeSnowmobile(engine::Vec2(0, 5000));
    // The limit is set in this step, so it has to run before the chassis is given a spin of 50.
    // The physics step then cuts that down to 2.
    vehicle->updateCharacterGraphics();
    cpBodySetAngVel(vehicle->getChassisBody(), 50);
    cpSpaceStep(space, kSubStep);
    EXPECT_LE(std::fabs(cpBodyGetAngVel(vehicle->getChassisBody())), 2.0 + 1e-9);
}

TEST_F(CharacterVehicleTest, EngineSpeedTargetFollowsTheFasterWheelOnlyWithThrottle) {
    struct Row {
        float throttle;
        double front, rear;
        float target;
    };
    // The target is five times the larger absolute wheel speed: wheels at -12 and 4 give 5 x 12 =
    // 60. The throttle only has to differ from 0; its sign changes nothing, as the row with -135
    // shows.
    const Row rows[] = {{0, 10, 10, 0},    {0, -40, 3, 0},    {135, 10, 10, 50}, {135, 10, -3, 50},
                        {135, -12, 4, 60}, {-135, 2, -8, 40}, {135, 0, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE("throttle " + std::to_string(row.throttle) + " wheels " + std::to_string(row.front) + ", " +
                     std::to_string(row.rear));
        EXPECT_FLOAT_EQ(CharacterVehicle::engineSpeedTarget(row.throttle, row.front, row.rear), row.target);
    }
}

TEST_F(CharacterVehicleTest, EngineSpeedSnapsWithinFifteenAndOtherwiseMovesByTwo) {
    struct Row {
        float current, target, next;
    };
    // A gap below 15 is closed at once and a larger one by 2: from 15 towards 0 gives 13, from
    // 14.9 gives 0. A negative speed goes straight to the target however far away it is, so -1
    // jumps to 50.
    const Row rows[] = {{100, 0, 98}, {16, 0, 14},  {15, 0, 13}, {14.9f, 0, 0}, {0, 50, 2},
                        {40, 50, 50}, {-1, 50, 50}, {-30, 0, 0}, {50, 50, 50}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.current) + " towards " + std::to_string(row.target));
        EXPECT_FLOAT_EQ(CharacterVehicle::nextEngineSpeed(row.current, row.target), row.next);
    }
    // From 100 towards 0: down by 2 to 14, then straight to 0.
    float speed = 100;
    int frames = 0;
    // From 100 to 14 takes 43 steps of 2, and the 44th closes the last gap of 14. The bound on the
    // frames keeps a speed that never arrives from looping for ever.
    while (speed != 0 && frames < 100) {
        const float next = CharacterVehicle::nextEngineSpeed(speed, 0);
        if (next != 0) {
            EXPECT_FLOAT_EQ(speed - next, 2.0f);
        }
        speed = next;
        ++frames;
    }
    EXPECT_EQ(frames, 44);
}

TEST_F(CharacterVehicleTest, EngineSpeedEstimateRunsInThePerFrameStep) {
    makeSnowmobile(engine::Vec2(0, 5000));
    hold(true, false);
    vehicle->updateCharacterGraphics();  // the throttle is taken from the controls here
    ASSERT_FLOAT_EQ(vehicle->getThrottle(), 135.0f);
    // The spin is set by hand and the physics is not stepped, so the wheel speeds stay as they are
    // through all the updates below and the target remains 5 x 10 = 50.
    cpBodySetAngVel(vehicle->getRearWheelBody(), -10);
    cpBodySetAngVel(vehicle->getFrontWheelBody(), 0);
    vehicle->updateCharacterGraphics();
    EXPECT_FLOAT_EQ(vehicle->getEngineSpeed(), 2.0f);  // target 50, more than 15 away
    // From 2, another 17 updates reach 36, and the next one closes the gap of 14. The remaining
    // updates show that the speed then stays at 50.
    for (int i = 0; i < 30; ++i) vehicle->updateCharacterGraphics();
    EXPECT_FLOAT_EQ(vehicle->getEngineSpeed(), 50.0f);

    // Gas released: the target is 0 although the wheels still spin.
    hold(false, false);
    // The engine speed is worked out before the pedals are read within the same step, so a change
    // of gas reaches it one update late.
    vehicle->updateCharacterGraphics();
    EXPECT_FLOAT_EQ(vehicle->getEngineSpeed(), 50.0f);  // this frame still had the old throttle
    vehicle->updateCharacterGraphics();
    EXPECT_FLOAT_EQ(vehicle->getEngineSpeed(), 48.0f);
}

TEST_F(CharacterVehicleTest, PedalsSetThrottleAndAccelerationFromTheGas) {
    struct Row {
        float gas;
        float throttle;
        bool accelerating;
    };
    // The throttle is 90 times the gas: 1.5 gives 135 and 0.07 gives 6.3. Accelerating goes by the
    // size of the gas and not its sign, so 0.08 and -0.08 count while 0.07 is too small.
    const Row rows[] = {
        {1.5f, 135, true}, {0, 0, false}, {0.07f, 6.3f, false}, {0.08f, 7.2f, true}, {-0.08f, -7.2f, true}};
    makeSnowmobile(engine::Vec2(0, 5000));
    for (const Row& row : rows) {
        SCOPED_TRACE("gas " + std::to_string(row.gas));
        vehicle->updateVehicleSpeed(row.gas);
        EXPECT_FLOAT_EQ(vehicle->getThrottle(), row.throttle);
        EXPECT_EQ(vehicle->getIsAccelerating(), row.accelerating);
    }
    vehicle->updateVehicleBreakPedalWithStatus(true);
    EXPECT_TRUE(vehicle->getIsBraking());
    vehicle->updateVehicleBreakPedalWithStatus(false);
    EXPECT_FALSE(vehicle->getIsBraking());
}

TEST_F(CharacterVehicleTest, WithoutASpaceTheVehicleStaysInactive) {
    engine::LogCapture log;
    CharacterSnowmobile* snowmobile = CharacterSnowmobile::create();
    snowmobile->retain();
    vehicle = snowmobile;
    // A default environment has no physics space. Setup then creates no chassis, and the per-frame
    // step below has to cope with a vehicle that has no bodies.
    snowmobile->setEnvironment(CharacterVehicle::Environment());
    snowmobile->setupVehicleAtStartPoint(engine::Vec2(0, 0));
    EXPECT_FALSE(snowmobile->getIsActive());
    EXPECT_EQ(snowmobile->getChassisBody(), nullptr);
    snowmobile->updateCharacterGraphics();
    EXPECT_FALSE(snowmobile->getIsCrashed());
    // The vehicle says why once; the sound engine may also say that this test has no host sound.
    size_t vehicleLines = 0;
    // Each search starts one character after the last find, so every occurrence is counted once. A
    // total of 1 also shows that the per-frame step did not repeat the message.
    for (size_t at = log.text().find("CharacterSnowmobile:"); at != std::string::npos;
         at = log.text().find("CharacterSnowmobile:", at + 1)) {
        ++vehicleLines;
    }
    EXPECT_EQ(vehicleLines, 1u);
}

}  // namespace
