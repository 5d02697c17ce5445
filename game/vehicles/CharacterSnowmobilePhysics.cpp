// What the snowmobile does every frame: balance and driver animation, the motors, the suspension
// sprites and the sprites' sync with the bodies.

#include <algorithm>
#include <cmath>

#include "engine/base/Array.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/vehicles/CharacterRagdoll.h"
#include "game/vehicles/CharacterSnowmobile.h"

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
constexpr float kGasHeld = 1.5f;
// How much of the new balance reading enters the lean each frame.
constexpr float kLeanSmoothing = 0.2f;
constexpr double kSpinDampingFactor = 30.0;

// A stalled track gets more force at a lower rate, so it breaks loose instead of spinning.
constexpr double kStalledTrackSpeed = 5.0;
constexpr double kStalledBoost = 10.0;
constexpr double kAcceleratingForceFactor = 5.0;
constexpr double kBrakingForceFactor = 52.0;
constexpr double kCoastingHoldForce = 1e8;
// Below this chassis speed the rear track grips harder, to pull away from a standstill.
constexpr double kSlowChassisSpeed = 100.0;
constexpr cpFloat kSlowRearFriction = 3.0;
constexpr cpFloat kRearFriction = snowmobile::wheelGeometry(snowmobile::Wheel::Rear).friction;

constexpr float kSuspensionBaseScale = static_cast<float>(snowmobile::kSuspensionBaseScale);
// Degrees the track turns clockwise about its front per rest length the rear spring is compressed
// by: its back end follows the rear wheel up.
constexpr float kTrackTilt = 10.0f;
constexpr float kTrackRestRotation = static_cast<float>(snowmobile::kTrackSprite.rotation);

float spriteRotationOf(double angle) { return static_cast<float>(-(angle * kDegreesPerRadian)); }

engine::Vec2 pointOf(cpVect v) { return engine::Vec2(static_cast<float>(v.x), static_cast<float>(v.y)); }

void setMotor(cpConstraint* motor, double maxForce, double rate) {
    if (!motor) return;
    cpConstraintSetMaxForce(motor, maxForce);
    cpSimpleMotorSetRate(motor, rate);
}

}  // namespace

void CharacterSnowmobile::updateVehicleControls() {
    const Controls controls = readControls();
    // Gas wins over the brake when both are held.
    if (controls.gasPressed) {
        updateVehicleSpeed(kGasHeld);
        updateVehicleBreakPedalWithStatus(false);
    } else {
        updateVehicleSpeed(0);
        updateVehicleBreakPedalWithStatus(controls.brakePressed);
    }

    const double sensitivity = std::isfinite(controls.tiltSensitivity) ? controls.tiltSensitivity : 0.5;
    float raw = static_cast<float>(static_cast<double>(controls.balance) * (sensitivity + 0.2) + 0.5);
    // A broken accelerometer reading must not become a NaN torque: the library aborts on it.
    if (!std::isfinite(raw)) raw = 0.5f;
    leanValue = kLeanSmoothing * raw + (1.0f - kLeanSmoothing) * leanValue;
    const float lean = std::clamp(leanValue, 0.0f, 1.0f);

    double torque = 0;
    if (isCrashed) {
        driverTargetFrame = driverFrameCount / 2;
        if (driverFrame < driverTargetFrame)
            ++driverFrame;
        else if (driverFrame > driverTargetFrame)
            --driverFrame;
    } else {
        driverTargetFrame = static_cast<int>(std::floor(lean * driverFrameCount));
        driverStepToggle ^= 1;
        if (driverStepToggle == 0) {
            if (driverFrame < driverTargetFrame)
                ++driverFrame;
            else if (driverFrame > driverTargetFrame)
                --driverFrame;
        }
        driverFrame = std::clamp(driverFrame, 0, driverFrameCount - 1);
        torque = (static_cast<double>(lean) - 0.5) * kLeanTorque * rotationMultiplier;
    }
    engine::Array* frames = getDriverFrames();
    if (driverSprite && frames && static_cast<size_t>(driverFrame) < frames->count()) {
        driverSprite->setDisplayFrame(static_cast<engine::SpriteFrame*>(frames->objectAtIndex(driverFrame)));
    }

    if (!chassisBody) return;
    const double spinDamping = -cpBodyGetAngVel(chassisBody) * cpBodyGetMoment(chassisBody) * kSpinDampingFactor;
    if (std::fabs(spinDamping) > kSpinDampingThreshold) torque += spinDamping;
    // Written, not added: it acts on every sub-step of the next frame (bodies keep their torque).
    cpBodySetTorque(chassisBody, torque);
}

void CharacterSnowmobile::updateVehicleMotorState() {
    double boost = 1;
    if (rearWheelBody && chassisBody) {
        if (std::fabs(cpBodyGetAngVel(rearWheelBody)) < kStalledTrackSpeed) boost = kStalledBoost;
        const bool slow = cpvlength(cpBodyGetVel(chassisBody)) < kSlowChassisSpeed;
        if (rearWheelShape) cpShapeSetFriction(rearWheelShape, slow ? kSlowRearFriction : kRearFriction);
    }
    if (isCrashed) {
        isBraking = false;
        isAccelerating = false;
    }
    if (!frontMotor || !rearMotor) return;

    const double force = motorMaxForce;
    if (isAccelerating) {
        const double rate = static_cast<double>(throttle) * driveDirection;
        const double driveForce = kAcceleratingForceFactor * force * boost;
        const double driveRate = boost == 1 ? rate : rate / 3;
        setMotor(frontMotor, 0, 0);
        setMotor(rearMotor, driveForce, driveRate);
        setMotor(middleMotor, driveForce, driveRate);
    } else if (isBraking) {
        setMotor(frontMotor, kBrakingForceFactor * force, 0);
        setMotor(rearMotor, kBrakingForceFactor * force, 0);
        setMotor(middleMotor, kBrakingForceFactor * force, 0);
    } else {
        // Coasting: the ski and the middle track are held, the rear track rolls free.
        setMotor(frontMotor, kCoastingHoldForce, 0);
        setMotor(rearMotor, 0, 0);
        setMotor(middleMotor, kCoastingHoldForce, 0);
    }
}

void CharacterSnowmobile::updateDynamicSuspensionSprites() {
    if (!chassisBody) return;
    if (frontSuspensionSprite && frontGroove && frontRestLength > 0) {
        const cpVect top = cpBodyLocal2World(chassisBody, cpGrooveJointGetGrooveA(frontGroove));
        const cpVect wheel = cpBodyLocal2World(frontWheelBody, cpGrooveJointGetAnchorB(frontGroove));
        const float ratio = static_cast<float>(cpvdist(top, wheel)) / frontRestLength;
        frontSuspensionSprite->setScaleY(kSuspensionBaseScale + ratio * kSuspensionBaseScale);
    }
    if (trackSprite && rearGroove && rearRestLength > 0) {
        const cpVect top = cpBodyLocal2World(chassisBody, cpGrooveJointGetGrooveA(rearGroove));
        const cpVect wheel = cpBodyLocal2World(rearWheelBody, cpGrooveJointGetAnchorB(rearGroove));
        const float ratio = static_cast<float>(cpvdist(top, wheel)) / rearRestLength;
        trackSprite->setRotation((1.0f - ratio) * kTrackTilt + kTrackRestRotation);
    }
}

void CharacterSnowmobile::showTrackFrame(const char* frameName) {
    if (!trackSprite) return;
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(frameName)) {
        if (trackSprite->getTexture()) trackSprite->setDisplayFrame(frame);
    }
}

void CharacterSnowmobile::updateCharacterGraphics() {
    if (!isActive || !chassisBody) return;
    placeSpritesOnBodies();
    CharacterVehicle::updateCharacterGraphics();
}

void CharacterSnowmobile::placeSpritesOnBodies() {
    if (!isActive || !chassisBody) return;
    bodySprite->setPosition(pointOf(cpBodyGetPos(chassisBody)));
    bodySprite->setRotation(spriteRotationOf(cpBodyGetAngle(chassisBody)));
    rearWheelSprite->setPosition(pointOf(cpBodyGetPos(rearWheelBody)));
    rearWheelSprite->setRotation(spriteRotationOf(cpBodyGetAngle(rearWheelBody)));

    // The track's two frames alternate while it turns.
    if (std::fabs(cpBodyGetAngVel(rearWheelBody)) > 1) {
        trackFrameToggle = !trackFrameToggle;
        showTrackFrame(trackFrameToggle ? "snowmobileTrack2.png" : "snowmobileTrack1.png");
    }

    middleWheelSprite->setPosition(pointOf(cpBodyGetPos(middleWheelBody)));
    middleWheelSprite->setRotation(spriteRotationOf(cpBodyGetAngle(middleWheelBody)));
    // The ski lies along the line from the ski wheel to the guide wheel.
    const cpVect ski = cpBodyGetPos(frontWheelBody);
    const cpVect guide = cpBodyGetPos(guideWheelBody);
    frontSkiSprite->setPosition(pointOf(ski));
    frontSkiSprite->setRotation(spriteRotationOf(std::atan2(guide.y - ski.y, guide.x - ski.x)));

    for (engine::Sprite* wheel : smallWheelSprites) {
        if (wheel) wheel->setRotation(rearWheelSprite->getRotation());
    }

    // After the crash the player's tilt turns the thrown bear, and the camera follows it.
    if (isCrashed && bear && bear->getIsEjected()) {
        bear->setPlayerTiltValue(readControls().balance);
        bear->updateCharacterGraphics();
        focusPosition = bear->getFocusPosition();
        focusVelocity = bear->getFocusVelocity();
    } else {
        focusPosition = pointOf(cpBodyGetPos(chassisBody));
        focusVelocity = pointOf(cpBodyGetVel(chassisBody));
    }
}

void CharacterSnowmobile::updateGhostRiderData() {
    if (!isRecording || isGhostSaved || !bodySprite) return;
    // The pose is taken from the sprites, as they are drawn this frame: the replay shows just that.
    tVehicleGhostCoords sample;
    sample.bodyX = bodySprite->getPosition().x;
    sample.bodyY = bodySprite->getPosition().y;
    if (frontSkiSprite) {
        sample.frontX = frontSkiSprite->getPosition().x;
        sample.frontY = frontSkiSprite->getPosition().y;
        sample.frontRotation = frontSkiSprite->getRotation();
    }
    if (rearWheelSprite) {
        sample.rearX = rearWheelSprite->getPosition().x;
        sample.rearY = rearWheelSprite->getPosition().y;
        sample.rearRotation = rearWheelSprite->getRotation();
    }
    sample.bodyRotation = bodySprite->getRotation();
    sample.riderFrame = isCrashed ? tVehicleGhostCoords::kNoRiderFrame : driverFrame;
    if (trackSprite) sample.trackRotation = trackSprite->getRotation();
    if (frontSuspensionSprite) sample.suspensionScale = frontSuspensionSprite->getScaleY();
    const Environment& race = getEnvironment();
    sample.raceTime = race.raceTime ? race.raceTime() : 0.0f;
    recordGhostSample(sample);
}

engine::Vec2 CharacterSnowmobile::getBearEjectionPoint() const {
    if (!chassisBody) return startPoint;
    const cpVect position = cpBodyGetPos(chassisBody);
    // More than 90 degrees over: throw the bear out sideways rather than into the ground.
    const cpVect offset = cpBodyGetRot(chassisBody).x < 0 ? cpv(-120, 0) : cpv(0, 100);
    return pointOf(cpvadd(position, offset));
}
