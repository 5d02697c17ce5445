// What the thrown bear does by itself: the pose it snaps into every second, its contacts with the
// ground and its growls.

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/audio/CorvaneGameAudio.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/vehicles/CharacterRagdoll.h"

namespace {

/// One row of the pose cycle. A stiffness of 0 for the legs stands for the random stiffness drawn
/// on every call.
struct Pose {
    float armStiffness;
    float armAngle;
    float legStiffness;
    float legAngle;
};

constexpr float kSnap = 45500000;
constexpr float kRandomStiffness = 0;
constexpr float kFloppy = 150;

// Floppy rows let the bear tumble; the stiff ones snap it into a pose. The first pose after the
// throw is row 1.
// clang-format off
constexpr Pose kPoses[] = {
    {kSnap,   60,  kRandomStiffness, 0},
    {kFloppy, -30, kFloppy,          -60},
    {kSnap,   90,  kRandomStiffness, 5},
    {kFloppy, -30, kFloppy,          -45},
    {kSnap,   20,  kRandomStiffness, -20},
    {kFloppy, 10,  kFloppy,          20},
    {kSnap,   0,   kRandomStiffness, -15},
    {kSnap,   -55, kRandomStiffness, -5},
    {kFloppy, 0,   kFloppy,          -35},
    {kFloppy, 20,  kFloppy,          60},
};
// clang-format on
constexpr int kPoseCount = sizeof kPoses / sizeof kPoses[0];

// The random leg stiffness is drawn from [kRandomStiffnessLow, kRandomStiffnessLow + span).
constexpr float kRandomStiffnessLow = 22750000;
constexpr float kRandomStiffnessSpan = 455000000;
constexpr float kOneOver2To31 = 4.656612873077393e-10f;

constexpr unsigned kGrowlCount = 3;
constexpr unsigned kCryCount = 5;

}  // namespace

void CharacterRagdoll::bearFlopAround(float) {
    // Drawn on every call, used or not, so the random sequence does not depend on the pose.
    const float random = static_cast<float>(lrand48()) * kOneOver2To31 * kRandomStiffnessSpan + kRandomStiffnessLow;
    poseCounter = (poseCounter + 1) % kPoseCount;
    const Pose& pose = kPoses[poseCounter];
    const float legStiffness = pose.legStiffness == kRandomStiffness ? random : pose.legStiffness;
    bearSetLimbParameters(pose.armStiffness, pose.armAngle, legStiffness, pose.legAngle);
}

void CharacterRagdoll::initCollisionDetection() {
    if (!space) return;
    cpSpaceAddCollisionHandler(space, CharacterVehicle::kCollisionTypeBearLimb, CharacterVehicle::kCollisionTypeTrack,
                               ragdollStartContactWithGround, nullptr, nullptr, nullptr, this);
}

bool CharacterRagdoll::limbStartContactWithGround(cpBody* limb, cpVect normal) {
    if (normal.y >= 0) {
        // The ground is above the limb: the bear has gone under it. Let the limb through and lift
        // the bear back out instead of pinning it beneath the surface.
        if (cpBody* torso = bodies[kTorso]) cpBodyApplyImpulse(torso, cpvmult(normal, kUnderGroundImpulse), cpvzero);
        return false;
    }
    const cpVect velocity = cpBodyGetVel(limb);
    const float speed = static_cast<float>(std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y));
    if (speed > kHardHitSpeed) playCrashSoundWithVelocity(speed);
    return true;
}

void CharacterRagdoll::playCrashSoundWithVelocity(float) {
    if (!growlSpacing.claim()) return;
    char growl[32];
    std::snprintf(growl, sizeof growl, "bear%u.wav", CorvaneGameUtility::getRandomNumberWithMinMax(1, kGrowlCount));
    char cry[32];
    std::snprintf(cry, sizeof cry, "bearOuch%u.wav", CorvaneGameUtility::getRandomNumberWithMinMax(1, kCryCount));
    if (CorvaneGameAudio* audio = environment.gameAudio) {
        audio->playEffect(growl);
        audio->playEffect(cry);
    }
}

cpBool ragdollStartContactWithGround(cpArbiter* arbiter, cpSpace*, void* ragdoll) {
    CP_ARBITER_GET_SHAPES(arbiter, limbShape, groundShape);
    (void)groundShape;
    // The normal points from the limb to the ground (the handler is registered limb first).
    const cpVect normal = cpArbiterGetNormal(arbiter, 0);
    return static_cast<CharacterRagdoll*>(ragdoll)->limbStartContactWithGround(cpShapeGetBody(limbShape), normal);
}
