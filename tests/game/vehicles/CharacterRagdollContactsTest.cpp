#include <gtest/gtest.h>

#include <set>
#include <string>

#include "audio/AudioTestSupport.h"
#include "game/audio/CorvaneGameAudio.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/race/GamePlayScene.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/vehicles/CharacterRagdoll.h"

namespace {

/// A bear built in a space of its own (no sheet: it keeps its artwork's sizes), growling through a
/// recording sound host, with a clock the test moves.
class CharacterRagdollContactsTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        space = GamePlayScene::newRaceSpace();
        gettimeofday(&clock, nullptr);
        bear = CharacterRagdoll::create();
        bear->retain();
        CharacterVehicle::Environment environment;
        environment.space = space;
        environment.gameAudio = CorvaneGameManager::sharedManager()->getGameAudioPtr();
        bear->setEnvironment(environment);
        // The growl spacing counts from the bear's making, so the test clock must be in place first.
        bear->setTimeSource([this] { return clock; });
        bear->setupRagoll(0, 3.0f, engine::Color3B::white(), CharacterVehicle::kVehicleGroup);
        ASSERT_NE(bear->getBody(CharacterRagdoll::kTorso), nullptr);
        bear->ejectBear(cpv(0, 1000), cpvzero, 0.0f);
        host.take();
    }
    void TearDown() override {
        cpSpaceFree(space);
        engine::releaseAndClear(bear);
        AudioTest::TearDown();
    }
    void advance(double seconds) {
        const long long micros = static_cast<long long>(clock.tv_sec) * 1000000 + clock.tv_usec +
                                 static_cast<long long>(seconds * 1e6 + 0.5);
        clock.tv_sec = static_cast<time_t>(micros / 1000000);
        clock.tv_usec = static_cast<suseconds_t>(micros % 1000000);
    }
    /// A hit of the lower leg on the ground from above at `speed`.
    bool hardHit(double speed) {
        cpBody* leg = bear->getBody(CharacterRagdoll::kLowerLeg1);
        cpBodySetVel(leg, cpv(0, -speed));
        return bear->limbStartContactWithGround(leg, cpv(0, -1));
    }

    cpSpace* space = nullptr;
    CharacterRagdoll* bear = nullptr;
    timeval clock{};
};

TEST_F(CharacterRagdollContactsTest, TheGroundHoldsTheBearFromAboveAndLiftsItFromBelow) {
    struct Row {
        const char* name;
        cpVect normal;  // from the limb to the ground
        double limbSpeed;
        bool processed;
        bool growls;
    };
    const Row rows[] = {
        {"landing on the ground, hard", cpv(0, -1), 2500, true, true},
        {"landing at exactly the hard-hit speed", cpv(0, -1), 2000, true, false},
        {"landing just above it, on a slope", cpv(0.6, -0.8), 2000.5, true, true},
        {"a touch from the side counts as from below", cpv(1, 0), 5000, false, false},
        {"a touch from below", cpv(0, 1), 5000, false, false},
        {"a slanted touch from below", cpv(-0.6, 0.8), 100, false, false},
    };
    cpBody* torso = bear->getBody(CharacterRagdoll::kTorso);
    cpBody* head = bear->getBody(CharacterRagdoll::kHead);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        advance(3);  // well past any earlier growl
        host.take();
        cpBodySetVel(torso, cpvzero);
        cpBodySetVel(head, cpv(row.limbSpeed, 0));
        EXPECT_EQ(bear->limbStartContactWithGround(head, row.normal), row.processed);
        // A touch from below is ignored and the torso gets the normal times 29999, through its mass of 20.
        const cpVect pushed = row.processed ? cpvzero : cpvmult(row.normal, 29999.0 / 20);
        EXPECT_NEAR(cpBodyGetVel(torso).x, pushed.x, 1e-6);
        EXPECT_NEAR(cpBodyGetVel(torso).y, pushed.y, 1e-6);
        EXPECT_EQ(host.callsOf("playEffect").size(), row.growls ? 2u : 0u);
    }
}

TEST_F(CharacterRagdollContactsTest, GrowlsAreMoreThanTwoAndAHalfSecondsApart) {
    struct Step {
        double after;  // seconds since the previous hit
        bool growls;
    };
    // From the bear's making: 2 s is too soon; 3 s growls; 2 s later not (and the silence is not
    // extended); 1.5 s after that (3.5 s since the growl) growls again; exactly 2.5 s is too soon.
    const Step steps[] = {{2.0, false}, {1.0, true}, {2.0, false}, {1.5, true}, {2.5, false}, {0.01, true}};
    size_t played = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.after);
        advance(step.after);
        hardHit(4000);
        const auto plays = host.callsOf("playEffect");
        ASSERT_EQ(plays.size(), played + (step.growls ? 2 : 0));
        if (step.growls) {
            // A growl, then a cry, each once at full gain (halved by the game audio).
            const std::string growl = plays[played][0].asString();
            const std::string cry = plays[played + 1][0].asString();
            EXPECT_TRUE(growl == "bear1.wav" || growl == "bear2.wav" || growl == "bear3.wav") << growl;
            EXPECT_EQ(cry.rfind("bearOuch", 0), 0u) << cry;
            EXPECT_TRUE(cry >= "bearOuch1.wav" && cry <= "bearOuch5.wav") << cry;
            for (const auto& play : {plays[played], plays[played + 1]}) {
                EXPECT_FALSE(play[1].asBool());
                EXPECT_EQ(play[4].asFloat(), 0.5f);
            }
        }
        played = plays.size();
    }
}

TEST_F(CharacterRagdollContactsTest, EveryGrowlAndCryIsHeardOverManyCrashes) {
    std::set<std::string> heard;
    for (int crash = 0; crash < 300; ++crash) {
        advance(3);
        hardHit(3000);
    }
    for (const auto& play : host.callsOf("playEffect")) heard.insert(play[0].asString());
    const std::set<std::string> all = {"bear1.wav",     "bear2.wav",     "bear3.wav",     "bearOuch1.wav",
                                       "bearOuch2.wav", "bearOuch3.wav", "bearOuch4.wav", "bearOuch5.wav"};
    EXPECT_EQ(heard, all);
}

TEST_F(CharacterRagdollContactsTest, TheGroundHandlerIsInstalledByTheEjection) {
    // A bear thrown onto a segment of the track: its limbs' contacts reach the bear's handler, which
    // lets them land (the bear comes to rest on the segment) and growls at the hard landing.
    cpShape* ground =
        cpSpaceAddShape(space, cpSegmentShapeNew(cpSpaceGetStaticBody(space), cpv(-5000, 0), cpv(5000, 0), 2));
    cpShapeSetCollisionType(ground, CharacterVehicle::kCollisionTypeTrack);
    advance(3);
    bear->ejectBear(cpv(0, 1500), cpv(0, -3000), 0.0f);
    for (int frame = 0; frame < 120; ++frame) {
        for (int i = 0; i < 15; ++i) cpSpaceStep(space, 1.0 / 60 / 15 * 1.1);
    }
    EXPECT_GT(cpBodyGetPos(bear->getBody(CharacterRagdoll::kTorso)).y, 0);
    EXPECT_EQ(host.callsOf("playEffect").size(), 2u) << "one growl and one cry for the landing";
    cpSpaceRemoveShape(space, ground);
    cpShapeFree(ground);
}

}  // namespace
