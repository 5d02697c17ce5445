/*
 * The tests drive a ragdoll bear through its life: built parked outside the Chipmunk space, thrown
 * into it by ejectBear, then moved by spring poses and tilt torque. The fixture builds bears in
 * the vehicle world and gives back its references after the space is gone. Expected sizes, masses,
 * anchors and angles are worked out in the tests from frame sizes and the 2.4 scale, then compared
 * with what the getters return. Failure cases cover a missing space, a missing sprite sheet and
 * non-finite input. The closing test lets a snowmobile carry its bear and lose it in a crash.
 */
#include "game/vehicles/CharacterRagdoll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "VehicleWorld.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/level/LevelVertices.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/vehicles/DynamicObjectsHolder.h"

namespace {

using Limb = CharacterRagdoll::Limb;
using Joint = CharacterRagdoll::Joint;

constexpr double kPi = 3.14159265358979323846;
// The vehicle builds its bear at 3 x 0.8: the sheet's frames at 2.4 times their size.
constexpr float kScaleParameter = 3.0f;
// Sizes in the tests are frame pixels times this: the head's 84 wide frame gives a radius of 84 *
// 0.5 * 2.4 = 100.8.
constexpr double kS = 2.4;
constexpr float kBaseDepth = 15.0f;

/// A holder with a register of characters by name and nothing else.
class RegisterOnly final : public DynamicObjectsHolder {
public:
    RegisterOnly() : objects(engine::Dictionary::create()) {}
    virtual ~RegisterOnly() = default;
    // Keeps the point and drops the second argument.
    void setCameraFocus(const engine::Vec2& point, const engine::Vec2&) override { focus = point; }
    engine::Dictionary* getSharedFrameArrays() const override { return nullptr; }
    engine::Dictionary* getObjectsByName() const override { return objects.get(); }

    // Holds a reference for the holder's lifetime, so the raw pointer handed out by
    // getObjectsByName stays valid as long as the holder does.
    engine::RefPtr<engine::Dictionary> objects;
    engine::Vec2 focus;
};

// Index i of the result is the body of limb i. The pointers are borrowed from the bear and are
// null if setupRagoll built nothing.
std::vector<cpBody*> bodiesOf(const CharacterRagdoll* bear) {
    std::vector<cpBody*> bodies;
    for (int limb = 0; limb < CharacterRagdoll::kLimbCount; ++limb) bodies.push_back(bear->getBody(Limb(limb)));
    return bodies;
}

// Adds 1 for each body, shape and constraint found in the space. A total of 0 means wholly outside
// and kPartCount wholly inside; anything between means a half-joined bear. The bear must have been
// built.
int countInSpace(cpSpace* space, const CharacterRagdoll* bear) {
    int count = 0;
    for (int limb = 0; limb < CharacterRagdoll::kLimbCount; ++limb) {
        count += cpSpaceContainsBody(space, bear->getBody(Limb(limb)));
        count += cpSpaceContainsShape(space, bear->getShape(Limb(limb)));
    }
    for (int i = 0; i < CharacterRagdoll::kConstraintCount; ++i) {
        count += cpSpaceContainsConstraint(space, bear->getConstraint(i));
    }
    return count;
}
// Two parts per limb, its body and its shape, plus the constraints.
constexpr int kPartCount = 2 * CharacterRagdoll::kLimbCount + CharacterRagdoll::kConstraintCount;

/// A bear built on its own in the vehicle world (the sheet's frames, a batch node on them).
class CharacterRagdollTest : public VehicleWorldTest {
protected:
    void TearDown() override {
        // As in the race: the space goes before the characters.
        VehicleWorldTest::TearDown();
        // Balances the retain taken when the bear was made. The loop variable is a reference to
        // the pointer, so it is the vector's own entry that is passed on.
        for (CharacterRagdoll*& bear : bears) engine::releaseAndClear(bear);
    }

    // Creates a bear, keeps a reference to it for TearDown and builds it in the fixture's space.
    // It comes back parked. The holder and the vertices may be left null; only the test of parking
    // places and registration needs them.
    CharacterRagdoll* makeBear(DynamicObjectsHolder* holder = nullptr, const LevelVertices* vertices = nullptr) {
        CharacterRagdoll* bear = CharacterRagdoll::create();
        bear->retain();
        bears.push_back(bear);
        CharacterVehicle::Environment environment;
        environment.space = space;
        environment.batchNode = batchNode;
        environment.dynamicObjects = holder;
        environment.levelVertices = vertices;
        // The environment has to be set before setupRagoll, which builds no bodies when it has no
        // space.
        bear->setEnvironment(environment);
        bear->setupRagoll(kBaseDepth, kScaleParameter, engine::Color3B(200, 150, 100), CharacterVehicle::kVehicleGroup);
        return bear;
    }

    // Runs the physics alone. A test that looks at sprites afterwards calls
    // updateCharacterGraphics itself.
    void stepPhysicsOnly(int frames) {
        for (int i = 0; i < frames; ++i) stepPhysics();
    }

    // Each entry holds one reference, given back in TearDown.
    std::vector<CharacterRagdoll*> bears;
};

TEST_F(CharacterRagdollTest, TheParkedBearHasNothingInTheSpaceAndTheEjectionPutsAllOfItThere) {
    CharacterRagdoll* bear = makeBear();
    ASSERT_NE(bear->getBody(CharacterRagdoll::kTorso), nullptr);
    EXPECT_TRUE(bear->getIsParked());
    EXPECT_FALSE(bear->getIsEjected());
    EXPECT_EQ(countInSpace(space, bear), 0);

    // Out of the space nothing moves it, not even gravity.
    const cpVect parked = cpBodyGetPos(bear->getBody(CharacterRagdoll::kTorso));
    stepPhysicsOnly(30);
    // Compared exactly on purpose: a body outside the space is not integrated at all, so its
    // height may not change by even a rounding error.
    EXPECT_EQ(cpBodyGetPos(bear->getBody(CharacterRagdoll::kTorso)).y, parked.y);

    bear->ejectBear(cpv(0, 3000), cpv(400, 0), 0.0f);
    EXPECT_FALSE(bear->getIsParked());
    EXPECT_TRUE(bear->getIsEjected());
    EXPECT_EQ(countInSpace(space, bear), kPartCount);
    stepPhysicsOnly(10);
    // The throw had no vertical speed, so all of this downward speed comes from gravity after
    // joining the space.
    EXPECT_LT(cpBodyGetVel(bear->getBody(CharacterRagdoll::kTorso)).y, -1000) << "it falls once in the space";

    // Thrown again it stays in the space once, with everything where the first throw put it.
    bear->ejectBear(cpv(0, 3000), cpv(400, 0), 0.0f);
    // Chipmunk does not accept an object it already holds, so the second throw has to notice that
    // the bear is in the space and only move it.
    EXPECT_EQ(countInSpace(space, bear), kPartCount);
}

TEST_F(CharacterRagdollTest, AParkedBearCannotBeTouched) {
    addFlatGround();
    CharacterRagdoll* bear = makeBear();
    // Parked on the ground itself, where a contact would have to happen.
    bear->setBearPosition(cpv(1000, -150));
    const std::vector<cpBody*> bodies = bodiesOf(bear);
    std::vector<cpVect> before;
    for (cpBody* body : bodies) before.push_back(cpBodyGetPos(body));

    // A ball of another group falls through the bear's place onto the ground.
    cpBody* ball = cpSpaceAddBody(space, cpBodyNew(10, cpMomentForCircle(10, 0, 30, cpvzero)));
    // Straight above the bear, so that a bear that could be touched would lie in the ball's way.
    cpBodySetPosition(ball, cpv(1000, 600));
    cpShape* ballShape = cpSpaceAddShape(space, cpCircleShapeNew(ball, 30, cpvzero));
    stepPhysicsOnly(60);

    cpPointQueryInfo info;
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE("limb " + std::to_string(i));
        EXPECT_EQ(cpBodyGetPos(bodies[i]).x, before[i].x);
        EXPECT_EQ(cpBodyGetPos(bodies[i]).y, before[i].y);
        // With a distance of 0 only a shape containing the point counts. The ground or the ball
        // may be found there, so the check is just that the shape is not the limb's own.
        const cpShape* found = cpSpacePointQueryNearest(space, cpBodyGetPos(bodies[i]), 0, CP_SHAPE_FILTER_ALL, &info);
        EXPECT_TRUE(found == nullptr || cpShapeGetBody(found) != bodies[i]);
    }
    // The ball's radius is 30 and the ground is at 0. The bear's head, centred near 300, would
    // have met the ball much higher up.
    EXPECT_NEAR(cpBodyGetPosition(ball).y, 30, 10) << "the ball lies on the ground, not on the bear";

    // Objects must leave the space before they are freed, and the shape goes before the body it
    // points to.
    cpSpaceRemoveShape(space, ballShape);
    cpSpaceRemoveBody(space, ball);
    cpShapeFree(ballShape);
    cpBodyFree(ball);
}

// Carries the bear into the collision callback and the result back out. The count starts at -1 so
// that a callback that never ran cannot be mistaken for one that found 0 parts.
struct EjectFromCallback {
    CharacterRagdoll* bear;
    cpSpace* space;
    bool calledInside = false;
    int partsInSpaceInside = -1;
};

// Runs as a collision's begin callback, while the space is in the middle of a step. It throws the
// bear and at once counts what has joined. Returning true lets the ball collide as usual.
cpBool ejectInsideTheStep(cpArbiter*, cpSpace* space, void* data) {
    auto* probe = static_cast<EjectFromCallback*>(data);
    // Only the first contact throws the bear; a bouncing ball would otherwise throw it again and
    // overwrite the count.
    if (probe->calledInside) return cpTrue;
    probe->calledInside = true;
    probe->bear->ejectBear(cpv(2000, 2000), cpvzero, 0.0f);
    probe->partsInSpaceInside = countInSpace(space, probe->bear);
    return cpTrue;
}

TEST_F(CharacterRagdollTest, AnEjectionInsideAStepJoinsTheSpaceWhenTheStepEnds) {
    addFlatGround();
    CharacterRagdoll* bear = makeBear();
    // The ball gets a collision type of its own so that the handler can be tied to the pair of
    // ball and track.
    constexpr cpCollisionType kProbe = 99;
    cpBody* ball = cpSpaceAddBody(space, cpBodyNew(10, cpMomentForCircle(10, 0, 30, cpvzero)));
    // With a radius of 30 the ball starts 10 above the ground, so it touches down early in the 30
    // frames.
    cpBodySetPosition(ball, cpv(500, 40));
    cpShape* ballShape = cpSpaceAddShape(space, cpCircleShapeNew(ball, 30, cpvzero));
    cpShapeSetCollisionType(ballShape, kProbe);
    // The handler keeps a pointer to this local, so the handler is removed before the test
    // returns.
    EjectFromCallback probe{bear, space};
    cpSpaceAddCollisionHandler(space, kProbe, CharacterVehicle::kCollisionTypeTrack, ejectInsideTheStep, nullptr,
                               nullptr, nullptr, &probe);
    stepPhysicsOnly(30);
    // Without a contact the checks below would say nothing about an ejection inside a step.
    ASSERT_TRUE(probe.calledInside);
    EXPECT_EQ(probe.partsInSpaceInside, 0) << "nothing joins a space inside its step";
    // By now the step has ended, and the parts held back during it must all have been added.
    EXPECT_EQ(countInSpace(space, bear), kPartCount);
    EXPECT_FALSE(bear->getIsParked());

    cpSpaceRemoveCollisionHandler(space, kProbe, CharacterVehicle::kCollisionTypeTrack);
    cpSpaceRemoveShape(space, ballShape);
    cpSpaceRemoveBody(space, ball);
    cpShapeFree(ballShape);
    cpBodyFree(ball);
}

TEST_F(CharacterRagdollTest, LimbsAreBuiltAsTheLimbTableSays) {
    struct Row {
        Limb limb;
        double mass;
        double width, height;  // frame size in the sheet
        double friction;
        float depthOffset;
    };
    // Frame sizes are in sheet pixels and are scaled in the loop. The depth offsets are relative
    // to the torso, whose own is 0.
    const Row rows[] = {
        {CharacterRagdoll::kHead, 13, 84, 76, 0.6, 5},       {CharacterRagdoll::kTorso, 20, 60, 125, 0.6, 0},
        {CharacterRagdoll::kUpperArm1, 4, 24, 80, 0.6, 10},  {CharacterRagdoll::kLowerArm1, 11, 24, 82, 0.4, 15},
        {CharacterRagdoll::kUpperArm2, 4, 24, 80, 0.6, -10}, {CharacterRagdoll::kLowerArm2, 11, 24, 82, 0.4, -15},
        {CharacterRagdoll::kUpperLeg1, 5, 30, 70, 0.6, -4},  {CharacterRagdoll::kLowerLeg1, 9, 36, 76, 0.4, -2},
        {CharacterRagdoll::kUpperLeg2, 5, 30, 70, 0.6, -8},  {CharacterRagdoll::kLowerLeg2, 9, 36, 76, 0.4, -6},
    };
    CharacterRagdoll* bear = makeBear();
    const double r = 84 * 0.5 * kS;
    EXPECT_NEAR(bear->getHeadRadius(), r, 1e-4);
    for (const Row& row : rows) {
        SCOPED_TRACE("limb " + std::to_string(row.limb));
        cpBody* body = bear->getBody(row.limb);
        cpShape* shape = bear->getShape(row.limb);
        engine::Sprite* sprite = bear->getSprite(row.limb);
        ASSERT_TRUE(body && shape && sprite);
        EXPECT_DOUBLE_EQ(cpBodyGetMass(body), row.mass);
        // The torso's 60 x 125 frame becomes 144 x 300, which gives a moment of 20 * (144 * 144 +
        // 300 * 300) / 12 = 184560.
        const double w = row.width * kS;
        const double h = row.height * kS;
        // The head turns as a disc of half its radius; the rest as boxes of their frame's size.
        const double moment =
            row.limb == CharacterRagdoll::kHead ? row.mass * (r / 2) * (r / 2) / 2 : row.mass * (w * w + h * h) / 12;
        // The tolerance is relative, because the moments run from about 13400 for an upper arm to
        // 184560 for the torso.
        EXPECT_NEAR(cpBodyGetMoment(body), moment, moment * 1e-5);
        // A body leads back to its ragdoll, while a shape leads to the limb's sprite, as checked
        // further down.
        EXPECT_EQ(cpBodyGetUserData(body), bear);
        EXPECT_TRUE(cpBodyIsNew6(body)) << "its torque must last through the frame's sub-steps";
        // The bounding box equals the limb's own size only while the body is unturned, as it is
        // straight after building.
        const cpBB box = cpShapeCacheBB(shape);
        const double expectedWidth = row.limb == CharacterRagdoll::kHead ? 2 * r : w;
        EXPECT_NEAR(box.r - box.l, expectedWidth, 1e-3);
        // The head is a circle whose radius comes from the frame's width, so it is 201.6 high
        // although its frame is only 76 * 2.4 = 182.4.
        const double expectedHeight = row.limb == CharacterRagdoll::kHead ? 2 * r : h;
        EXPECT_NEAR(box.t - box.b, expectedHeight, 1e-3);
        EXPECT_DOUBLE_EQ(cpShapeGetFriction(shape), row.friction);
        EXPECT_DOUBLE_EQ(cpShapeGetElasticity(shape), 0.1);
        EXPECT_EQ(cpShapeGetCollisionType(shape), CharacterVehicle::kCollisionTypeBearLimb);
        EXPECT_EQ(cpShapeGetGroup(shape), CharacterVehicle::kVehicleGroup);
        EXPECT_EQ(cpShapeGetUserData(shape), sprite);

        EXPECT_EQ(sprite->getParent(), batchNode);
        // This gives 60 for lower arm 1, 45 for the torso and 30 for lower arm 2, so the torso
        // lies between the two arms. The z order is the same number cut to an integer.
        const float depth = kBaseDepth + 30 + row.depthOffset;
        EXPECT_FLOAT_EQ(sprite->getVertexZ(), depth);
        EXPECT_EQ(sprite->getZOrder(), static_cast<int>(depth));
        EXPECT_FLOAT_EQ(sprite->getScale(), 2.4f);
        EXPECT_EQ(sprite->getColor(), engine::Color3B(200, 150, 100));
        EXPECT_TRUE(sprite->isVisible());
    }
}

TEST_F(CharacterRagdollTest, JointsAreMadeRowByRowAsPivotLimitAndSpring) {
    const double r = 84 * 0.5 * kS;
    const double torso = 125 * kS, upperArm = 80 * kS, lowerArm = 82 * kS, upperLeg = 70 * kS, lowerLeg = 76 * kS;
    // The pivot and the two angular constraints name their bodies separately, because elbows and
    // knees list the lower limb first in the pivot but the upper limb first in the limit and the
    // spring. Swapping a pair would turn the sign of its angles.
    struct Row {
        Joint joint;
        Limb pivotA, pivotB;
        cpVect anchorA, anchorB;
        Limb limitA, limitB;
        double min, max, rest;
    };
    // These are 22.5 and 90 degrees.
    const double q = kPi / 8, h = kPi / 2;
    // Anchors are in each body's own coordinates. The neck joins (0, 150) on the torso to (-70, 40
    // - 50.4) = (-70, -10.4) on the head. Chipmunk's limit measures the angle of B minus A and its
    // spring A minus B, so a hip's rest of -22.5 degrees lies inside its limit of 0 to 90.
    const Row rows[] = {
        {CharacterRagdoll::kNeck, CharacterRagdoll::kTorso, CharacterRagdoll::kHead, cpv(0, torso / 2),
         cpv(-70, 40 - r / 2), CharacterRagdoll::kTorso, CharacterRagdoll::kHead, -q, q, 0},
        {CharacterRagdoll::kShoulder1, CharacterRagdoll::kTorso, CharacterRagdoll::kUpperArm1, cpv(0, 0.4 * torso),
         cpv(0, 0.4 * upperArm), CharacterRagdoll::kTorso, CharacterRagdoll::kUpperArm1, -h, h, -kPi / 4},
        {CharacterRagdoll::kElbow1, CharacterRagdoll::kLowerArm1, CharacterRagdoll::kUpperArm1, cpv(0, 0.4 * lowerArm),
         cpv(0, -0.4 * upperArm), CharacterRagdoll::kUpperArm1, CharacterRagdoll::kLowerArm1, 0, 2 * kPi / 3, 0},
        {CharacterRagdoll::kShoulder2, CharacterRagdoll::kTorso, CharacterRagdoll::kUpperArm2, cpv(0, 0.4 * torso),
         cpv(0, 0.4 * upperArm), CharacterRagdoll::kTorso, CharacterRagdoll::kUpperArm2, -h, h, -kPi / 4},
        {CharacterRagdoll::kElbow2, CharacterRagdoll::kLowerArm2, CharacterRagdoll::kUpperArm2, cpv(0, 0.4 * lowerArm),
         cpv(0, -0.4 * upperArm), CharacterRagdoll::kUpperArm2, CharacterRagdoll::kLowerArm2, 0, 2 * kPi / 3, 0},
        {CharacterRagdoll::kHip1, CharacterRagdoll::kTorso, CharacterRagdoll::kUpperLeg1, cpv(0, -0.4 * torso),
         cpv(0, 0.4 * upperLeg), CharacterRagdoll::kTorso, CharacterRagdoll::kUpperLeg1, 0, h, -q},
        {CharacterRagdoll::kKnee1, CharacterRagdoll::kLowerLeg1, CharacterRagdoll::kUpperLeg1, cpv(0, 0.4 * lowerLeg),
         cpv(0, -0.4 * upperLeg), CharacterRagdoll::kUpperLeg1, CharacterRagdoll::kLowerLeg1, -h, 0, 0},
        {CharacterRagdoll::kHip2, CharacterRagdoll::kTorso, CharacterRagdoll::kUpperLeg2, cpv(0, -0.4 * torso),
         cpv(0, 0.4 * upperLeg), CharacterRagdoll::kTorso, CharacterRagdoll::kUpperLeg2, 0, h, -q},
        {CharacterRagdoll::kKnee2, CharacterRagdoll::kLowerLeg2, CharacterRagdoll::kUpperLeg2, cpv(0, 0.4 * lowerLeg),
         cpv(0, -0.4 * upperLeg), CharacterRagdoll::kUpperLeg2, CharacterRagdoll::kLowerLeg2, -h, 0, 0},
    };
    CharacterRagdoll* bear = makeBear();
    for (const Row& row : rows) {
        SCOPED_TRACE("joint " + std::to_string(row.joint));
        // Constraints are stored in threes by joint value: the joint with value 4 has its pivot at
        // 12, its limit at 13 and its spring at 14.
        cpConstraint* pivot = bear->getConstraint(3 * row.joint);
        cpConstraint* limit = bear->getConstraint(3 * row.joint + 1);
        cpConstraint* spring = bear->getConstraint(3 * row.joint + 2);
        // The getters below work only on the matching kind of constraint, so a wrong kind has to
        // stop the test here.
        ASSERT_TRUE(cpConstraintIsPivotJoint(pivot));
        ASSERT_TRUE(cpConstraintIsRotaryLimitJoint(limit));
        ASSERT_TRUE(cpConstraintIsDampedRotarySpring(spring));
        EXPECT_EQ(cpConstraintGetBodyA(pivot), bear->getBody(row.pivotA));
        EXPECT_EQ(cpConstraintGetBodyB(pivot), bear->getBody(row.pivotB));
        EXPECT_NEAR(cpPivotJointGetAnchorA(pivot).x, row.anchorA.x, 1e-3);
        EXPECT_NEAR(cpPivotJointGetAnchorA(pivot).y, row.anchorA.y, 1e-3);
        EXPECT_NEAR(cpPivotJointGetAnchorB(pivot).x, row.anchorB.x, 1e-3);
        EXPECT_NEAR(cpPivotJointGetAnchorB(pivot).y, row.anchorB.y, 1e-3);
        for (cpConstraint* angular : {limit, spring}) {
            EXPECT_EQ(cpConstraintGetBodyA(angular), bear->getBody(row.limitA));
            EXPECT_EQ(cpConstraintGetBodyB(angular), bear->getBody(row.limitB));
        }
        EXPECT_NEAR(cpRotaryLimitJointGetMin(limit), row.min, 1e-7);
        EXPECT_NEAR(cpRotaryLimitJointGetMax(limit), row.max, 1e-7);
        EXPECT_NEAR(cpDampedRotarySpringGetRestAngle(spring), row.rest, 1e-7);
        EXPECT_EQ(cpDampedRotarySpringGetStiffness(spring), 150);
        EXPECT_EQ(cpDampedRotarySpringGetDamping(spring), 30);
    }
}

TEST_F(CharacterRagdollTest, TheBearStandsAboveThePointItIsPlacedAt) {
    CharacterRagdoll* bear = makeBear();
    // Gives every limb a speed, a spin and an angle first, to show that placing the bear clears
    // the first two and leaves the third.
    for (cpBody* body : bodiesOf(bear)) {
        cpBodySetVel(body, cpv(10, 20));
        cpBodySetAngVel(body, 3);
        cpBodySetAngle(body, 0.5);
    }
    bear->setBearPosition(cpv(1000, 2000));
    const double r = 84 * 0.5 * kS, torso = 125 * kS, upperArm = 80 * kS;
    // 2000 + 300 + 50.4 + 100 = 2450.4.
    const double head = 2000 + torso + r / 2 + 100;
    // The first arm hangs a whole head radius below the head and the second only half: 2339.6 and
    // 2390. The lower arms come 192 - 10 = 182 below these, at 2157.6 and 2208.
    const double arm1 = head - r - 10, arm2 = head - r / 2 - 10;
    // The legs hang at the arms' heights.
    const double heights[] = {head, 2000 + torso / 2,     arm1, arm1 - upperArm + 10, arm2, arm2 - upperArm + 10,
                              arm1, arm1 - upperArm + 10, arm2, arm2 - upperArm + 10};
    // The heights are listed in the order of the limb values: head, torso, both arms, then both
    // legs, upper part before lower.
    for (int limb = 0; limb < CharacterRagdoll::kLimbCount; ++limb) {
        SCOPED_TRACE("limb " + std::to_string(limb));
        cpBody* body = bear->getBody(Limb(limb));
        EXPECT_DOUBLE_EQ(cpBodyGetPos(body).x, 1000);
        EXPECT_NEAR(cpBodyGetPos(body).y, heights[limb], 1e-3);
        EXPECT_EQ(cpBodyGetVel(body).x, 0);
        EXPECT_EQ(cpBodyGetVel(body).y, 0);
        EXPECT_EQ(cpBodyGetAngVel(body), 0);
        EXPECT_DOUBLE_EQ(cpBodyGetAngle(body), 0.5) << "the angles are kept";
    }
}

TEST_F(CharacterRagdollTest, EachBearParksByTheStartMarkOnASpotOfItsOwnAndRegistersByItsNumber) {
    RegisterOnly holder;
    LevelVertices* vertices = LevelVertices::create();
    vertices->retain();
    vertices->startMarkPoint = engine::Point(21550, 500);
    // The count is shared by all bears of the run and is raised by each one built, so the test
    // starts from its present value. A bear's number is the count just before it was built.
    const unsigned first = CharacterRagdoll::getRagdollCount();
    for (unsigned n = first; n < first + 2; ++n) {
        SCOPED_TRACE("ragdoll " + std::to_string(n));
        CharacterRagdoll* bear = makeBear(&holder, vertices);
        EXPECT_EQ(CharacterRagdoll::getRagdollCount(), n + 1);
        const cpVect torso = cpBodyGetPos(bear->getBody(CharacterRagdoll::kTorso));
        // Bears stand 150 apart and each 100 higher than the one before. Number 2 would have its
        // torso at x = 21550 - 400 + 300 = 21450 and y = 500 + 200 + 150 = 850.
        EXPECT_NEAR(torso.x, 21550 - 400 + 150.0 * n, 1e-6);
        EXPECT_NEAR(torso.y, 500 + 100.0 * n + 125 * kS / 2, 1e-3);
        EXPECT_EQ(holder.objects->objectForKey("ragDoll" + std::to_string(n)), bear);
        // Its sprites already stand where it is parked.
        EXPECT_FLOAT_EQ(bear->getSprite(CharacterRagdoll::kTorso)->getPosition().x, static_cast<float>(torso.x));
        EXPECT_FALSE(bear->getHasCameraFocus());
    }
    vertices->release();
}

TEST_F(CharacterRagdollTest, TheEjectionThrowsTheBearFloppyAndStartsThePoseChanges) {
    CharacterRagdoll* bear = makeBear();
    // Stiff springs, a pose change, hidden sprites and turned limbs come first, so that the checks
    // below show what the throw itself resets.
    bear->bearSetLimbParameters(45500000, 60, 45500000, 20);
    bear->bearFlopAround(1);
    bear->setBearVisible(false);
    for (cpBody* body : bodiesOf(bear)) cpBodySetAngle(body, 0.25);

    bear->ejectBear(cpv(5000, 800), cpv(1200, -300), 2.5f);
    const cpVect torso = cpBodyGetPos(bear->getBody(CharacterRagdoll::kTorso));
    EXPECT_DOUBLE_EQ(torso.x, 5000);
    // The throw's point is where the bear stands, not its centre: the torso ends up at 800 + 150 =
    // 950.
    EXPECT_NEAR(torso.y, 800 + 125 * kS / 2, 1e-3);
    for (int limb = 0; limb < CharacterRagdoll::kLimbCount; ++limb) {
        SCOPED_TRACE("limb " + std::to_string(limb));
        cpBody* body = bear->getBody(Limb(limb));
        EXPECT_EQ(cpBodyGetVel(body).x, 1200);
        EXPECT_EQ(cpBodyGetVel(body).y, -300);
        // Only the torso and the head take the throw's angle; the other limbs keep the 0.25 they
        // had.
        const bool turned = limb == CharacterRagdoll::kTorso || limb == CharacterRagdoll::kHead;
        EXPECT_DOUBLE_EQ(cpBodyGetAngle(body), turned ? 2.5 : 0.25);
        EXPECT_TRUE(bear->getSprite(Limb(limb))->isVisible());
    }
    for (Joint joint : {CharacterRagdoll::kShoulder1, CharacterRagdoll::kKnee2}) {
        EXPECT_EQ(cpDampedRotarySpringGetStiffness(bear->getSpring(joint)), 150);
        // Built with a damping of 30, these springs carry 100 after the throw, the same value that
        // bearSetLimbParameters leaves.
        EXPECT_EQ(cpDampedRotarySpringGetDamping(bear->getSpring(joint)), 100);
        EXPECT_EQ(cpDampedRotarySpringGetRestAngle(bear->getSpring(joint)), 0);
    }
    // The pose cycle restarts with each throw, so the next change brings row one.
    EXPECT_EQ(bear->getPoseCounter(), 0);
    EXPECT_TRUE(bear->isScheduled(&CharacterRagdoll::bearFlopAround));
}

TEST_F(CharacterRagdollTest, ABrokenEjectionLeavesNothingNonFiniteInThePhysics) {
    CharacterRagdoll* bear = makeBear();
    // A bad x, a bad speed and a bad angle in one call; each must be kept from reaching the
    // bodies.
    bear->ejectBear(cpv(NAN, 100), cpv(INFINITY, 0), NAN);
    for (cpBody* body : bodiesOf(bear)) {
        EXPECT_TRUE(std::isfinite(cpBodyGetPos(body).x));
        EXPECT_TRUE(std::isfinite(cpBodyGetVel(body).x));
        EXPECT_TRUE(std::isfinite(cpBodyGetAngle(body)));
    }
    // A tilt that is not a number has to end up as no torque.
    bear->setPlayerTiltValue(NAN);
    EXPECT_EQ(cpBodyGetTorque(bear->getBody(CharacterRagdoll::kTorso)), 0);
    stepPhysicsOnly(2);  // the library would abort on anything non-finite
}

TEST_F(CharacterRagdollTest, LimbSpringsAreRetunedWithTheLegsDividedUnevenly) {
    CharacterRagdoll* bear = makeBear();
    // The arguments are stiffness and angle in degrees, first for the arms and then for the legs.
    bear->bearSetLimbParameters(1000, 30, 2000, 40);
    struct Row {
        Joint joint;
        double rest, stiffness;
    };
    // The shoulders mirror each other at -30 and 30 degrees, but the legs do not. A leg angle of
    // 40 gives the hips -36 and 40 degrees, and the knees, working from twice the angle, -144 and
    // 72.
    const Row rows[] = {
        {CharacterRagdoll::kShoulder1, -30 * kPi / 180, 1000}, {CharacterRagdoll::kShoulder2, 30 * kPi / 180, 1000},
        {CharacterRagdoll::kElbow1, -kPi / 8, 1000},           {CharacterRagdoll::kElbow2, -kPi / 8, 1000},
        {CharacterRagdoll::kHip1, -40 * kPi / 200, 2000},      {CharacterRagdoll::kHip2, 40 * kPi / 180, 2000},
        {CharacterRagdoll::kKnee1, -80 * kPi / 100, 2000},     {CharacterRagdoll::kKnee2, 80 * kPi / 200, 2000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("joint " + std::to_string(row.joint));
        EXPECT_NEAR(cpDampedRotarySpringGetRestAngle(bear->getSpring(row.joint)), row.rest, 1e-6);
        EXPECT_EQ(cpDampedRotarySpringGetStiffness(bear->getSpring(row.joint)), row.stiffness);
        EXPECT_EQ(cpDampedRotarySpringGetDamping(bear->getSpring(row.joint)), 100);
    }
    cpConstraint* neck = bear->getSpring(CharacterRagdoll::kNeck);
    EXPECT_EQ(cpDampedRotarySpringGetStiffness(neck), 150) << "the neck is never retuned";
    EXPECT_EQ(cpDampedRotarySpringGetDamping(neck), 30);
    EXPECT_EQ(cpDampedRotarySpringGetRestAngle(neck), 0);
}

TEST_F(CharacterRagdollTest, PosesFollowTheirTableFromRowOneOnAfterTheEjection) {
    // Angles are in degrees, as bearSetLimbParameters takes them.
    struct Pose {
        double armStiffness, armAngle;
        bool randomLegs;  // the legs' stiffness is drawn anew; otherwise 150
        double legAngle;
    };
    // Rows 0 to 9 of the cycle.
    const Pose table[] = {
        {45500000, 60, true, 0},   {150, -30, false, -60}, {45500000, 90, true, 5},  {150, -30, false, -45},
        {45500000, 20, true, -20}, {150, 10, false, 20},   {45500000, 0, true, -15}, {45500000, -55, true, -5},
        {150, 0, false, -35},      {150, 20, false, 60},
    };
    CharacterRagdoll* bear = makeBear();
    bear->ejectBear(cpv(0, 2000), cpvzero, 0.0f);
    // Twelve calls visit rows 1 to 9, then 0, 1 and 2, so the wrap at the end of the cycle is
    // covered too. Row 0 first comes up on the tenth call, because the counter moves on before its
    // row is used.
    for (int call = 1; call <= 12; ++call) {
        const int k = call % 10;
        SCOPED_TRACE("pose change " + std::to_string(call) + ", row " + std::to_string(k));
        bear->bearFlopAround(1);
        EXPECT_EQ(bear->getPoseCounter(), k);
        const Pose& pose = table[k];
        cpConstraint* shoulder = bear->getSpring(CharacterRagdoll::kShoulder2);
        cpConstraint* knee = bear->getSpring(CharacterRagdoll::kKnee2);
        EXPECT_EQ(cpDampedRotarySpringGetStiffness(shoulder), pose.armStiffness);
        EXPECT_NEAR(cpDampedRotarySpringGetRestAngle(shoulder), pose.armAngle * kPi / 180, 1e-6);
        // The second knee turns by twice the leg angle over 200: row 9 with 60 gives 0.6 pi, or
        // 108 degrees.
        EXPECT_NEAR(cpDampedRotarySpringGetRestAngle(knee), pose.legAngle * kPi / 100, 1e-6);
        const double legStiffness = cpDampedRotarySpringGetStiffness(knee);
        if (pose.randomLegs) {
            // The bounds are 0.5 and 10.5 times the stiff arms' 45500000. The draw is random, so
            // only its range can be checked.
            EXPECT_GE(legStiffness, 22750000);
            EXPECT_LE(legStiffness, 477750000);
        } else {
            EXPECT_EQ(legStiffness, 150);
        }
        // One draw serves the legs: this hip has the same stiffness as the knee on the other side.
        EXPECT_EQ(cpDampedRotarySpringGetStiffness(bear->getSpring(CharacterRagdoll::kHip1)), legStiffness);
    }
}

TEST_F(CharacterRagdollTest, TheTiltTorqueIsSetAnewEachFrameAndActsOnEverySubStep) {
    // Without gravity and damping the tilt torque is the only thing left that can change the
    // bear's angular momentum.
    cpSpaceSetGravity(space, cpvzero);
    cpSpaceSetDamping(space, 1.0);
    CharacterRagdoll* bear = makeBear();
    bear->ejectBear(cpvzero, cpvzero, 0.0f);
    cpBody* torso = bear->getBody(CharacterRagdoll::kTorso);
    // The torque is the tilt times -120000000. The repeated 0.5 would show a torque that piles up,
    // and the closing 0 shows that it is cleared again.
    const struct {
        float tilt;
        double torque;
    } rows[] = {{0.5f, -60000000}, {0.5f, -60000000}, {-1, 120000000}, {0, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE("tilt " + std::to_string(row.tilt));
        bear->setPlayerTiltValue(row.tilt);
        EXPECT_EQ(cpBodyGetTorque(torso), row.torque) << "set, not added";
    }

    // Joints pass angular momentum between the limbs but add none: what the bear gains in one frame
    // is the torque over all 15 sub-steps.
    const auto angularMomentum = [bear] {
        double total = 0;
        for (cpBody* body : bodiesOf(bear)) {
            total += cpBodyGetMoment(body) * cpBodyGetAngVel(body) +
                     cpBodyGetMass(body) * cpvcross(cpBodyGetPos(body), cpBodyGetVel(body));
        }
        return total;
    };
    // The standing layout is only near the joints' shape: let them pull it together first, as
    // joints whose anchors are apart do turn the bear.
    stepPhysicsOnly(120);
    // Stopping the limbs removes the motion left from pulling together, so the frame measured
    // starts from rest.
    for (cpBody* body : bodiesOf(bear)) {
        cpBodySetVel(body, cpvzero);
        cpBodySetAngVel(body, 0);
    }
    const double before = angularMomentum();
    bear->setPlayerTiltValue(0.01f);
    stepPhysicsOnly(1);
    // The tilt is the same rounded float that the bear was given. The result is negative, hence
    // the absolute value in the tolerance below.
    const double expected = static_cast<double>(0.01f) * CharacterRagdoll::kTiltTorque * kSubStep * kSubStepsPerFrame;
    EXPECT_NEAR(angularMomentum() - before, expected, std::fabs(expected) * 0.02);
}

TEST_F(CharacterRagdollTest, AThrownBearLandsOnTheGroundAndStaysOnIt) {
    addFlatGround();
    CharacterRagdoll* bear = makeBear();
    bear->ejectBear(cpv(0, 800), cpv(1500, 0), 0.0f);
    // Sprites are updated after each step, so at the end they match the bodies' final places.
    for (int frame = 0; frame < 240; ++frame) {
        stepPhysics();
        bear->updateCharacterGraphics();
    }
    for (cpBody* body : bodiesOf(bear)) EXPECT_GT(cpBodyGetPos(body).y, 0) << "no limb went through the ground";
    // It was thrown from x = 0.
    EXPECT_GT(bear->getFocusPosition().x, 500.0f) << "it slid on along the ground";
    EXPECT_LT(std::fabs(bear->getFocusVelocity().y), 300.0f) << "at rest on the ground";
    const cpVect torso = cpBodyGetPos(bear->getBody(CharacterRagdoll::kTorso));
    EXPECT_EQ(bear->getFocusPosition(), engine::Vec2(static_cast<float>(torso.x), static_cast<float>(torso.y)));
    engine::Sprite* head = bear->getSprite(CharacterRagdoll::kHead);
    const cpVect headPosition = cpBodyGetPos(bear->getBody(CharacterRagdoll::kHead));
    EXPECT_FLOAT_EQ(head->getPositionX(), static_cast<float>(headPosition.x));
    // Bodies turn anticlockwise in radians and sprites clockwise in degrees: an angle of 0.3
    // becomes about -17.2.
    EXPECT_FLOAT_EQ(head->getRotation(),
                    -static_cast<float>(cpBodyGetAngle(bear->getBody(CharacterRagdoll::kHead))) * 57.29578f);
}

TEST_F(CharacterRagdollTest, WithoutTheSheetTheBearKeepsTheSizeOfItsArtwork) {
    // The frames must be gone before the bear is built, since setup is when it looks up its sizes.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::LogCapture log;
    CharacterRagdoll* bear = makeBear();
    EXPECT_TRUE(log.contains("CharacterRagdoll"));
    // The fallback sizes are the same as the sheet's, so the physics does not depend on the sheet
    // having loaded.
    EXPECT_NEAR(bear->getHeadRadius(), 84 * 0.5 * kS, 1e-4);
    EXPECT_NEAR(bear->getLimbSize(CharacterRagdoll::kLowerLeg2).height, 76 * kS, 1e-4);
    // Without frames the sprites hang on the bear itself and the batch node stays empty.
    EXPECT_EQ(bear->getSprite(CharacterRagdoll::kTorso)->getParent(), bear);
    EXPECT_EQ(batchNode->getChildrenCount(), 0u);
}

TEST_F(CharacterRagdollTest, WithoutASpaceNothingIsBuiltAndNothingBreaks) {
    // Made by hand because makeBear would hand it the fixture's space.
    CharacterRagdoll* bear = CharacterRagdoll::create();
    bear->retain();
    bears.push_back(bear);
    const unsigned count = CharacterRagdoll::getRagdollCount();
    engine::LogCapture log;
    bear->setupRagoll(0, kScaleParameter, engine::Color3B::white(), CharacterVehicle::kVehicleGroup);
    EXPECT_TRUE(log.contains("CharacterRagdoll"));
    EXPECT_EQ(bear->getBody(CharacterRagdoll::kTorso), nullptr);
    // A bear that was not built uses up no number, so later ones keep their parking places in
    // sequence.
    EXPECT_EQ(CharacterRagdoll::getRagdollCount(), count);
    // None of these calls has a body to work on, and each must return without touching one.
    bear->ejectBear(cpv(0, 0), cpv(1, 1), 1.0f);
    bear->setPlayerTiltValue(1);
    bear->bearFlopAround(1);
    bear->updateCharacterGraphics();
    EXPECT_FALSE(bear->getIsEjected());
}

// --- the bear on the snowmobile ---------------------------------------------------------------

TEST_F(CharacterRagdollTest, TheSnowmobileCarriesItsBearParkedUntilTheCrashThrowsItOff) {
    addFlatGround();
    makeSnowmobile(engine::Vec2(500, 3000));
    CharacterRagdoll* bear = vehicle->getBear();
    ASSERT_NE(bear, nullptr);
    EXPECT_EQ(bear->getParent(), vehicle);
    EXPECT_TRUE(bear->getIsParked());
    EXPECT_EQ(countInSpace(space, bear), 0);
    // The vehicle gives its bear a base depth of its own sprite depth plus 25; the 30 and the
    // head's 5 come on top as for a bear built alone.
    EXPECT_FLOAT_EQ(bear->getSprite(CharacterRagdoll::kHead)->getVertexZ(), vehicle->getSpriteZ() + 25 + 30 + 5);
    EXPECT_FLOAT_EQ(bear->getSprite(CharacterRagdoll::kHead)->getScale(), 2.4f);

    hold(true, false);
    stepFrame(20);
    EXPECT_TRUE(bear->getIsParked()) << "driving does not wake it";
    const cpVect chassis = cpBodyGetPos(vehicle->getChassisBody());
    // While the bear is carried, the vehicle's focus is its chassis.
    EXPECT_FLOAT_EQ(vehicle->getFocusPosition().x, static_cast<float>(chassis.x));

    cpBody* chassisBody = vehicle->getChassisBody();
    // Known values set just before the crash, so that what the bear takes over can be compared
    // exactly.
    cpBodySetVel(chassisBody, cpv(900, 250));
    cpBodySetAngle(chassisBody, 0.3);
    // Read after the chassis is turned and before the crash, so it is the point that the throw
    // should use.
    const engine::Vec2 ejectionPoint = vehicle->getBearEjectionPoint();
    vehicle->explodeVehicle();
    EXPECT_FALSE(vehicle->getDriverSprite()->isVisible());
    EXPECT_TRUE(bear->getIsEjected());
    EXPECT_EQ(countInSpace(space, bear), kPartCount);
    const cpVect torso = cpBodyGetPos(bear->getBody(CharacterRagdoll::kTorso));
    EXPECT_NEAR(torso.x, ejectionPoint.x, 1e-3);
    EXPECT_NEAR(torso.y, ejectionPoint.y + 125 * kS / 2, 1e-3);
    // A limb far from the torso also takes the whole chassis speed.
    EXPECT_EQ(cpBodyGetVel(bear->getBody(CharacterRagdoll::kLowerLeg1)).x, 900);
    // The angle passes through a float on its way to the bear, and 0.3 has no exact float, so the
    // expected value is rounded the same way.
    EXPECT_DOUBLE_EQ(cpBodyGetAngle(bear->getBody(CharacterRagdoll::kTorso)), static_cast<double>(0.3f));

    // From now on the balance turns the bear, and the vehicle reports the torso as its focus.
    hold(false, false, 0.5f);
    stepFrame();
    // Half a tilt gives -60000000, still set on the body after the frame's steps.
    EXPECT_EQ(cpBodyGetTorque(bear->getBody(CharacterRagdoll::kTorso)), 0.5 * CharacterRagdoll::kTiltTorque);
    EXPECT_EQ(vehicle->getFocusPosition(), bear->getFocusPosition());
    const cpVect torsoNow = cpBodyGetPos(bear->getBody(CharacterRagdoll::kTorso));
    EXPECT_FLOAT_EQ(vehicle->getFocusPosition().y, static_cast<float>(torsoNow.y));
    // The torso is well above the chassis, so a focus still taken from the chassis would fail
    // here.
    EXPECT_GT(vehicle->getFocusPosition().y, static_cast<float>(cpBodyGetPos(vehicle->getChassisBody()).y) + 100);
}

}  // namespace
