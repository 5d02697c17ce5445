/*
 * Tests the wheel spray from its rules up to a whole race. First come the emitter's own settings,
 * then the static CharacterVehicle functions for wheelspin, emission rate, angle and colour,
 * checked with tables of rows. After that a snowmobile with hand-set velocities shows those rules
 * reaching its emitter, and a race driven frame by frame shows particles really flying. The
 * terrain number kept by SelectLevelScene is state shared between tests: it has to be set before
 * the vehicle is set up, and the fixture that changes it puts it back to 0.
 */
#include "game/vehicles/WheelParticleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "VehicleWorld.h"
#include "engine/scene/Sprite.h"
#include "game/menus/SelectLevelScene.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/race/LevelContainer.h"
#include "game/shell/CorvaneGameManager.h"
#include "race/FixtureRaceTest.h"

namespace {

// Comparisons such as NaN > 50 are false, so rows with this value check that an undefined speed
// gives no spray.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares with a few units of float rounding allowed, since colours such as 51 / 255 need not
// equal 0.2f bit for bit. EXPECT rather than ASSERT lets one failure report all four channels.
void expectColor(const engine::Color4F& actual, const engine::Color4F& expected) {
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

using WheelParticleEmitterTest = EngineTest;

TEST_F(WheelParticleEmitterTest, SprayParametersOverTheEngineDefaults) {
    WheelParticleEmitter* emitter = WheelParticleEmitter::createWithTotalParticles(150);
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->getTotalParticles(), 150u);
    EXPECT_EQ(emitter->getDuration(), engine::kParticleDurationInfinity);
    EXPECT_EQ(emitter->getEmitterMode(), engine::ParticleSystem::Mode::Gravity);
    EXPECT_EQ(emitter->getGravity(), engine::Vec2(0, -300));

    struct Row {
        const char* name;
        float actual;
        float expected;
    };
    const Row rows[] = {
        {"speed", emitter->getSpeed(), 1630},
        {"speed variance", emitter->getSpeedVar(), 630},
        {"radial acceleration", emitter->getRadialAccel(), 0},
        {"radial acceleration variance", emitter->getRadialAccelVar(), 1},
        {"tangential acceleration", emitter->getTangentialAccel(), 0},
        {"tangential acceleration variance", emitter->getTangentialAccelVar(), 1},
        {"angle", emitter->getAngle(), -90},
        {"angle variance", emitter->getAngleVar(), 5},
        {"life", emitter->getLife(), 2},
        {"life variance", emitter->getLifeVar(), 1},
        {"start size", emitter->getStartSize(), 200},
        {"start size variance", emitter->getStartSizeVar(), 100},
        {"end size", emitter->getEndSize(), 20},
        {"emission rate", emitter->getEmissionRate(), 20},
    };
    for (const Row& row : rows) {
        // Names the row in a failure message, which otherwise would show just the same source line
        // for every row.
        SCOPED_TRACE(row.name);
        EXPECT_FLOAT_EQ(row.actual, row.expected);
    }

    // The default window is 1280 x 720: born along its top edge.
    EXPECT_EQ(emitter->getPosition(), engine::Vec2(640, 720));
    // 640 to either side of the centre covers the width from 0 to 1280, with no vertical spread.
    EXPECT_EQ(emitter->getPosVar(), engine::Vec2(640, 0));
    expectColor(emitter->getStartColor(), engine::Color4F(1, 1, 1, 1));
    expectColor(emitter->getStartColorVar(), engine::Color4F(0, 0, 0, 0));
    // Ends at half alpha, so the emitter fades by default. The vehicle and race tests use this 0.5
    // to tell an emitter left with its own colours from one that was given the track's.
    expectColor(emitter->getEndColor(), engine::Color4F(1, 1, 1, 0.5f));
    expectColor(emitter->getEndColorVar(), engine::Color4F(0, 0, 0, 0));
    EXPECT_FALSE(emitter->isBlendAdditive());
}

TEST_F(WheelParticleEmitterTest, PlainCreateHoldsTwentyAndEmitsTwentyPerSecond) {
    WheelParticleEmitter* emitter = WheelParticleEmitter::create();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->getTotalParticles(), 20u);
    // 30 updates of 1/60 s make half a second, which at 20 per second is 10 particles. That is
    // below the limit of 20, so the count measures the rate and not the capacity.
    for (int frame = 0; frame < 30; ++frame) emitter->update(1.0f / 60.0f);
    EXPECT_EQ(emitter->getParticleCount(), 10u);
}

// The rows fix the formula as |speed - 150 * |w||. At 10 rad/s the rim moves at 1500, so a vehicle
// speed of 1449 gives 51 and 2000 gives 500. The direction of rotation drops out, and the gap is
// positive whether the track outruns the vehicle or the vehicle outruns the track.
TEST(WheelSprayRules, WheelspinIsTheGapBetweenVehicleSpeedAndRimSpeed) {
    struct Row {
        double speed;
        double angularVelocity;
        double wheelspin;
    };
    const Row rows[] = {
        {1449, 10, 51}, {1450, 10, 50}, {1500, 10, 0}, {1500, -10, 0}, {0, -2, 300}, {100, 0, 100}, {2000, 10, 500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("speed " + std::to_string(row.speed) + ", w " + std::to_string(row.angularVelocity));
        EXPECT_DOUBLE_EQ(CharacterVehicle::wheelspinOf(row.speed, row.angularVelocity), row.wheelspin);
    }
}

// The rate is a switch between 0 and 50, not a scale: 50.01 and 4000 both give 50. All three
// conditions must hold, and the rotation counts by magnitude, so -5.01 sprays while -5 does not.
// Both limits are strict, and a NaN on either side of them ends in 0.
TEST(WheelSprayRules, EmitsOnlyOnTheGroundAboveFiftyWheelspinAndFiveRadiansPerSecond) {
    struct Row {
        double wheelspin;
        bool onGround;
        double angularVelocity;
        float rate;
    };
    const Row rows[] = {
        {50, true, 10, 0},                                                 // exactly 50 is not above it
        {51, true, 10, 50},                                                // capped at 50
        {50.01, true, 10, 50}, {4000, true, -30, 50}, {51, false, 10, 0},  // in the air
        {51, true, 5, 0},                                                  // exactly 5 rad/s is not above it
        {51, true, -5, 0},     {51, true, 5.01, 50},  {51, true, -5.01, 50},
        {0, true, 10, 0},      {kNaN, true, 10, 0},   {51, true, kNaN, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("wheelspin " + std::to_string(row.wheelspin) + (row.onGround ? " on the ground" : " in the air") +
                     ", w " + std::to_string(row.angularVelocity));
        // An exact comparison is enough because the function returns one of two whole numbers.
        EXPECT_EQ(CharacterVehicle::wheelSprayEmissionRate(row.wheelspin, row.onGround, row.angularVelocity), row.rate);
    }
}

// The angle is the ground direction's own angle in degrees plus the offset. Uphill (200, 200) is
// 45, giving 45 + 160 = 205 forwards and 45 + 20 = 65 backwards; downhill (200, -200) is -45,
// giving 115. A zero direction counts as 0 degrees. The sum is not wrapped: straight up gives 90 +
// 160 = 250, not -110.
TEST(WheelSprayRules, AngleIsTheGroundDirectionPlus160ForwardsOr20Backwards) {
    struct Row {
        cpVect groundDirection;
        float driveDirection;
        float angle;
    };
    const Row rows[] = {
        {cpv(0, 0), 1.0f, 160},                                   // the rear wheel has not touched the track yet
        {cpv(200, 0), 1.0f, 160},    {cpv(200, 200), 1.0f, 205},  // uphill
        {cpv(200, -200), 1.0f, 115},                              // downhill
        {cpv(0, 200), 1.0f, 250},    {cpv(0, 0), -1.0f, 20},
        {cpv(200, 200), -1.0f, 65},  {cpv(200, 0), 0.5f, 20},  // anything but exactly 1 counts as backwards
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("ground (" + std::to_string(row.groundDirection.x) + ", " + std::to_string(row.groundDirection.y) +
                     "), drive " + std::to_string(row.driveDirection));
        // The tolerance covers the rounding of the conversion from radians to degrees in float.
        EXPECT_NEAR(CharacterVehicle::wheelSprayAngle(row.groundDirection, row.driveDirection), row.angle, 1e-4);
    }
}

TEST(WheelSprayRules, ColourIsTheTrackTopColourOrWhiteInTheThreeAreas) {
    // A value that no coloured row expects, so a write to the output in areas 3 and 7 would show.
    const engine::Color4F untouched(0.25f, 0.25f, 0.25f, 0.25f);
    struct Row {
        unsigned terrain;
        engine::Color4B trackTop;
        bool coloured;
        engine::Color4F color;
    };
    const Row rows[] = {
        {0, {0, 0, 0, 0}, true, {1, 1, 1, 1}},     // never set by the script
        {1, {10, 20, 30, 0}, true, {1, 1, 1, 1}},  // alpha 0 is unset whatever the rest
        {2, {51, 102, 153, 255}, true, {0.2f, 0.4f, 0.6f, 1}},
        {0, {255, 0, 0, 1}, true, {1, 0, 0, 1.0f / 255}},  // any alpha but 0 is taken, as it is
        {3, {51, 102, 153, 255}, false, untouched},
        {7, {0, 0, 0, 0}, false, untouched},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("terrain " + std::to_string(row.terrain) + ", alpha " + std::to_string(row.trackTop.a));
        // Starts from the marker again in each row; a colour left from the row before could hide a
        // missing write.
        engine::Color4F color = untouched;
        // Returns whether the area colours its spray and writes the output only then. Bytes are
        // divided by 255, so 51, 102, 153 become 0.2, 0.4, 0.6.
        EXPECT_EQ(CharacterVehicle::wheelSprayColorForArea(row.terrain, row.trackTop, color), row.coloured);
        expectColor(color, row.color);
    }
}

/// The snowmobile's own spray, driven by setting its bodies' velocities directly (no physics step),
/// so the wheelspin is known exactly.
class VehicleWheelSprayTest : public VehicleWorldTest {
protected:
    void TearDown() override {
        // The terrain number outlives the fixture, so it is put back here; a later test would
        // otherwise start in the area this one chose.
        SelectLevelScene::setTerrainNumber(0);
        VehicleWorldTest::TearDown();
    }

    /// A snowmobile high above an empty space whose level has `trackTop` as its track-top colour.
    void makeSprayingSnowmobile(engine::Color4B trackTop) {
        // Unlike makeSnowmobile, this does not free an earlier vehicle. A test that builds a
        // second one has to call freeSpaceAndVehicle and createSpace first, as the colour test
        // does.
        CharacterSnowmobile* snowmobile = CharacterSnowmobile::create();
        snowmobile->retain();
        CharacterVehicle::Environment environment;
        environment.space = space;
        environment.batchNode = batchNode;
        // Has to be in the environment before setup: the emitter already carries its final colours
        // when setup returns, before any frame has run.
        environment.raceTrackTopColor = trackTop;
        snowmobile->setEnvironment(environment);
        snowmobile->setControls(CharacterVehicle::Controls());
        // No ground is added in these tests, so the wheel's contacts come from runFrame alone.
        snowmobile->setupVehicleAtStartPoint(engine::Vec2(0, 5000));
        vehicle = snowmobile;
    }

    /// Chassis moving right at `speed`, rear track turning at `angularVelocity`; when `touching`
    /// the rear wheel has just touched a segment going in `groundDirection`.
    void runFrame(double speed, double angularVelocity, bool touching, cpVect groundDirection = cpv(200, 0)) {
        // With no physics step, nothing changes these velocities between here and the update, so
        // the wheelspin is exactly the gap between speed and 150 * |angularVelocity|.
        cpBodySetVel(vehicle->getChassisBody(), cpv(speed, 0));
        cpBodySetAngVel(vehicle->getRearWheelBody(), angularVelocity);
        // Noted before the update so that this frame's rate and angle already see the contact.
        if (touching) vehicle->noteRearWheelContact(&groundDirection);
        vehicle->updateCharacterGraphics();
    }

    // Asks the vehicle every time instead of keeping a pointer, because the colour test replaces
    // the vehicle, and its emitter with it, in each row.
    WheelParticleEmitter* emitter() const { return vehicle->getWheelEmitter(); }
};

TEST_F(VehicleWheelSprayTest, SetupMakesOneQuietEmitterAboveTheVehicle) {
    makeSprayingSnowmobile({0, 0, 0, 0});
    ASSERT_NE(emitter(), nullptr);
    EXPECT_EQ(emitter()->getTotalParticles(), 150u);
    // The vehicle starts the emitter at 0, not at the 20 per second it has on its own, so nothing
    // flies before a frame finds wheelspin.
    EXPECT_EQ(emitter()->getEmissionRate(), 0);
    EXPECT_EQ(emitter()->getParticleCount(), 0u);
    EXPECT_FLOAT_EQ(emitter()->getVertexZ(), 20);
    // Without a level container the vehicle node holds it, at the container's z-order.
    EXPECT_EQ(emitter()->getParent(), vehicle);
    EXPECT_EQ(emitter()->getZOrder(), 2500);

    WheelParticleEmitter* first = emitter();
    // A repeated setup call must keep the existing emitter; a second one would leave two sprays on
    // one wheel.
    vehicle->setupWheelParticleEmitters();
    EXPECT_EQ(emitter(), first);
}

TEST_F(VehicleWheelSprayTest, SprayColourFollowsTheAreaAndTheTrackTop) {
    struct Row {
        unsigned terrain;
        engine::Color4B trackTop;
        engine::Color4F start;
        engine::Color4F end;
    };
    const Row rows[] = {
        {0, {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}},  // white, and it no longer fades
        {2, {51, 102, 153, 255}, {0.2f, 0.4f, 0.6f, 1}, {0.2f, 0.4f, 0.6f, 1}},
        {4, {51, 102, 153, 255}, {1, 1, 1, 1}, {1, 1, 1, 0.5f}},  // the emitter's own colours
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("terrain " + std::to_string(row.terrain));
        // Comes before the snowmobile is made, since the area decides the colours during setup.
        SelectLevelScene::setTerrainNumber(row.terrain);
        // Each row needs a fresh vehicle for its colours to be chosen again. The first pass
        // discards the space that SetUp made.
        freeSpaceAndVehicle();
        createSpace();
        makeSprayingSnowmobile(row.trackTop);
        ASSERT_NE(emitter(), nullptr);
        expectColor(emitter()->getStartColor(), row.start);
        expectColor(emitter()->getEndColor(), row.end);
    }
}

TEST_F(VehicleWheelSprayTest, RateFollowsTheWheelspinEachFrame) {
    struct Row {
        const char* name;
        double speed;
        double angularVelocity;
        bool touching;
        float rate;
    };
    // A rear track at 10 rad/s has a rim speed of 1500.
    const Row rows[] = {
        {"wheelspin 51", 1449, 10, true, 50},
        {"wheelspin exactly 50", 1450, 10, true, 0},
        {"wheelspin 51 turning backwards", 1449, -10, true, 50},
        {"no wheelspin", 1500, 10, true, 0},
        {"spinning in place", 0, 10, true, 50},
        {"sliding with the track slow", 1000, 5, true, 0},
    };
    // One vehicle runs through all the rows, so they also show the rate going back to 0 after a
    // frame that sprayed. In the last row the rim speed is 750 against 1000, a wheelspin of 250,
    // yet 5 rad/s is not above the limit and the spray stays off.
    makeSprayingSnowmobile({0, 0, 0, 0});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        runFrame(row.speed, row.angularVelocity, row.touching);
        EXPECT_EQ(emitter()->getEmissionRate(), row.rate);
    }
}

TEST_F(VehicleWheelSprayTest, SpinningInTheAirStopsTheSprayOnceTheWheelCountsAsOffTheGround) {
    makeSprayingSnowmobile({0, 0, 0, 0});
    // At 20 rad/s the rim speed is 3000 with the vehicle standing still. Wheelspin and rotation
    // stay far above their limits throughout, so only the loss of contact can stop the spray.
    runFrame(0, 20, true);
    ASSERT_EQ(emitter()->getEmissionRate(), 50);
    // The contact memory reports the wheel on the ground for 8 more frames.
    for (int frame = 1; frame <= 8; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame) + " without contact");
        runFrame(0, 20, false);
        EXPECT_EQ(emitter()->getEmissionRate(), 50);
    }
    // The ninth frame without contact is the first that counts as in the air.
    runFrame(0, 20, false);
    EXPECT_FALSE(vehicle->getRearWheelOnGround());
    EXPECT_EQ(emitter()->getEmissionRate(), 0);
}

TEST_F(VehicleWheelSprayTest, SprayLeavesTheBottomOfTheRearWheelAlongTheGround) {
    makeSprayingSnowmobile({0, 0, 0, 0});
    // Before any contact the ground direction is (0, 0).
    runFrame(0, 0, false);
    // Angle and position are updated even while the rate is 0: the zero direction counts as 0
    // degrees, plus 160 for driving forwards.
    EXPECT_FLOAT_EQ(emitter()->getAngle(), 160);
    const engine::Vec2 marker = vehicle->getRearMarkerSprite()->getPosition();
    EXPECT_FLOAT_EQ(emitter()->getPosition().x, marker.x);
    // The emitter sits 150 below the wheel's marker, the same 150 that turns the track's rad/s
    // into rim speed.
    EXPECT_FLOAT_EQ(emitter()->getPosition().y, marker.y - 150);

    runFrame(0, 0, true, cpv(200, 200));
    // The new contact's direction is taken up in the same frame: 45 + 160 = 205.
    EXPECT_NEAR(emitter()->getAngle(), 205, 1e-4);
}

TEST_F(VehicleWheelSprayTest, SpinningTrackThrowsFiftyParticlesPerSecond) {
    makeSprayingSnowmobile({0, 0, 0, 0});
    for (int frame = 0; frame < 30; ++frame) {
        runFrame(0, 20, true);
        // runFrame only sets the rate; particles are born in the emitter's own update, which this
        // test has to call itself.
        emitter()->update(1.0f / 60.0f);
    }
    // Half a second at 50 per second; every particle lives at least 1 s.
    EXPECT_EQ(emitter()->getParticleCount(), 25u);
    for (const engine::ParticleSystem::Particle& particle : emitter()->getParticles()) {
        ASSERT_TRUE(std::isfinite(particle.position.x) && std::isfinite(particle.position.y));
    }
}

using RaceWheelSprayTest = FixtureRaceTest;

TEST_F(RaceWheelSprayTest, SprayIsDrawnByTheLevelContainerAndFliesWhenTheTrackSpins) {
    startRace();
    // The local variable hides the fixture's method of the same name, hence the explicit this.
    CharacterVehicle* vehicle = this->vehicle();
    ASSERT_NE(vehicle, nullptr);
    WheelParticleEmitter* emitter = vehicle->getWheelEmitter();
    ASSERT_NE(emitter, nullptr);
    // In a race the level container is the parent, where the fixture without a level had the
    // vehicle itself; z-order and vertex z are the same in both.
    EXPECT_EQ(emitter->getParent(), CorvaneGameManager::sharedManager()->getLevelContainerPtr());
    EXPECT_EQ(emitter->getZOrder(), 2500);
    EXPECT_FLOAT_EQ(emitter->getVertexZ(), 20);
    // Area 9 has no track colours of its own: the emitter keeps its fading white.
    expectColor(emitter->getEndColor(), engine::Color4F(1, 1, 1, 0.5f));

    // Settled on the start platform with the brake held: no spray.
    driver.advance(120);
    EXPECT_EQ(emitter->getEmissionRate(), 0);
    EXPECT_EQ(emitter->getParticleCount(), 0u);

    // Full gas from a standstill spins the track faster than the vehicle can follow.
    holdGas();
    // Pressing the gas alone emits nothing; the first particle needs a frame to run.
    EXPECT_EQ(emitter->getParticleCount(), 0u);
    bool sprayed = false;
    // Stops at the first particle, because the exact frame depends on the simulation; 120 steps
    // are the upper limit.
    for (int frame = 0; frame < 120 && !sprayed; ++frame) {
        driver.step();
        sprayed = emitter->getParticleCount() > 0;
    }
    // Also keeps the loop below meaningful: without particles it would pass with nothing checked.
    EXPECT_TRUE(sprayed);
    for (const engine::ParticleSystem::Particle& particle : emitter->getParticles()) {
        // Checks the birth place, which follows from the emitter's position in the race, so a bad
        // wheel or container position would show up here as a NaN or an infinity.
        ASSERT_TRUE(std::isfinite(particle.birthPlace.x) && std::isfinite(particle.birthPlace.y));
    }
}

}  // namespace
