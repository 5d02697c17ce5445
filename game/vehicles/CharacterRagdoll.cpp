// Building the bear: sprites, bodies, joints and shapes, parking it out of the space, the ejection
// and the sprites' sync with the bodies.

#include "game/vehicles/CharacterRagdoll.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "game/level/LevelVertices.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/vehicles/CharacterSprites.h"
#include "game/vehicles/DynamicObjectsHolder.h"

namespace {

using Limb = CharacterRagdoll::Limb;

struct LimbSpec {
    const char* frameName;
    cpFloat mass;
    cpFloat friction;
    /// Added to the ragdoll's base depth: the head and arm 1 in front of the torso, the rest behind.
    float depthOffset;
    /// Content size of the game's own artwork for the frame, which a missing frame falls back to
    /// so that the bear's physics is the same with or without the sheet.
    engine::Size artworkSize;
};

// clang-format off
const LimbSpec kLimbs[CharacterRagdoll::kLimbCount] = {
    {"bearRagDoll-head.png",     13, 0.6,   5, {84, 76}},
    {"bearRagDoll-torso.png",    20, 0.6,   0, {60, 125}},
    {"bearRagDoll-upperArm.png",  4, 0.6,  10, {24, 80}},
    {"bearRagDoll-lowerArm.png", 11, 0.4,  15, {24, 82}},
    {"bearRagDoll-upperArm.png",  4, 0.6, -10, {24, 80}},
    {"bearRagDoll-lowerArm.png", 11, 0.4, -15, {24, 82}},
    {"bearRagDoll-upperLeg.png",  5, 0.6,  -4, {30, 70}},
    {"bearRagDoll-lowerLeg.png",  9, 0.4,  -2, {36, 76}},
    {"bearRagDoll-upperLeg.png",  5, 0.6,  -8, {30, 70}},
    {"bearRagDoll-lowerLeg.png",  9, 0.4,  -6, {36, 76}},
};
// clang-format on

// The joint angles were tuned as single-precision values; these are those values widened.
constexpr double kPiOver8 = 0.39269909262657166;
constexpr double kPiOver2 = 1.5707963705062866;
constexpr double kTwoPiOver3 = 2.094395160675049;
constexpr double kPiOver4 = 0.7853981852531433;
constexpr float kPiF = 3.1415927f;

constexpr float kSpriteScalePerParameter = 0.8f;
constexpr float kDepthAboveBase = 30.0f;
constexpr double kSpringStiffnessAtCreation = 150;
constexpr double kSpringDampingAtCreation = 30;
constexpr float kLimbSpringDamping = 100;
constexpr cpFloat kLimbElasticity = 0.1;
constexpr float kDegreesPerRadian = 57.295780181884766f;
// The standing layout: the head this far above the torso's top, the limbs hung below it.
constexpr float kHeadAboveTorso = 100;
constexpr float kLimbGap = 10;
// The n-th ragdoll of the program parks this far along and up from the level's start mark, so no
// two ever share a spot.
constexpr double kParkingBehindStartMark = 400;
constexpr double kParkingStepX = 150;
constexpr double kParkingStepY = 100;

// The floppy setting of the ejection and of every other pose.
constexpr float kFloppyStiffness = 150;

constexpr const char* kRegisterFormat = "ragDoll%u";

void freeBody(cpBody*& body) {
    if (body) cpBodyFree(body);
    body = nullptr;
}

}  // namespace

unsigned CharacterRagdoll::ragdollCount = 0;

CharacterRagdoll* CharacterRagdoll::create() { return engine::createAutoreleased<CharacterRagdoll>(); }

CharacterRagdoll::~CharacterRagdoll() {
    // A parked bear's parts were never in the space; an ejected one's are in the race's space, which
    // is freed before the characters. Either way the space is not touched here. Shapes leave their
    // body's list only through a space, so they are freed from the ragdoll's own list.
    for (cpConstraint*& constraint : constraints) {
        if (constraint) cpConstraintFree(constraint);
        constraint = nullptr;
    }
    for (cpShape*& shape : shapes) {
        if (shape) cpShapeFree(shape);
        shape = nullptr;
    }
    for (cpBody*& body : bodies) freeBody(body);
}

bool CharacterRagdoll::init() {
    if (!Character::init()) return false;
    poseCounter = 0;
    growlSpacing.restart();
    return true;
}

void CharacterRagdoll::setEnvironment(const CharacterVehicle::Environment& value) {
    environment = value;
    setDynamicObjectsHolder(value.dynamicObjects);
}

void CharacterRagdoll::setTimeSource(TimeSource source) { growlSpacing.setTimeSource(std::move(source)); }

engine::Size CharacterRagdoll::getLimbSize(Limb limb) const {
    switch (limb) {
        case kHead: return engine::Size(2 * headRadius, 2 * headRadius);
        case kTorso: return torsoSize;
        case kUpperArm1:
        case kUpperArm2: return upperArmSize;
        case kLowerArm1:
        case kLowerArm2: return lowerArmSize;
        case kUpperLeg1:
        case kUpperLeg2: return upperLegSize;
        case kLowerLeg1:
        case kLowerLeg2: return lowerLegSize;
        case kLimbCount: break;
    }
    return engine::Size();
}

engine::Sprite* CharacterRagdoll::addLimbSprite(const char* frameName, float depth, float scale, engine::Color3B tint) {
    engine::Sprite* sprite = characterSpriteOfFrame(frameName, "CharacterRagdoll", "bear", reportedMissingFrame);
    spriteParentFor(environment.batchNode, sprite, this)->addChild(sprite, static_cast<int>(depth));
    sprite->setVertexZ(depth);
    sprite->setScale(scale);
    sprite->setColor(tint);
    return sprite;
}

void CharacterRagdoll::setupRagoll(float baseDepth, float scaleParameter, engine::Color3B tint, unsigned group) {
    if (bodies[kTorso]) {
        engine::log("CharacterRagdoll: setupRagoll on a bear already built; ignored");
        return;
    }
    space = environment.space;
    if (!space) {
        engine::log("CharacterRagdoll: no physics space to build the bear in; it is not built");
        return;
    }
    const float scale = scaleParameter * kSpriteScalePerParameter;
    const float base = baseDepth + kDepthAboveBase;
    for (int limb = 0; limb < kLimbCount; ++limb) {
        sprites[limb] = addLimbSprite(kLimbs[limb].frameName, base + kLimbs[limb].depthOffset, scale, tint);
    }

    // Limb 2 of each pair is measured as limb 1.
    const auto measured = [this, scale](Limb limb) {
        engine::Size size = sprites[limb]->getContentSize();
        if (!(size.width > 0 && size.height > 0)) size = kLimbs[limb].artworkSize;
        return engine::Size(size.width * scale, size.height * scale);
    };
    headRadius = measured(kHead).width * 0.5f;
    torsoSize = measured(kTorso);
    upperArmSize = measured(kUpperArm1);
    lowerArmSize = measured(kLowerArm1);
    upperLegSize = measured(kUpperLeg1);
    lowerLegSize = measured(kLowerLeg1);

    buildBodies();
    growlSpacing.restart();
    buildJoints();
    buildShapes(group);
    setBearVisible(true);

    // Parked: built, but out of the space until the ejection.
    isParked = true;
    isEjected = false;
    poseCounter = 0;
    const unsigned n = ragdollCount;
    const engine::Point mark = environment.levelVertices ? environment.levelVertices->startMarkPoint : engine::Point();
    setBearPosition(cpv(mark.x - kParkingBehindStartMark + kParkingStepX * n, mark.y + kParkingStepY * n));
    updateCharacterGraphics();

    if (DynamicObjectsHolder* holder = getDynamicObjectsHolder()) {
        if (engine::Dictionary* objects = holder->getObjectsByName()) {
            char name[32];
            std::snprintf(name, sizeof name, kRegisterFormat, n);
            objects->setObject(this, name);
        }
    }
    ++ragdollCount;
}

void CharacterRagdoll::buildBodies() {
    const auto boxMoment = [](Limb limb, engine::Size size) {
        return cpMomentForBox(kLimbs[limb].mass, size.width, size.height);
    };
    for (int i = 0; i < kLimbCount; ++i) {
        const Limb limb = static_cast<Limb>(i);
        // The head turns as if it were half its size.
        const cpFloat moment = limb == kHead ? cpMomentForCircle(kLimbs[limb].mass, 0, headRadius / 2, cpvzero)
                                             : boxMoment(limb, getLimbSize(limb));
        bodies[limb] = cpBodyNew6(kLimbs[limb].mass, moment);
        cpBodySetUserData(bodies[limb], this);
    }
}

void CharacterRagdoll::buildJoints() {
    const float r = headRadius;
    const float torso = torsoSize.height;
    const float upperArm = upperArmSize.height;
    const float lowerArm = lowerArmSize.height;
    const float upperLeg = upperLegSize.height;
    const float lowerLeg = lowerLegSize.height;
    struct Row {
        Joint joint;
        Limb pivotA, pivotB;
        cpVect anchorA, anchorB;
        Limb limitA, limitB;
        double min, max, restAngle;
    };
    const cpVect shoulder = cpv(0, torso / 2 - torso / 10);
    const cpVect upperArmTop = cpv(0, upperArm / 2 - upperArm / 10);
    const cpVect lowerArmTop = cpv(0, lowerArm / 2 - lowerArm / 10);
    const cpVect upperArmBottom = cpv(0, -upperArm / 2 + upperArm / 10);
    const cpVect hip = cpv(0, -torso / 2 + torso / 10);
    const cpVect upperLegTop = cpv(0, upperLeg / 2 - upperLeg / 10);
    const cpVect lowerLegTop = cpv(0, lowerLeg / 2 - lowerLeg / 10);
    const cpVect upperLegBottom = cpv(0, -upperLeg / 2 + upperLeg / 10);
    // clang-format off
    const Row rows[kJointCount] = {
        {kNeck,      kTorso,     kHead,      cpv(0, torso / 2), cpv(-70, 40 - r / 2), kTorso,     kHead,      -kPiOver8, kPiOver8,    0},
        {kShoulder1, kTorso,     kUpperArm1, shoulder,          upperArmTop,          kTorso,     kUpperArm1, -kPiOver2, kPiOver2,    -kPiOver4},
        {kElbow1,    kLowerArm1, kUpperArm1, lowerArmTop,       upperArmBottom,       kUpperArm1, kLowerArm1, 0,         kTwoPiOver3, 0},
        {kShoulder2, kTorso,     kUpperArm2, shoulder,          upperArmTop,          kTorso,     kUpperArm2, -kPiOver2, kPiOver2,    -kPiOver4},
        {kElbow2,    kLowerArm2, kUpperArm2, lowerArmTop,       upperArmBottom,       kUpperArm2, kLowerArm2, 0,         kTwoPiOver3, 0},
        {kHip1,      kTorso,     kUpperLeg1, hip,               upperLegTop,          kTorso,     kUpperLeg1, 0,         kPiOver2,    -kPiOver8},
        {kKnee1,     kLowerLeg1, kUpperLeg1, lowerLegTop,       upperLegBottom,       kUpperLeg1, kLowerLeg1, -kPiOver2, 0,           0},
        {kHip2,      kTorso,     kUpperLeg2, hip,               upperLegTop,          kTorso,     kUpperLeg2, 0,         kPiOver2,    -kPiOver8},
        {kKnee2,     kLowerLeg2, kUpperLeg2, lowerLegTop,       upperLegBottom,       kUpperLeg2, kLowerLeg2, -kPiOver2, 0,           0},
    };
    // clang-format on
    for (const Row& row : rows) {
        cpConstraint** slot = &constraints[row.joint * kConstraintsPerJoint];
        slot[0] = cpPivotJointNew2(bodies[row.pivotA], bodies[row.pivotB], row.anchorA, row.anchorB);
        slot[1] = cpRotaryLimitJointNew(bodies[row.limitA], bodies[row.limitB], row.min, row.max);
        slot[2] = cpDampedRotarySpringNew(bodies[row.limitA], bodies[row.limitB], row.restAngle,
                                          kSpringStiffnessAtCreation, kSpringDampingAtCreation);
    }
}

void CharacterRagdoll::buildShapes(unsigned group) {
    for (int i = 0; i < kLimbCount; ++i) {
        const Limb limb = static_cast<Limb>(i);
        const engine::Size size = getLimbSize(limb);
        cpShape* shape = limb == kHead ? cpCircleShapeNew(bodies[limb], headRadius, cpvzero)
                                       : cpBoxShapeNew(bodies[limb], size.width, size.height);
        cpShapeSetElasticity(shape, kLimbElasticity);
        cpShapeSetFriction(shape, kLimbs[limb].friction);
        cpShapeSetCollisionType(shape, CharacterVehicle::kCollisionTypeBearLimb);
        cpShapeSetGroup(shape, group);
        cpShapeSetUserData(shape, sprites[limb]);
        shapes[limb] = shape;
    }
}

void CharacterRagdoll::setBearPosition(cpVect p) {
    if (!bodies[kTorso]) return;
    const float r = headRadius;
    const float torso = torsoSize.height;
    const float upperArm = upperArmSize.height;
    // The legs hang from the arm heights: the layout only has to be near enough for the joints to
    // pull it together in the first steps.
    const double head = p.y + torso + r / 2 + kHeadAboveTorso;
    const double upperArm1 = head - r - kLimbGap;
    const double lowerArm1 = upperArm1 - upperArm + kLimbGap;
    const double upperArm2 = head - r / 2 - kLimbGap;
    const double lowerArm2 = upperArm2 - upperArm + kLimbGap;
    const double heights[kLimbCount] = {head,      p.y + torso / 2, upperArm1, lowerArm1, upperArm2,
                                        lowerArm2, upperArm1,       lowerArm1, upperArm2, lowerArm2};
    for (int limb = 0; limb < kLimbCount; ++limb) {
        cpBodySetPos(bodies[limb], cpv(p.x, heights[limb]));
        cpBodySetVel(bodies[limb], cpvzero);
        cpBodySetAngVel(bodies[limb], 0);
    }
}

void CharacterRagdoll::setBearVisible(bool visible) {
    for (engine::Sprite* sprite : sprites) {
        if (sprite) sprite->setVisible(visible);
    }
}

void CharacterRagdoll::ejectBear(cpVect position, cpBody* body) {
    if (!body) {
        ejectBear(position, cpvzero, 0);
        return;
    }
    ejectBear(position, cpBodyGetVel(body), static_cast<float>(cpBodyGetAngle(body)));
}

void CharacterRagdoll::ejectBear(cpVect position, cpVect velocity, float angle) {
    if (!bodies[kTorso]) return;
    // The library aborts on a non-finite position, velocity or angle: none may reach it.
    const bool finitePosition = std::isfinite(position.x) && std::isfinite(position.y);
    const bool finiteVelocity = std::isfinite(velocity.x) && std::isfinite(velocity.y);
    if (!finitePosition || !finiteVelocity || !std::isfinite(angle)) {
        engine::log("CharacterRagdoll: a non-finite ejection; the bear is thrown from where it is, at rest, upright");
        if (!finitePosition) position = cpvsub(cpBodyGetPos(bodies[kTorso]), cpv(0, torsoSize.height / 2));
        if (!finiteVelocity) velocity = cpvzero;
        if (!std::isfinite(angle)) angle = 0;
    }
    setBearPosition(position);
    setBearVisible(true);
    constexpr Limb kThrowOrder[] = {kTorso,     kHead,      kUpperArm1, kLowerArm1, kUpperArm2,
                                    kLowerArm2, kUpperLeg1, kLowerLeg1, kUpperLeg2, kLowerLeg2};
    for (Limb limb : kThrowOrder) {
        cpBodyActivate(bodies[limb]);
        cpBodySetVel(bodies[limb], velocity);
    }
    cpBodySetAngle(bodies[kTorso], angle);
    cpBodySetAngle(bodies[kHead], angle);
    bearSetLimbParameters(kFloppyStiffness, 0, kFloppyStiffness, 0);
    poseCounter = 0;
    for (cpBody* body : bodies) cpBodyActivate(body);
    schedule(&CharacterRagdoll::bearFlopAround, kPoseInterval);
    isEjected = true;
    enterSpace();
}

void CharacterRagdoll::enterSpace() {
    if (!space) return;
    if (!isParked) {
        // Thrown again: its parts are in the space already; only the handler is set anew.
        initCollisionDetection();
        return;
    }
    // Nothing may join the space inside a step; the vehicle's crash runs outside one.
    if (cpSpaceIsLocked(space)) {
        cpSpaceAddPostStepCallback(space, addEverythingAfterStep, this, this);
    } else {
        addEverythingToSpace();
    }
}

void CharacterRagdoll::addEverythingAfterStep(cpSpace*, void*, void* data) {
    static_cast<CharacterRagdoll*>(data)->addEverythingToSpace();
}

void CharacterRagdoll::addEverythingToSpace() {
    if (!isParked || !space) return;
    // Head first, then the torso and the limbs; the joints and shapes in the order they were made,
    // so the solver visits them the same way in every race.
    for (cpBody* body : bodies) cpSpaceAddBody(space, body);
    for (cpConstraint* constraint : constraints) cpSpaceAddConstraint(space, constraint);
    for (cpShape* shape : shapes) cpSpaceAddShape(space, shape);
    isParked = false;
    initCollisionDetection();
}

void CharacterRagdoll::setPlayerTiltValue(float tilt) {
    cpBody* torso = bodies[kTorso];
    if (!torso) return;
    // A broken accelerometer reading must not become a NaN torque: the library aborts on it.
    const double value = std::isfinite(tilt) ? static_cast<double>(tilt) : 0.0;
    cpBodyActivate(torso);
    cpBodySetTorque(torso, value * kTiltTorque);
}

void CharacterRagdoll::updateCharacterGraphics() {
    cpBody* torso = bodies[kTorso];
    if (!torso) return;
    const cpVect position = cpBodyGetPos(torso);
    const cpVect velocity = cpBodyGetVel(torso);
    focusPosition = engine::Vec2(static_cast<float>(position.x), static_cast<float>(position.y));
    focusVelocity = engine::Vec2(static_cast<float>(velocity.x), static_cast<float>(velocity.y));
    for (int limb = 0; limb < kLimbCount; ++limb) {
        const cpVect p = cpBodyGetPos(bodies[limb]);
        sprites[limb]->setPosition(engine::Vec2(static_cast<float>(p.x), static_cast<float>(p.y)));
        sprites[limb]->setRotation(-(static_cast<float>(cpBodyGetAngle(bodies[limb])) * kDegreesPerRadian));
    }
    Character::updateCharacterGraphics();
}

void CharacterRagdoll::bearSetLimbParameters(float armStiffness, float armAngle, float legStiffness, float legAngle) {
    if (!getSpring(kShoulder1)) return;
    const auto set = [](cpConstraint* spring, float restAngle, float stiffness) {
        cpDampedRotarySpringSetRestAngle(spring, restAngle);
        cpDampedRotarySpringSetStiffness(spring, stiffness);
        cpDampedRotarySpringSetDamping(spring, kLimbSpringDamping);
    };
    const float a = armAngle;
    const float d = legAngle;
    set(getSpring(kShoulder1), -a * kPiF / 180, armStiffness);
    set(getSpring(kShoulder2), a * kPiF / 180, armStiffness);
    set(getSpring(kElbow1), -kPiF / 8, armStiffness);
    set(getSpring(kElbow2), -kPiF / 8, armStiffness);
    // The two legs are divided differently on purpose: it keeps the bear from posing symmetrically.
    set(getSpring(kHip1), -d * kPiF / 200, legStiffness);
    set(getSpring(kHip2), d * kPiF / 180, legStiffness);
    set(getSpring(kKnee1), -2 * d * kPiF / 100, legStiffness);
    set(getSpring(kKnee2), 2 * d * kPiF / 200, legStiffness);
}
