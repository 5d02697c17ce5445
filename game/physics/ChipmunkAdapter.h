#pragma once

// The game's physics code is written against the Chipmunk 6.x calls. Debian ships Chipmunk 7.0.3,
// which renamed some of them and changed the meaning of others; this header gives the 6.x names
// their 6.x meaning on top of 7.0.3, so every trap of the port is handled in one place:
//
// - renamed getters and setters (position, velocity, angular velocity, anchors, constraint bodies);
// - velocity limits, gone in 7.0.3: kept by a velocity update function that clamps after
//   integrating, on bodies made with cpBodyNew6;
// - force and torque, which 7.0.3 clears after every step: the same velocity function puts them
//   back, so a torque set once per frame acts on all of the frame's sub-steps as it did in 6.x;
// - impulses and forces at an offset from the centre of gravity (not at a local point);
// - box shapes without the rounding radius argument;
// - groups and layers through shape filters;
// - collision handlers registered with all callbacks at once, where a NULL callback keeps the
//   default behaviour (7.0.3 would call through the NULL pointer on the first contact) and
//   registering a pair again replaces every callback, as in 6.x;
// - arbiter normals and contact points by index.
//
// Not covered here and to be handled by the caller: cpBodySleep aborts the process while the
// space's sleep threshold is infinite (the race's setting), and nothing may be added to or removed
// from a space inside a step (use cpSpaceAddPostStepCallback there).

#include <chipmunk/chipmunk.h>

// --- bodies ------------------------------------------------------------------------------------

inline cpVect cpBodyGetPos(const cpBody* body) { return cpBodyGetPosition(body); }
inline void cpBodySetPos(cpBody* body, cpVect position) { cpBodySetPosition(body, position); }
inline cpVect cpBodyGetVel(const cpBody* body) { return cpBodyGetVelocity(body); }
inline void cpBodySetVel(cpBody* body, cpVect velocity) { cpBodySetVelocity(body, velocity); }
/// Radians per second, counter-clockwise positive.
inline cpFloat cpBodyGetAngVel(const cpBody* body) { return cpBodyGetAngularVelocity(body); }
inline void cpBodySetAngVel(cpBody* body, cpFloat angularVelocity) { cpBodySetAngularVelocity(body, angularVelocity); }
/// The unit vector (cos angle, sin angle).
inline cpVect cpBodyGetRot(const cpBody* body) { return cpBodyGetRotation(body); }
inline cpVect cpBodyLocal2World(const cpBody* body, cpVect point) { return cpBodyLocalToWorld(body, point); }
inline cpVect cpBodyWorld2Local(const cpBody* body, cpVect point) { return cpBodyWorldToLocal(body, point); }
inline cpVect cpBodyGetVelAtWorldPoint(cpBody* body, cpVect point) {
    return cpBodyGetVelocityAtWorldPoint(body, point);
}
inline cpVect cpBodyGetVelAtLocalPoint(cpBody* body, cpVect point) {
    return cpBodyGetVelocityAtLocalPoint(body, point);
}

/// A dynamic body with the 6.x behaviour: velocity limits (infinite until set) and force and
/// torque that stay set across steps until changed. Free it with cpBodyFree as usual. Every
/// dynamic body of the game's characters is made with this.
cpBody* cpBodyNew6(cpFloat mass, cpFloat moment);
/// True for a body made with cpBodyNew6.
bool cpBodyIsNew6(const cpBody* body);

/// Largest speed in world units per second that integration leaves the body (contacts and joints
/// may still push it past the limit within a step, as in 6.x). Only for bodies made with
/// cpBodyNew6; on other bodies the call asserts, or logs one line and does nothing.
void cpBodySetVelLimit(cpBody* body, cpFloat limit);
cpFloat cpBodyGetVelLimit(const cpBody* body);
/// Largest angular speed in radians per second; as cpBodySetVelLimit.
void cpBodySetAngVelLimit(cpBody* body, cpFloat limit);
cpFloat cpBodyGetAngVelLimit(const cpBody* body);

/// Sets force and torque back to zero (on a cpBodyNew6 body they persist otherwise).
inline void cpBodyResetForces(cpBody* body) {
    cpBodySetForce(body, cpvzero);
    cpBodySetTorque(body, 0.0);
}

/// The body's centre of gravity in world coordinates: the origin 6.x offsets are measured from.
inline cpVect cpBodyWorldCenterOfGravity(const cpBody* body) {
    return cpBodyLocalToWorld(body, cpBodyGetCenterOfGravity(body));
}
/// Impulse `j` applied at world offset `r` from the body's centre of gravity.
inline void cpBodyApplyImpulse(cpBody* body, cpVect j, cpVect r) {
    cpBodyApplyImpulseAtWorldPoint(body, j, cpvadd(cpBodyWorldCenterOfGravity(body), r));
}
/// Force `f` added at world offset `r` from the body's centre of gravity.
inline void cpBodyApplyForce(cpBody* body, cpVect f, cpVect r) {
    cpBodyApplyForceAtWorldPoint(body, f, cpvadd(cpBodyWorldCenterOfGravity(body), r));
}

// --- shapes ------------------------------------------------------------------------------------

/// A box centred on the body with square corners.
inline cpShape* cpBoxShapeNew(cpBody* body, cpFloat width, cpFloat height) {
    return cpBoxShapeNew(body, width, height, 0.0);
}

/// Shapes of the same non-zero group never collide with each other. Keeps the shape's layers.
inline void cpShapeSetGroup(cpShape* shape, cpGroup group) {
    cpShapeFilter filter = cpShapeGetFilter(shape);
    filter.group = group;
    cpShapeSetFilter(shape, filter);
}
inline cpGroup cpShapeGetGroup(const cpShape* shape) { return cpShapeGetFilter(shape).group; }
/// Two shapes collide only if their layer masks share a bit. Keeps the shape's group.
inline void cpShapeSetLayers(cpShape* shape, cpBitmask layers) {
    cpShapeFilter filter = cpShapeGetFilter(shape);
    filter.categories = layers;
    filter.mask = layers;
    cpShapeSetFilter(shape, filter);
}
inline cpBitmask cpShapeGetLayers(const cpShape* shape) { return cpShapeGetFilter(shape).categories; }

// --- collision handlers ------------------------------------------------------------------------

/// Registers (or re-registers) the handler of the pair (a, b) with all four callbacks and the user
/// data; every NULL callback gets the default behaviour (begin and pre-solve accept the contact).
/// The callbacks see the shapes in the order (a, b), also when (b, a) was registered before.
/// Returns Chipmunk's handler.
cpCollisionHandler* cpSpaceAddCollisionHandler(cpSpace* space, cpCollisionType a, cpCollisionType b,
                                               cpCollisionBeginFunc begin, cpCollisionPreSolveFunc preSolve,
                                               cpCollisionPostSolveFunc postSolve, cpCollisionSeparateFunc separate,
                                               void* data);
/// 7.0.3 cannot remove a handler: this puts the default callbacks back and clears the user data.
void cpSpaceRemoveCollisionHandler(cpSpace* space, cpCollisionType a, cpCollisionType b);

// --- arbiters ----------------------------------------------------------------------------------

/// The contact normal, pointing from the handler's first shape to its second. 7.0.3 keeps one
/// normal per arbiter, so every contact index gives the same one.
inline cpVect cpArbiterGetNormal(const cpArbiter* arbiter, int /*contactIndex*/) { return cpArbiterGetNormal(arbiter); }
/// Contact point `i` (0 <= i < cpArbiterGetCount): midway between the two surfaces, as 6.x gave
/// it. An index out of range asserts, or gives (0, 0) with one log line.
cpVect cpArbiterGetPoint(const cpArbiter* arbiter, int i);

// --- constraints -------------------------------------------------------------------------------

inline cpBody* cpConstraintGetA(const cpConstraint* constraint) { return cpConstraintGetBodyA(constraint); }
inline cpBody* cpConstraintGetB(const cpConstraint* constraint) { return cpConstraintGetBodyB(constraint); }

// Anchors are in the local coordinates of body A (anchr1) and body B (anchr2).
inline cpVect cpPinJointGetAnchr1(const cpConstraint* c) { return cpPinJointGetAnchorA(c); }
inline cpVect cpPinJointGetAnchr2(const cpConstraint* c) { return cpPinJointGetAnchorB(c); }
inline void cpPinJointSetAnchr1(cpConstraint* c, cpVect v) { cpPinJointSetAnchorA(c, v); }
inline void cpPinJointSetAnchr2(cpConstraint* c, cpVect v) { cpPinJointSetAnchorB(c, v); }
inline cpVect cpSlideJointGetAnchr1(const cpConstraint* c) { return cpSlideJointGetAnchorA(c); }
inline cpVect cpSlideJointGetAnchr2(const cpConstraint* c) { return cpSlideJointGetAnchorB(c); }
inline void cpSlideJointSetAnchr1(cpConstraint* c, cpVect v) { cpSlideJointSetAnchorA(c, v); }
inline void cpSlideJointSetAnchr2(cpConstraint* c, cpVect v) { cpSlideJointSetAnchorB(c, v); }
inline cpVect cpPivotJointGetAnchr1(const cpConstraint* c) { return cpPivotJointGetAnchorA(c); }
inline cpVect cpPivotJointGetAnchr2(const cpConstraint* c) { return cpPivotJointGetAnchorB(c); }
inline void cpPivotJointSetAnchr1(cpConstraint* c, cpVect v) { cpPivotJointSetAnchorA(c, v); }
inline void cpPivotJointSetAnchr2(cpConstraint* c, cpVect v) { cpPivotJointSetAnchorB(c, v); }
inline cpVect cpGrooveJointGetAnchr2(const cpConstraint* c) { return cpGrooveJointGetAnchorB(c); }
inline void cpGrooveJointSetAnchr2(cpConstraint* c, cpVect v) { cpGrooveJointSetAnchorB(c, v); }
inline cpVect cpDampedSpringGetAnchr1(const cpConstraint* c) { return cpDampedSpringGetAnchorA(c); }
inline cpVect cpDampedSpringGetAnchr2(const cpConstraint* c) { return cpDampedSpringGetAnchorB(c); }
inline void cpDampedSpringSetAnchr1(cpConstraint* c, cpVect v) { cpDampedSpringSetAnchorA(c, v); }
inline void cpDampedSpringSetAnchr2(cpConstraint* c, cpVect v) { cpDampedSpringSetAnchorB(c, v); }

// --- spaces ------------------------------------------------------------------------------------

/// cpSpaceNew with the library's one-time debug banner sent to standard error instead of standard
/// output (the tools and the headless game print JSON there).
cpSpace* cpSpaceNewQuietly();
