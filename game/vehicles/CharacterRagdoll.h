#pragma once

#include <chipmunk/chipmunk.h>

#include <sys/time.h>

#include <functional>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterVehicle.h"
#include "game/vehicles/SoundSpacing.h"

namespace engine {
class Sprite;
}

/// The bear that rides the snowmobile, as the ten-body ragdoll it becomes when the vehicle crashes:
/// head, torso, two arms and two legs of two parts each, held by pivots, rotary limits and damped
/// rotary springs. Until the crash it is parked: built, but with none of its bodies, shapes or
/// constraints in the space, so it costs the solver nothing and nothing can touch it. The ejection
/// puts it into the space, throws it, changes its pose once a second and lets the player turn it.
///
/// Destroying it frees its bodies, shapes and constraints without touching the space: once ejected
/// they are in the race's space, which is freed first.
class CharacterRagdoll : public Character {
public:
    /// The limbs in the order their sprites, bodies and shapes are made.
    enum Limb {
        kHead,
        kTorso,
        kUpperArm1,
        kLowerArm1,
        kUpperArm2,
        kLowerArm2,
        kUpperLeg1,
        kLowerLeg1,
        kUpperLeg2,
        kLowerLeg2,
        kLimbCount
    };
    /// The joints; each is a pivot, a rotary limit and a rotary spring, made in this order.
    enum Joint { kNeck, kShoulder1, kElbow1, kShoulder2, kElbow2, kHip1, kKnee1, kHip2, kKnee2, kJointCount };
    static constexpr int kConstraintsPerJoint = 3;
    static constexpr int kConstraintCount = kJointCount * kConstraintsPerJoint;

    /// Torque on the torso per unit of the player's tilt after the crash.
    static constexpr double kTiltTorque = -120000000.0;
    /// World units per second a limb must hit the ground faster than to make the bear growl.
    static constexpr float kHardHitSpeed = 2000.0f;
    /// Seconds: a growl within this time of the last one (or of the bear's making) is not played.
    static constexpr double kGrowlSpacing = 2.5;
    /// Seconds between two pose changes after the ejection.
    static constexpr float kPoseInterval = 1.0f;
    /// The impulse, per unit of the contact normal, that lifts the torso when a limb meets the
    /// ground from below.
    static constexpr double kUnderGroundImpulse = 29999.0;

    static CharacterRagdoll* create();
    CharacterRagdoll() = default;
    ~CharacterRagdoll() override;
    bool init() override;

    /// What the ragdoll is built in: the space, the batch node its sprites go to (none: they stay
    /// under this node), the holder it registers with, the vertex store it parks by and the sound
    /// facade it growls through. Set before setupRagoll; nothing is retained.
    void setEnvironment(const CharacterVehicle::Environment& environment);

    /// Builds the sprites (scale `scaleParameter` x 0.8, tinted, at depth `baseDepth` + 30 and the
    /// limb's offset), the bodies, shapes (in `group`) and joints, parks the bear next to the start
    /// and registers it as "ragDoll<n>". Without a space it builds nothing.
    void setupRagoll(float baseDepth, float scaleParameter, engine::Color3B tint, unsigned group);
    /// Stands the bear above `p` (world units) and stops every body; the angles are kept.
    void setBearPosition(cpVect p);
    void setBearVisible(bool visible);
    /// Throws the bear out from `position` at `velocity`, torso and head turned to `angle` (radians):
    /// it enters the space, goes floppy, and changes its pose every second from now on.
    void ejectBear(cpVect position, cpVect velocity, float angle);
    /// The same with the velocity and angle of `body` (the crashed chassis).
    void ejectBear(cpVect position, cpBody* body);
    /// After the crash, every frame: the torso's torque becomes `tilt` x kTiltTorque (set, not
    /// added; it acts on all of the frame's sub-steps). A non-finite tilt counts as 0.
    void setPlayerTiltValue(float tilt);
    /// The torso's position and velocity become the character's; the sprites follow their bodies.
    void updateCharacterGraphics() override;
    /// Retunes the eight limb springs: stiffness and rest angle (degrees) of the arms and the legs.
    void bearSetLimbParameters(float armStiffness, float armAngle, float legStiffness, float legAngle);
    /// The next pose of the cycle of ten; scheduled every kPoseInterval after the ejection.
    void bearFlopAround(float dt);
    /// A growl and a cry, unless the last ones were kGrowlSpacing or less ago; `speed` is not used.
    void playCrashSoundWithVelocity(float speed);
    /// Registers the ground-contact handler of the bear's limbs against the track.
    void initCollisionDetection();
    /// What the ground-contact handler decides for `limb` touching the track with `normal` (from the
    /// limb to the ground): a touch from below (normal y >= 0) is ignored and lifts the torso; a hit
    /// faster than kHardHitSpeed growls. True when the contact is processed.
    bool limbStartContactWithGround(cpBody* limb, cpVect normal);

    /// Where the growl spacing reads the time; tests give a clock of their own. An empty function
    /// restores the shared clock (SoundSpacing::setSharedTimeSource: the time of day unless a
    /// headless run gives its frame clock). Set it before setupRagoll, which starts the spacing.
    using TimeSource = SoundSpacing::TimeSource;
    void setTimeSource(TimeSource source);

    /// Ragdolls made since the program started; the next one parks and registers by this number.
    static unsigned getRagdollCount() { return ragdollCount; }

    /// Built and parked: none of its parts is in the space.
    bool getIsParked() const { return isParked; }
    /// Thrown out of the vehicle (it may still be waiting for the step to end to enter the space).
    bool getIsEjected() const { return isEjected; }
    int getPoseCounter() const { return poseCounter; }
    /// Null before setupRagoll, or when it had no space.
    cpBody* getBody(Limb limb) const { return bodies[limb]; }
    cpShape* getShape(Limb limb) const { return shapes[limb]; }
    engine::Sprite* getSprite(Limb limb) const { return sprites[limb]; }
    /// Constraint `index` (0 to kConstraintCount - 1) in the order they were made.
    cpConstraint* getConstraint(int index) const { return constraints[index]; }
    cpConstraint* getPivot(Joint joint) const { return constraints[joint * kConstraintsPerJoint]; }
    cpConstraint* getLimit(Joint joint) const { return constraints[joint * kConstraintsPerJoint + 1]; }
    cpConstraint* getSpring(Joint joint) const { return constraints[joint * kConstraintsPerJoint + 2]; }
    /// World units.
    float getHeadRadius() const { return headRadius; }
    /// Width and height in world units of the torso and of each arm and leg part (both sides share).
    engine::Size getLimbSize(Limb limb) const;

private:
    engine::Sprite* addLimbSprite(const char* frameName, float depth, float scale, engine::Color3B tint);
    void buildBodies();
    void buildJoints();
    void buildShapes(unsigned group);
    /// Puts every body, constraint and shape into the space and installs the ground handler; inside
    /// a step it waits for the step to end.
    void enterSpace();
    void addEverythingToSpace();
    static void addEverythingAfterStep(cpSpace* space, void* key, void* data);

    static unsigned ragdollCount;

    CharacterVehicle::Environment environment;
    cpSpace* space = nullptr;
    // The sprites belong to the node they were added to (the batch node or this node).
    engine::Sprite* sprites[kLimbCount] = {};
    cpBody* bodies[kLimbCount] = {};
    cpShape* shapes[kLimbCount] = {};
    cpConstraint* constraints[kConstraintCount] = {};
    float headRadius = 0;
    engine::Size torsoSize;
    engine::Size upperArmSize;
    engine::Size lowerArmSize;
    engine::Size upperLegSize;
    engine::Size lowerLegSize;
    int poseCounter = 0;
    bool isParked = false;
    bool isEjected = false;
    bool reportedMissingFrame = false;
    SoundSpacing growlSpacing{kGrowlSpacing};
};

/// The begin callback of bear limbs (collision type 20) against the track (3); `ragdoll` is the
/// CharacterRagdoll. Returns whether the contact is processed.
cpBool ragdollStartContactWithGround(cpArbiter* arbiter, cpSpace* space, void* ragdoll);
