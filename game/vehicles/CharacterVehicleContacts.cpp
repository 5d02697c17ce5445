// The vehicle's contact handlers against the track: which wheels touch and whether the top hit.
// They run inside the physics step and only write plain fields of the vehicle.

#include <chipmunk/chipmunk_structs.h>

#include "game/physics/ChipmunkAdapter.h"
#include "game/vehicles/CharacterVehicle.h"

namespace {

CharacterVehicle* vehicleOf(cpDataPointer data) { return static_cast<CharacterVehicle*>(data); }

cpBool frontTopStartContactWithTrack(cpArbiter* arbiter, cpSpace*, cpDataPointer data) {
    CP_ARBITER_GET_SHAPES(arbiter, topShape, trackShape);
    (void)trackShape;
    const double speed = cpvlength(cpBodyGetVel(cpShapeGetBody(topShape)));
    vehicleOf(data)->registerTopImpact(speed);
    return cpTrue;
}

cpBool frontWheelStartContactWithTrack(cpArbiter*, cpSpace*, cpDataPointer data) {
    vehicleOf(data)->noteFrontWheelContact();
    return cpTrue;
}

cpBool frontWheelContactingTrack(cpArbiter*, cpSpace*, cpDataPointer data) {
    vehicleOf(data)->noteFrontWheelContact();
    return cpTrue;
}

void frontWheelStoppedContactingTrack(cpArbiter*, cpSpace*, cpDataPointer) {
    // Leaving the ground is noticed by the contact memory running out, not here.
}

cpBool rearWheelStartContactWithTrack(cpArbiter*, cpSpace*, cpDataPointer data) {
    vehicleOf(data)->noteRearWheelContact(nullptr);
    return cpTrue;
}

cpBool rearWheelContactingTrack(cpArbiter* arbiter, cpSpace*, cpDataPointer data) {
    CP_ARBITER_GET_SHAPES(arbiter, wheelShape, trackShape);
    (void)wheelShape;
    // The ground is made of segments; anything else of type 3 leaves the last direction.
    // (Chipmunk aborts when a segment accessor is given another kind of shape.)
    if (trackShape->klass->type == CP_SEGMENT_SHAPE) {
        const cpVect a = cpSegmentShapeGetA(trackShape);
        const cpVect b = cpSegmentShapeGetB(trackShape);
        const cpVect direction = cpv(b.x - a.x, b.y - a.y);
        vehicleOf(data)->noteRearWheelContact(&direction);
    } else {
        vehicleOf(data)->noteRearWheelContact(nullptr);
    }
    return cpTrue;
}

void rearWheelStoppedContactingTrack(cpArbiter*, cpSpace*, cpDataPointer) {
    // As for the front wheel: the contact memory decides when the wheel is off the ground.
}

}  // namespace

void CharacterVehicle::initCollisionDetection() {
    if (!space) return;
    cpSpaceAddCollisionHandler(space, kCollisionTypeTop, kCollisionTypeTrack, frontTopStartContactWithTrack, nullptr,
                               nullptr, nullptr, this);
    cpSpaceAddCollisionHandler(space, kCollisionTypeFrontWheel, kCollisionTypeTrack, frontWheelStartContactWithTrack,
                               frontWheelContactingTrack, nullptr, frontWheelStoppedContactingTrack, this);
    cpSpaceAddCollisionHandler(space, kCollisionTypeRearWheel, kCollisionTypeTrack, rearWheelStartContactWithTrack,
                               rearWheelContactingTrack, nullptr, rearWheelStoppedContactingTrack, this);
}
