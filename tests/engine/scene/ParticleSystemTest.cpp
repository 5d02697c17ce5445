/*
 * Drives particle systems with fixed time steps and checks how many particles live, where they are
 * and what gets drawn. Most tests call update by hand, so each frame's length is exact and no
 * scene is needed; those about pausing, being off stage and self-removal run through the director
 * and the driver instead. Counts follow from rate x time, so the helper system gives its particles
 * a very long life and leaves ample room. A particle's position is measured from its birth place,
 * and the expected values rely on that.
 */
#include <cmath>
#include <vector>

#include "EngineTest.h"
#include "QuadRecorder.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

using ParticleSystemTest = EngineTest;

/// A long-lived, roomy system, so that counts only show what was emitted.
ParticleSystemQuad* countingSystem(float rate, unsigned total = 1000) {
    // A life of 1000 seconds means nothing dies during a test, and the default total of 1000 is
    // well above what the tests emit. Tests about dying or about the cap set their own values.
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(total);
    system->setLife(1000);
    system->setEmissionRate(rate);
    return system;
}

void run(ParticleSystem* system, float seconds, int framesPerSecond) {
    // Rounded and not truncated, so a product that falls just short of a whole number does not
    // lose a frame.
    const int frames = static_cast<int>(std::lround(seconds * framesPerSecond));
    for (int i = 0; i < frames; ++i) system->update(1.0f / framesPerSecond);
}

}  // namespace

TEST_F(ParticleSystemTest, EmissionRateCarriesFractionsAcrossFrames) {
    struct Row {
        float rate;
        int framesPerSecond;
        float seconds;
        unsigned expected;
    };
    // The rates include ones that do not divide evenly into frames: 20 per second at 60 fps is a
    // third of a particle per frame, and 3.5 per second makes 7 only if the fractions survive for
    // two seconds.
    const Row rows[] = {
        {20, 60, 1, 20}, {20, 60, 3, 60}, {7, 60, 1, 7},     {3.5f, 60, 2, 7},
        {20, 30, 2, 40}, {50, 60, 1, 50}, {150, 60, 1, 150}, {0, 60, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.rate << " per second at " << row.framesPerSecond << " fps");
        ParticleSystemQuad* system = countingSystem(row.rate);
        // Whole seconds must give exactly rate x seconds, and no frame may burst.
        const unsigned perFrameMost = static_cast<unsigned>(std::ceil(row.rate / row.framesPerSecond));
        unsigned previous = 0;
        const int frames = static_cast<int>(std::lround(row.seconds * row.framesPerSecond));
        for (int i = 0; i < frames; ++i) {
            system->update(1.0f / row.framesPerSecond);
            // The difference is unsigned, so it needs a count that never falls; the long life
            // guarantees that. At 150 per second each frame is due 2.5 particles, so the limit is
            // 3, and at rate 0 it is 0.
            EXPECT_LE(system->getParticleCount() - previous, perFrameMost);
            previous = system->getParticleCount();
        }
        EXPECT_EQ(system->getParticleCount(), row.expected);
    }
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLife) {
    ParticleSystemQuad* system = countingSystem(20);
    system->setLife(0.5f);
    run(system, 2, 60);
    // A steady state of rate x life, give or take the particle being born or dying this frame.
    EXPECT_GE(system->getParticleCount(), 9u);
    EXPECT_LE(system->getParticleCount(), 11u);

    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    // The last particle was born as the two seconds ended, so it is about 0.45 s old here, short
    // of its 0.5 s. After the next 0.1 s even that one is past its life.
    run(system, 0.45f, 60);
    EXPECT_GT(system->getParticleCount(), 0u);  // the youngest still live
    run(system, 0.1f, 60);
    EXPECT_EQ(system->getParticleCount(), 0u);

    // With a variance, each life lies within life +- variance.
    ParticleSystemQuad* varied = countingSystem(60);
    varied->setLife(1);
    varied->setLifeVar(0.5f);
    varied->update(1.0f / 60);
    ASSERT_EQ(varied->getParticleCount(), 1u);
    // Stopping the emission leaves one particle to time. The loop's limit of 1000 frames keeps the
    // test from hanging if it never dies.
    varied->setEmissionRate(0);
    int frames = 0;
    while (varied->getParticleCount() > 0 && frames < 1000) {
        varied->update(1.0f / 60);
        ++frames;
    }
    // A life of 0.5 to 1.5 s is 30 to 90 frames; one frame of slack is allowed at each end.
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 91);
}

TEST_F(ParticleSystemTest, FiniteDurationStopsEmittingInfiniteNeverDoes) {
    ParticleSystemQuad* finite = countingSystem(20);
    finite->setDuration(1);
    ParticleSystemQuad* infinite = countingSystem(20, 1000);
    EXPECT_EQ(infinite->getDuration(), kParticleDurationInfinity);
    // 600 frames are ten seconds: ten times the finite duration, and 200 particles at 20 per
    // second for the endless system.
    for (int frame = 1; frame <= 600; ++frame) {
        finite->update(1.0f / 60);
        infinite->update(1.0f / 60);
        if (frame == 30) {
            EXPECT_TRUE(finite->isActive());
        }
    }
    EXPECT_FALSE(finite->isActive());
    EXPECT_EQ(finite->getParticleCount(), 20u);  // exactly one second's worth
    EXPECT_TRUE(infinite->isActive());
    EXPECT_EQ(infinite->getParticleCount(), 200u);

    // A frame that straddles the end emits only for the part inside the duration.
    ParticleSystemQuad* coarse = countingSystem(20);
    coarse->setDuration(0.5f);
    coarse->update(0.4f);
    coarse->update(0.4f);
    // The second step counts for only 0.1 s, so 0.5 s x 20 gives 10. Counting both steps in full
    // would give 16.
    EXPECT_EQ(coarse->getParticleCount(), 10u);
}

TEST_F(ParticleSystemTest, ResetRemovesTheParticlesAndStartsAgain) {
    ParticleSystemQuad* system = countingSystem(20);
    system->setDuration(1);
    run(system, 2, 60);
    ASSERT_FALSE(system->isActive());
    ASSERT_EQ(system->getParticleCount(), 20u);

    // Starting again must also clear the elapsed time; otherwise the duration would already be
    // used up and the second run would emit nothing.
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_FLOAT_EQ(system->getElapsed(), 0);
    run(system, 2, 60);
    EXPECT_EQ(system->getParticleCount(), 20u);
    EXPECT_FALSE(system->isActive());
}

TEST_F(ParticleSystemTest, TheTotalCapsLiveParticlesWithoutALaterBurst) {
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(5);
    EXPECT_EQ(system->getTotalParticles(), 5u);
    system->setLife(0.5f);
    // At 100 per second and a life of 0.5 s about 50 particles would be alive, ten times the
    // total, so the system stays full and has to turn emissions away.
    system->setEmissionRate(100);
    for (int frame = 0; frame < 120; ++frame) {
        system->update(1.0f / 60);
        EXPECT_LE(system->getParticleCount(), 5u);
    }
    EXPECT_TRUE(system->isFull());

    // Once every particle has died the rate alone decides: nothing owed was saved up.
    system->setEmissionRate(0);
    // One second is twice the life, which empties the system. At 60 per second the next frame is
    // due exactly one particle, so anything carried over from the full period would show up as
    // extra.
    run(system, 1, 60);
    ASSERT_EQ(system->getParticleCount(), 0u);
    system->setEmissionRate(60);
    system->update(1.0f / 60);
    EXPECT_EQ(system->getParticleCount(), 1u);

    system->setTotalParticles(2);
    system->setEmissionRate(600);
    // About 60 particles are due within 0.1 s, and none dies in that time, so the new total of 2
    // is what stops the count.
    run(system, 0.1f, 60);
    EXPECT_EQ(system->getParticleCount(), 2u);
}

TEST_F(ParticleSystemTest, PausingTheDirectorFreezesTheSimulation) {
    Scene* scene = Scene::create();
    ParticleSystemQuad* system = countingSystem(20);
    system->setGravity(Vec2(0, -300));
    scene->addChild(system);
    director()->runWithScene(scene);
    // About half a second of frames, so around 10 particles; the range allows for the frame in
    // which the scene starts.
    driver.advance(31);
    const unsigned count = system->getParticleCount();
    EXPECT_GE(count, 9u);
    EXPECT_LE(count, 11u);
    // No particle dies here, so index 0 still refers to the same one after the pause.
    const Vec2 firstPosition = system->getParticles()[0].position;

    director()->pause();
    driver.advance(60);
    EXPECT_EQ(system->getParticleCount(), count);
    EXPECT_EQ(system->getParticles()[0].position, firstPosition);

    director()->resume();
    driver.advance(30);
    EXPECT_GT(system->getParticleCount(), count);
    // Gravity points down, so once time runs again the particle must be lower than before.
    EXPECT_LT(system->getParticles()[0].position.y, firstPosition.y);
}

TEST_F(ParticleSystemTest, OffTheSceneNothingHappens) {
    ParticleSystemQuad* system = countingSystem(20);
    // Nothing else holds the system, so without this reference the frames below would let the pool
    // destroy it before the check.
    system->retain();
    director()->runWithScene(Scene::create());
    driver.advance(60);
    EXPECT_EQ(system->getParticleCount(), 0u);
    system->release();
}

TEST_F(ParticleSystemTest, ParticlesMoveByGravityAngleAndSpeed) {
    struct Row {
        const char* name;
        float angle, speed;
        Vec2 gravity;
        Vec2 after1s;  // where the particle is after one second, from its birth place
        float tolerance;
    };
    // The wide tolerance on the gravity rows covers the per-frame steps. Over 60 frames the sum
    // gives 147.5 or 152.5, depending on whether the speed is updated after or before the
    // position, against the exact 150.
    const Row rows[] = {
        {"straight down", -90, 100, {0, 0}, {0, -100}, 0.01f},
        {"up and to the left", 135, 100 * std::sqrt(2.0f), {0, 0}, {-100, 100}, 0.01f},
        {"falling from rest", 0, 0, {0, -300}, {0, -150}, 3},  // half g t squared, as integrated per frame
        {"thrown sideways", 0, 50, {0, -300}, {50, -150}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A total of 1 keeps the rate of 60 from adding further particles, so index 0 is the one
        // under test.
        ParticleSystemQuad* system = countingSystem(60, 1);
        system->setAngle(row.angle);
        system->setSpeed(row.speed);
        system->setGravity(row.gravity);
        system->setPosition(300, 400);
        system->update(1.0f / 60);  // born at the end of this frame
        ASSERT_EQ(system->getParticleCount(), 1u);
        run(system, 1, 60);
        const ParticleSystem::Particle& p = system->getParticles()[0];
        // The birth place stays fixed while position alone records the movement.
        EXPECT_EQ(p.birthPlace, Vec2(300, 400));
        EXPECT_NEAR(p.position.x, row.after1s.x, row.tolerance);
        EXPECT_NEAR(p.position.y, row.after1s.y, row.tolerance);
    }
}

TEST_F(ParticleSystemTest, ParticlesAreFreeOfTheNodeOnceBorn) {
    Node* parent = Node::create();
    ParticleSystemQuad* system = countingSystem(60, 10);
    system->setSourcePosition(Vec2(0, -150));
    system->setStartSize(4);
    parent->addChild(system);
    system->setPosition(100, 200);
    system->update(1.0f / 60);
    system->setPosition(500, 200);
    system->update(1.0f / 60);
    ASSERT_EQ(system->getParticleCount(), 2u);
    // The source offset (0, -150) is added to where the system stood at birth: (100, 200) gives
    // (100, 50), and after the move (500, 200) gives (500, 50).
    EXPECT_EQ(system->getParticles()[0].birthPlace, Vec2(100, 50));
    EXPECT_EQ(system->getParticles()[1].birthPlace, Vec2(500, 50));

    // Drawn in the node's space: the first particle is left behind, 400 points to the left.
    QuadRecorder recorder;
    system->draw(recorder);
    ASSERT_EQ(recorder.calls.size(), 1u);
    const std::vector<Quad>& quads = recorder.calls[0].quads;
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ((quads[0].bl.x + quads[0].tr.x) / 2, -400);
    EXPECT_FLOAT_EQ((quads[0].bl.y + quads[0].tr.y) / 2, -150);
    EXPECT_FLOAT_EQ((quads[1].bl.x + quads[1].tr.x) / 2, 0);
    EXPECT_FLOAT_EQ(quads[1].tr.x - quads[1].bl.x, 4);
}

TEST_F(ParticleSystemTest, DrawEmitsOneColouredQuadPerParticle) {
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    Texture2D* texture = Texture2D::createWithPixels(white, 4, 4);
    ASSERT_NE(texture, nullptr);
    ParticleSystemQuad* system = countingSystem(60, 100);
    system->setTexture(texture);
    system->setStartSize(200);
    system->setStartSizeVar(100);
    system->setEndSize(20);
    system->setStartColor(Color4F(1, 0.5f, 0, 0.5f));
    system->setEndColor(Color4F(1, 1, 1, 0.5f));
    system->setStartSpin(90);
    // About 30 particles in half a second. Against a life of 1000 s they have barely begun to
    // change towards their end values, so size, colour and spin stay close to the start values.
    run(system, 0.5f, 60);
    ASSERT_GT(system->getParticleCount(), 20u);

    QuadRecorder recorder;
    system->draw(recorder);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].texture, texture);
    EXPECT_EQ(recorder.calls[0].blend, BlendFunc::premultipliedAlpha());
    ASSERT_EQ(recorder.calls[0].quads.size(), system->getParticleCount());
    bool sizesVary = false;
    for (size_t i = 0; i < system->getParticleCount(); ++i) {
        const ParticleSystem::Particle& p = system->getParticles()[i];
        const Quad& quad = recorder.calls[0].quads[i];
        // Sizes start between 100 and 300 and shrink towards 20, so 20 to 300 holds at every age.
        EXPECT_GE(p.size, 20.0f);
        EXPECT_LE(p.size, 300.0f);
        sizesVary = sizesVary || std::fabs(p.size - system->getParticles()[0].size) > 1;
        // Spun a quarter turn clockwise: the texture's bottom-left corner is now at the top left.
        EXPECT_NEAR(quad.bl.x, quad.tl.x - p.size, 0.01f * p.size);
        EXPECT_NEAR(quad.bl.y, quad.tl.y, 0.01f * p.size);
        EXPECT_EQ(quad.bl.color.a, 128);
        EXPECT_LE(quad.bl.color.r, 128);  // premultiplied
        // Green starts at 0.5 and blue at 0, and both head for 1, so blue cannot overtake green at
        // any point in a particle's life.
        EXPECT_LE(quad.bl.color.b, quad.bl.color.g);
    }
    EXPECT_TRUE(sizesVary);

    system->setBlendAdditive(true);
    EXPECT_TRUE(system->isBlendAdditive());
    QuadRecorder additive;
    system->draw(additive);
    EXPECT_EQ(additive.calls[0].blend, (BlendFunc{1, 1}));
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    // Everything but the seed is the same in each call, so a difference between results can come
    // only from the random numbers.
    auto simulate = [](uint32_t seed) {
        ParticleSystemQuad* system = countingSystem(30, 100);
        system->setRandomSeed(seed);
        system->setAngle(-90);
        system->setAngleVar(5);
        system->setSpeed(1630);
        system->setSpeedVar(630);
        system->setPosVar(Vec2(640, 0));
        system->setLifeVar(1);
        run(system, 1, 60);
        std::vector<Vec2> positions;
        // Positions are relative, so the birth place is added to bring the random spread of the
        // source into the comparison.
        for (const ParticleSystem::Particle& p : system->getParticles()) positions.push_back(p.birthPlace + p.position);
        return positions;
    };
    const std::vector<Vec2> a = simulate(7), b = simulate(7), c = simulate(8);
    ASSERT_EQ(a.size(), 30u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    int falling = 0;
    for (const Vec2& position : a) {
        // Births spread 640 to each side. The fastest particle, at 1630 + 630 = 2260 per second,
        // strays sideways by at most the sine of 5 degrees of that in one second; 2300 and the
        // extra 1 leave some margin.
        EXPECT_LE(std::fabs(position.x), 640 + 2300 * std::sin(5 * 3.14159265f / 180) + 1);
        EXPECT_LE(position.y, 0);
        if (position.y < 0) ++falling;
    }
    // At 30 per second a particle is born every second frame, so the thirtieth arrives with frame
    // 60 and is still at y = 0. The others move down at 1000 or more per second.
    EXPECT_EQ(falling, 29);  // all but the one born at the end of the last frame
}

TEST_F(ParticleSystemTest, AFinishedSystemCanRemoveItself) {
    Scene* scene = Scene::create();
    ParticleSystemQuad* system = countingSystem(20);
    system->setDuration(0.25f);
    system->setLife(0.25f);
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system);
    director()->runWithScene(scene);
    // Ten frames fall within the 0.25 s of emission. Duration and life together come to about 30
    // frames, so after 40 more the last particle is gone and the system should have left the
    // scene.
    driver.advance(10);
    EXPECT_EQ(system->getParent(), scene);
    driver.advance(40);
    // Ask the scene and not the system: once it is removed, the local pointer may no longer refer
    // to a live object.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    driver.advance(2);  // the pool has let it go; nothing refers to it any more
}

TEST_F(ParticleSystemTest, RadiusModeCirclesTheBirthPlace) {
    ParticleSystemQuad* system = countingSystem(60, 1);
    system->setEmitterMode(ParticleSystem::Mode::Radius);
    system->setStartRadius(50);
    // Ties the end radius to the start radius, so the particle keeps its distance of 50 and only
    // the angle changes.
    system->setEndRadius(kParticleStartRadiusEqualToEndRadius);
    system->setAngle(0);
    system->setRotatePerSecond(90);
    system->update(1.0f / 60);
    // 90 degrees in one second carries the particle from angle 0 to straight above its birth
    // place, at (0, 50).
    run(system, 1, 60);
    const ParticleSystem::Particle& p = system->getParticles()[0];
    EXPECT_NEAR(p.position.length(), 50, 1e-3);
    EXPECT_NEAR(p.position.x, 0, 0.01f);
    EXPECT_NEAR(p.position.y, 50, 0.01f);
}
