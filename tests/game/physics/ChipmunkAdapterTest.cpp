/*
 * Checks the functions that give Chipmunk 7 the names and habits of Chipmunk 6, by stepping small
 * spaces and reading bodies, shapes and joints back. The fixture opens a space, its add helpers
 * put objects into it and note them in lists, and TearDown frees what the lists hold. Contact
 * tests hand a ContactLog to the handlers as their data pointer and read its counters after
 * stepping. Tests that loop over rows free their objects themselves and must then clear the lists.
 */
#include "game/physics/ChipmunkAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/Log.h"

namespace {

constexpr cpFloat kStep = 1.0 / 60.0;

/// A space without gravity or damping, so velocities change only by what a test applies.
class ChipmunkAdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        space = cpSpaceNewQuietly();
        cpSpaceSetIterations(space, 15);
    }
    // Constraints and shapes point at bodies, so they go first and the bodies after them. The
    // space comes last, because the remove calls need it and cpSpaceFree does not free what was
    // added to it.
    void TearDown() override {
        for (cpConstraint* constraint : constraints) {
            cpSpaceRemoveConstraint(space, constraint);
            cpConstraintFree(constraint);
        }
        for (cpShape* shape : shapes) {
            cpSpaceRemoveShape(space, shape);
            cpShapeFree(shape);
        }
        for (cpBody* body : bodies) {
            cpSpaceRemoveBody(space, body);
            cpBodyFree(body);
        }
        cpSpaceFree(space);
    }

    // Makes a body of the 6.x kind, which keeps its forces and can have velocity limits;
    // addPlainBody makes the library's own kind to compare with. The fixture owns both through the
    // bodies list.
    cpBody* addBody6(cpFloat mass, cpFloat moment, cpVect position) {
        cpBody* body = cpSpaceAddBody(space, cpBodyNew6(mass, moment));
        cpBodySetPos(body, position);
        bodies.push_back(body);
        return body;
    }
    cpBody* addPlainBody(cpFloat mass, cpFloat moment) {
        cpBody* body = cpSpaceAddBody(space, cpBodyNew(mass, moment));
        bodies.push_back(body);
        return body;
    }
    // The shape belongs to the fixture from here on. A test that frees it early has to take it out
    // of the list, or TearDown would free it a second time.
    cpShape* addShape(cpShape* shape) {
        shapes.push_back(cpSpaceAddShape(space, shape));
        return shape;
    }
    // A segment along y 0 with radius 2, so its surface lies at y 2 and a circle of radius 10
    // rests with its centre near y 12. It hangs on the space's static body, which the space owns
    // and which therefore is not in the bodies list.
    cpShape* addGround(cpCollisionType type) {
        cpShape* ground = addShape(cpSegmentShapeNew(cpSpaceGetStaticBody(space), cpv(-1000, 0), cpv(1000, 0), 2.0));
        cpShapeSetCollisionType(ground, type);
        return ground;
    }
    void step(int count) {
        for (int i = 0; i < count; ++i) cpSpaceStep(space, kStep);
    }

    cpSpace* space = nullptr;
    std::vector<cpBody*> bodies;
    std::vector<cpShape*> shapes;
    std::vector<cpConstraint*> constraints;
};

// The counters start at 0 and the handlers only add to them, so a test can tell how often each
// callback ran over several calls of step.
struct ContactLog {
    int begins = 0;
    int preSolves = 0;
    int separates = 0;
    int staleCalls = 0;
    cpVect normal = cpvzero;
    cpVect point = cpvzero;
    cpCollisionType firstType = 0;
};

// Copies the normal and the first contact point out of the arbiter, which is valid only during the
// callback. Returning cpTrue accepts the contact; cpFalse would make the shapes pass through each
// other.
cpBool recordBegin(cpArbiter* arbiter, cpSpace*, cpDataPointer data) {
    auto* log = static_cast<ContactLog*>(data);
    ++log->begins;
    log->normal = cpArbiterGetNormal(arbiter, 0);
    log->point = cpArbiterGetPoint(arbiter, 0);
    // The macro declares both variables, in the order of the handler's two collision types; only
    // the first is recorded.
    CP_ARBITER_GET_SHAPES(arbiter, first, second);
    (void)second;
    log->firstType = cpShapeGetCollisionType(first);
    return cpTrue;
}

cpBool recordPreSolve(cpArbiter*, cpSpace*, cpDataPointer data) {
    ++static_cast<ContactLog*>(data)->preSolves;
    return cpTrue;
}

void recordSeparate(cpArbiter*, cpSpace*, cpDataPointer data) { ++static_cast<ContactLog*>(data)->separates; }

// Has a counter of its own, so that a call from a handler that was replaced cannot be mistaken for
// one from the new handler.
void staleSeparate(cpArbiter*, cpSpace*, cpDataPointer data) { ++static_cast<ContactLog*>(data)->staleCalls; }

cpBool rejectBegin(cpArbiter*, cpSpace*, cpDataPointer) { return cpFalse; }

TEST_F(ChipmunkAdapterTest, RenamedBodyAccessorsReachTheSameState) {
    cpBody* body = addBody6(2, 10, cpv(0, 0));
    cpBodySetPos(body, cpv(12, -7));
    cpBodySetVel(body, cpv(3, 4));
    cpBodySetAngVel(body, 1.5);
    EXPECT_EQ(cpBodyGetPosition(body).x, 12);
    EXPECT_EQ(cpBodyGetPos(body).y, -7);
    EXPECT_EQ(cpBodyGetVelocity(body).y, 4);
    EXPECT_EQ(cpBodyGetVel(body).x, 3);
    EXPECT_EQ(cpBodyGetAngularVelocity(body), 1.5);
    EXPECT_EQ(cpBodyGetAngVel(body), 1.5);

    // The rotation is kept as the vector (cos, sin), so a quarter turn gives y 1. The local point
    // (1, 0) then lies one unit above the body: (12, -7 + 1) = (12, -6).
    cpBodySetAngle(body, M_PI / 2);
    EXPECT_NEAR(cpBodyGetRot(body).y, 1.0, 1e-12);
    const cpVect world = cpBodyLocal2World(body, cpv(1, 0));
    EXPECT_NEAR(world.x, 12, 1e-9);
    EXPECT_NEAR(world.y, -6, 1e-9);
    const cpVect back = cpBodyWorld2Local(body, world);
    EXPECT_NEAR(back.x, 1, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
}

// Both limits start at infinity, which means no clamping. The force has length 100000, so one step
// alone would give mass 1 a speed of about 1667, far above the limit of 100, and the torque about
// 83 radians per second against a limit of 2.
TEST_F(ChipmunkAdapterTest, VelocityLimitsClampAfterIntegration) {
    cpBody* body = addBody6(1, 1, cpv(0, 0));
    EXPECT_TRUE(std::isinf(cpBodyGetVelLimit(body)));
    EXPECT_TRUE(std::isinf(cpBodyGetAngVelLimit(body)));
    cpBodySetVelLimit(body, 100);
    cpBodySetAngVelLimit(body, 2);
    cpBodySetForce(body, cpv(60000, 80000));
    cpBodySetTorque(body, 5000);
    step(3);
    EXPECT_NEAR(cpvlength(cpBodyGetVel(body)), 100, 1e-9);
    // The direction survives the clamp.
    EXPECT_NEAR(cpBodyGetVel(body).x / cpBodyGetVel(body).y, 0.75, 1e-9);
    EXPECT_NEAR(cpBodyGetAngVel(body), 2, 1e-12);

    // The angular limit holds for both directions: the first step takes the spin from 2 to about
    // -81, which is clamped to -2.
    cpBodySetTorque(body, -5000);
    step(3);
    EXPECT_NEAR(cpBodyGetAngVel(body), -2, 1e-12);
}

// Runs its checks only where NDEBUG is defined, because in other builds the refusal is an assert
// that would end the test program.
TEST_F(ChipmunkAdapterTest, LimitsOnAPlainBodyAreRefusedWithALogLine) {
#ifdef NDEBUG
    cpBody* body = addPlainBody(1, 1);
    engine::LogCapture capture;
    cpBodySetAngVelLimit(body, 2);
    EXPECT_EQ(capture.lineCount(), 1);
    EXPECT_TRUE(capture.contains("cpBodyNew6"));
    EXPECT_FALSE(cpBodyIsNew6(body));
#else
    GTEST_SKIP() << "asserts in debug builds";
#endif
}

TEST_F(ChipmunkAdapterTest, ForceAndTorquePersistAcrossSteps) {
    // 7.0.3 forgets force and torque after one step; a 6.x body keeps them, so 15 sub-steps of a
    // torque set once accelerate 15 times.
    cpBody* body6 = addBody6(2, 4, cpv(0, 0));
    // The plain body gets the same force and torque and shows what the library does alone: one
    // step's gain of 10 / 2 / 60, about 0.083, where the 6.x body reaches 15 times that, 1.25.
    cpBody* plain = addPlainBody(2, 4);
    for (cpBody* body : {body6, plain}) {
        cpBodySetForce(body, cpv(10, 0));
        cpBodySetTorque(body, 8);
    }
    step(15);
    EXPECT_NEAR(cpBodyGetVel(body6).x, 15 * kStep * 10 / 2, 1e-9);
    EXPECT_NEAR(cpBodyGetAngVel(body6), 15 * kStep * 8 / 4, 1e-9);
    EXPECT_EQ(cpBodyGetForce(body6).x, 10);
    EXPECT_EQ(cpBodyGetTorque(body6), 8);
    EXPECT_NEAR(cpBodyGetVel(plain).x, kStep * 10 / 2, 1e-9) << "the library itself clears the force";

    cpBodyResetForces(body6);
    // With the forces reset and no damping in the space, the speed of 1.25 has to stay as it is
    // over the next steps.
    const cpVect before = cpBodyGetVel(body6);
    step(5);
    EXPECT_NEAR(cpBodyGetVel(body6).x, before.x, 1e-12);
}

TEST_F(ChipmunkAdapterTest, ImpulseOffsetIsMeasuredInWorldAxesFromTheCentre) {
    // A body turned a quarter turn: an offset taken as a local point would point the other way.
    cpBody* body = addBody6(2, 5, cpv(100, 50));
    cpBodySetAngle(body, M_PI / 2);
    // The offset (3, 0) read as a local point would become (0, 3), parallel to the impulse, and
    // give no spin at all. Read as a world position it would be measured from (100, 50) and give a
    // far larger one.
    cpBodyApplyImpulse(body, cpv(0, 4), cpv(3, 0));
    EXPECT_NEAR(cpBodyGetVel(body).y, 2, 1e-12);
    EXPECT_NEAR(cpBodyGetVel(body).x, 0, 1e-12);
    // torque impulse = r x j = 3 * 4
    EXPECT_NEAR(cpBodyGetAngVel(body), 12.0 / 5.0, 1e-12);

    // The torque is r x f = 0 * 0 - 1 * -6 = 6, so a force pulling left above the centre turns the
    // body counterclockwise.
    cpBodyApplyForce(body, cpv(-6, 0), cpv(0, 1));
    EXPECT_EQ(cpBodyGetForce(body).x, -6);
    EXPECT_NEAR(cpBodyGetTorque(body), 6, 1e-12);
}

// Width and height are full sizes, so 40 by 10 puts the corners at 20 and 5 from the centre, with
// no rounding radius added. The signs are dropped because the order of the corners does not matter
// here.
TEST_F(ChipmunkAdapterTest, BoxShapeHasSquareCorners) {
    cpBody* body = addBody6(1, 1, cpv(0, 0));
    cpShape* box = addShape(cpBoxShapeNew(body, 40, 10));
    EXPECT_EQ(cpPolyShapeGetRadius(box), 0.0);
    ASSERT_EQ(cpPolyShapeGetCount(box), 4);
    for (int i = 0; i < 4; ++i) {
        const cpVect corner = cpPolyShapeGetVert(box, i);
        EXPECT_EQ(std::fabs(corner.x), 20);
        EXPECT_EQ(std::fabs(corner.y), 5);
    }
}

TEST_F(ChipmunkAdapterTest, GroupsAndLayersDecideWhichShapesTouch) {
    // Equal groups other than 0 never touch, and 0 means no group. Layers are bit masks that need
    // a common bit: 1 and 2 share none, while 3 and 2 share bit 2.
    struct Row {
        const char* name;
        cpGroup groupA, groupB;
        cpBitmask layersA, layersB;
        bool touch;
    };
    const Row rows[] = {
        {"same group", 2, 2, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES, false},
        {"different groups", 2, 4, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES, true},
        {"no group", 0, 0, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES, true},
        {"disjoint layers", 2, 4, 1, 2, false},
        {"shared layer", 2, 4, 3, 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Two circles heading for each other: touching stops them (no bounce), missing keeps them going.
        cpBody* a = addBody6(1, 1, cpv(0, 0));
        cpBody* b = addBody6(1, 1, cpv(30, 0));
        cpBodySetVel(a, cpv(100, 0));
        cpBodySetVel(b, cpv(-100, 0));
        cpShape* sa = addShape(cpCircleShapeNew(a, 10, cpvzero));
        cpShape* sb = addShape(cpCircleShapeNew(b, 10, cpvzero));
        // Chipmunk 7 keeps group and layers together in one filter, so each setter has to leave
        // the other's part alone. The two circles are set in opposite orders to use both paths.
        cpShapeSetLayers(sa, row.layersA);
        cpShapeSetGroup(sa, row.groupA);
        cpShapeSetGroup(sb, row.groupB);
        cpShapeSetLayers(sb, row.layersB);
        EXPECT_EQ(cpShapeGetGroup(sa), row.groupA) << "setting the group keeps the layers and back";
        EXPECT_EQ(cpShapeGetLayers(sa), row.layersA);
        // The gap is 30 - 2 * 10 = 10 and closes at 200 units per second, so the circles meet
        // after about three steps; ten leave room. A speed under 50 lies halfway between stopped
        // and untouched.
        step(10);
        const bool touched = cpBodyGetVel(a).x < 50;
        EXPECT_EQ(touched, row.touch);
        // Each row frees its own pair, or the next row's circles would start on top of it.
        // Clearing the lists keeps TearDown from freeing the same objects again.
        for (cpShape* shape : {sa, sb}) {
            cpSpaceRemoveShape(space, shape);
            cpShapeFree(shape);
        }
        for (cpBody* body : {a, b}) {
            cpSpaceRemoveBody(space, body);
            cpBodyFree(body);
        }
        shapes.clear();
        bodies.clear();
    }
}

TEST_F(ChipmunkAdapterTest, NullCallbacksKeepTheDefaults) {
    // Only a begin callback, as the vehicle's top registers it: the library alone would call
    // through the NULL pre-solve on the first contact.
    cpSpaceSetGravity(space, cpv(0, -1000));
    addGround(3);
    // The circle starts with its bottom at y 0.5, already inside the ground's surface at y 2, so
    // contact begins at once. It then lasts, which is why thirty steps still count one begin.
    cpBody* wheel = addBody6(1, cpMomentForCircle(1, 0, 10, cpvzero), cpv(0, 10.5));
    cpShape* circle = addShape(cpCircleShapeNew(wheel, 10, cpvzero));
    cpShapeSetCollisionType(circle, 10);
    ContactLog log;
    cpSpaceAddCollisionHandler(space, 10, 3, recordBegin, nullptr, nullptr, nullptr, &log);
    step(30);
    EXPECT_EQ(log.begins, 1);
    // The default pre-solve accepted the contact: the wheel rests on the ground.
    EXPECT_NEAR(cpBodyGetPos(wheel).y, 12, 1.0);
}

TEST_F(ChipmunkAdapterTest, RegisteringAPairAgainReplacesEveryCallback) {
    addGround(3);
    // At y 11 the circle's bottom is at y 1, one unit inside the ground. Moving the body between y
    // 11 and y 500 makes and breaks the contact at will, as there is no gravity.
    cpBody* wheel = addBody6(1, 1, cpv(0, 11));
    cpShape* circle = addShape(cpCircleShapeNew(wheel, 10, cpvzero));
    cpShapeSetCollisionType(circle, 11);
    ContactLog log;
    cpSpaceAddCollisionHandler(space, 11, 3, recordBegin, recordPreSolve, nullptr, staleSeparate, &log);
    // The second registration has no separate callback. If the two were merged instead of
    // replaced, staleSeparate would still run when the wheel is moved away.
    cpSpaceAddCollisionHandler(space, 11, 3, recordBegin, recordPreSolve, nullptr, nullptr, &log);
    step(2);
    EXPECT_EQ(log.begins, 1);
    EXPECT_GE(log.preSolves, 2);
    cpBodySetPos(wheel, cpv(0, 500));
    step(2);
    EXPECT_EQ(log.staleCalls, 0) << "the old separate callback must be gone";

    // Now begin and pre-solve are null, so the next touch is accepted by the defaults without
    // adding to begins, while the new separate callback counts one parting.
    cpSpaceAddCollisionHandler(space, 11, 3, nullptr, nullptr, nullptr, recordSeparate, &log);
    cpBodySetPos(wheel, cpv(0, 11));
    step(2);
    cpBodySetPos(wheel, cpv(0, 500));
    step(2);
    EXPECT_EQ(log.separates, 1);
    EXPECT_EQ(log.begins, 1) << "the begin callback was replaced by the default";

    // After the removal one more touch and parting must leave the count at 1.
    cpSpaceRemoveCollisionHandler(space, 11, 3);
    cpBodySetPos(wheel, cpv(0, 11));
    step(2);
    cpBodySetPos(wheel, cpv(0, 500));
    step(2);
    EXPECT_EQ(log.separates, 1);
}

// The begin answer holds for as long as the shapes overlap, so one refusal is enough. In 60 steps
// the limb falls about 490 units; had the contact been accepted, it would rest near y 12.
TEST_F(ChipmunkAdapterTest, RejectedBeginIgnoresTheWholeContact) {
    cpSpaceSetGravity(space, cpv(0, -1000));
    addGround(3);
    cpBody* limb = addBody6(1, 1, cpv(0, 15));
    cpShape* circle = addShape(cpCircleShapeNew(limb, 10, cpvzero));
    cpShapeSetCollisionType(circle, 20);
    cpSpaceAddCollisionHandler(space, 20, 3, rejectBegin, nullptr, nullptr, nullptr, nullptr);
    step(60);
    EXPECT_LT(cpBodyGetPos(limb).y, -100) << "the limb falls through the ground";
}

TEST_F(ChipmunkAdapterTest, NormalPointsFromTheHandlersFirstShapeToItsSecond) {
    // The limb lies above the ground in both rows and only the order of the types changes: from
    // limb to ground the normal points down, from ground to limb up.
    struct Row {
        const char* name;
        cpCollisionType first, second;
        double normalY;
    };
    const Row rows[] = {{"limb first", 20, 3, -1.0}, {"ground first", 3, 20, 1.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cpShape* ground = addGround(3);
        cpBody* limb = addBody6(1, 1, cpv(50, 11));
        cpShape* circle = addShape(cpCircleShapeNew(limb, 10, cpvzero));
        cpShapeSetCollisionType(circle, 20);
        ContactLog log;
        cpSpaceAddCollisionHandler(space, row.first, row.second, recordBegin, nullptr, nullptr, nullptr, &log);
        step(1);
        ASSERT_EQ(log.begins, 1);
        EXPECT_EQ(log.firstType, row.first);
        EXPECT_NEAR(log.normal.y, row.normalY, 1e-9);
        // Midway between the circle's surface (y 1) and the segment's rounded top (y 2).
        EXPECT_NEAR(log.point.x, 50, 1e-6);
        EXPECT_NEAR(log.point.y, 1.5, 1e-6);
        // The handler holds a pointer to this row's log, which ends with the row, so it has to be
        // gone before the next row steps the same space.
        cpSpaceRemoveCollisionHandler(space, row.first, row.second);
        for (cpShape* shape : {ground, circle}) {
            cpSpaceRemoveShape(space, shape);
            cpShapeFree(shape);
        }
        cpSpaceRemoveBody(space, limb);
        cpBodyFree(limb);
        shapes.clear();
        bodies.clear();
    }
}

// The anchors have different numbers, so a getter that reads the wrong end or the wrong joint
// shows up. The space is never stepped, so the values stay exactly as they were set.
TEST_F(ChipmunkAdapterTest, ConstraintAnchorsAndBodies) {
    cpBody* a = addBody6(1, 1, cpv(0, 0));
    cpBody* b = addBody6(1, 1, cpv(10, 0));
    cpConstraint* pivot = cpPivotJointNew2(a, b, cpv(1, 2), cpv(3, 4));
    cpConstraint* spring = cpDampedSpringNew(a, b, cpv(5, 6), cpv(7, 8), 10, 100, 1);
    // The first two points are the ends of the groove on body a; the last one is the anchor on
    // body b, which the Anchr2 functions reach.
    cpConstraint* groove = cpGrooveJointNew(a, b, cpv(0, 0), cpv(0, -10), cpv(9, 9));
    cpConstraint* pin = cpPinJointNew(a, b, cpv(1, 1), cpv(2, 2));
    cpConstraint* slide = cpSlideJointNew(a, b, cpv(3, 3), cpv(4, 4), 0, 5);
    for (cpConstraint* c : {pivot, spring, groove, pin, slide}) constraints.push_back(cpSpaceAddConstraint(space, c));

    EXPECT_EQ(cpConstraintGetA(pivot), a);
    EXPECT_EQ(cpConstraintGetB(pivot), b);
    EXPECT_EQ(cpPivotJointGetAnchr1(pivot).y, 2);
    EXPECT_EQ(cpPivotJointGetAnchr2(pivot).x, 3);
    EXPECT_EQ(cpDampedSpringGetAnchr1(spring).x, 5);
    EXPECT_EQ(cpDampedSpringGetAnchr2(spring).y, 8);
    EXPECT_EQ(cpGrooveJointGetAnchr2(groove).x, 9);
    EXPECT_EQ(cpPinJointGetAnchr2(pin).x, 2);
    EXPECT_EQ(cpSlideJointGetAnchr1(slide).y, 3);

    // Here values are written through the old names and read back through the library's own
    // AnchorA and AnchorB, so a setter and getter that are wrong in the same way cannot hide each
    // other.
    cpPivotJointSetAnchr2(pivot, cpv(-1, -2));
    cpDampedSpringSetAnchr1(spring, cpv(0, 1));
    cpGrooveJointSetAnchr2(groove, cpv(0, 5));
    cpPinJointSetAnchr1(pin, cpv(6, 6));
    cpSlideJointSetAnchr2(slide, cpv(7, 7));
    EXPECT_EQ(cpPivotJointGetAnchorB(pivot).y, -2);
    EXPECT_EQ(cpDampedSpringGetAnchorA(spring).y, 1);
    EXPECT_EQ(cpGrooveJointGetAnchorB(groove).y, 5);
    EXPECT_EQ(cpPinJointGetAnchorA(pin).x, 6);
    EXPECT_EQ(cpSlideJointGetAnchorB(slide).x, 7);
}

// Stands outside the fixture, because the capture has to begin before the space is made and SetUp
// would make one too early.
TEST(ChipmunkAdapterSpace, QuietSpaceWritesNothingToStandardOutput) {
    testing::internal::CaptureStdout();
    cpSpace* space = cpSpaceNewQuietly();
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    cpSpaceFree(space);
    EXPECT_EQ(printed, "");
}

}  // namespace
