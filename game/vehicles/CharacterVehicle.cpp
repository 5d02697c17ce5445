#include "game/vehicles/CharacterVehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/menus/SelectLevelScene.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/track/CharacterShadow.h"
#include "game/vehicles/CharacterAudio.h"
#include "game/vehicles/WheelParticleEmitter.h"

namespace {

// The engine speed follows its target in steps of this size, unless it is already within the
// snapping distance.
constexpr float kEngineSpeedStep = 2.0f;
constexpr float kEngineSpeedSnap = 15.0f;
constexpr float kEngineSpeedPerWheelSpeed = 5.0f;
// A throttle below this magnitude does not count as accelerating.
constexpr float kAcceleratingThrottle = 7.0f;
constexpr float kThrottlePerGas = 90.0f;
// Radians per second of the chassis's spin limit, times the rotation multiplier.
constexpr double kSpinLimitPerMultiplier = 2.0;
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
constexpr float kSpriteZ = -10.0f;
constexpr float kBlackRacerZ = -25.0f;
constexpr float kRedRacerZ = -40.0f;

constexpr unsigned kWheelSprayParticles = 150;
// Above the track bands and the vehicle sprites in the level container.
constexpr int kWheelSprayZOrder = 2500;
// In front of the vehicle sprites, so the snow is not hidden by the track it comes off.
constexpr float kWheelSprayDepthAboveSprites = 30.0f;
// The shadow is drawn this far below the vehicle's sprites in z-order.
constexpr float kShadowBelowSprites = 50.0f;
// The spray leaves from the bottom of the rear track wheel.
constexpr double kRearTrackWheelRadius = 150.0;
constexpr double kWheelSprayMinWheelspin = 50.0;
constexpr double kWheelSprayMaxRate = 50.0;
// A track turning slower than this (rad/s) throws no snow, whatever the vehicle does.
constexpr double kWheelSprayMinAngularVelocity = 5.0;
constexpr double kWheelSprayForwardAngle = 160.0;
constexpr double kWheelSprayBackwardAngle = 20.0;
// Areas 0 to 2 are the ones whose level scripts colour the track top.
constexpr unsigned kAreasWithTrackColours = 3;

void freeShapeOfBody(cpBody*, cpShape* shape, void*) { cpShapeFree(shape); }

}  // namespace

// Here, where the classes of the shadow, the spray and the sounds are complete.
CharacterVehicle::CharacterVehicle() = default;

CharacterVehicle::~CharacterVehicle() {
    // The space is freed before its vehicles (the race scene owns it), so nothing here touches it.
    freeConstraint(frontGroove);
    freeConstraint(rearGroove);
    freeConstraint(frontSpring);
    freeConstraint(rearSpring);
    freeConstraint(frontMotor);
    freeConstraint(rearMotor);
    freeBodyAndShapes(frontWheelBody);
    freeBodyAndShapes(rearWheelBody);
    freeBodyAndShapes(chassisBody);
    // The members then give back the vehicle's hold on its shadow, spray and sounds; the shadow and the
    // spray stay with the nodes that draw them until the rest of the scene goes.
    // The recorder buffer is freed here once the ghost recorder exists.
}

bool CharacterVehicle::init() {
    if (!Character::init()) return false;
    topImpactCount = 0;
    topImpactCooldown = 0;
    isCrashed = false;
    frontWheelOnGround = true;
    rearWheelOnGround = true;
    framesSinceFrontContact = 0;
    framesSinceRearContact = 0;
    isBraking = false;
    isAccelerating = false;
    throttle = 0;
    engineSpeed = 0;
    leanValue = 0;
    rotationMultiplier = 0;
    referenceAngle = 0;
    groundDirection = cpvzero;
    audio = CharacterAudio::create();
    schedule(&CharacterVehicle::updateVehicleSoundsWithDeltaTime, 0.1f);
    return true;
}

void CharacterVehicle::setEnvironment(const Environment& value) {
    environment = value;
    setDynamicObjectsHolder(value.dynamicObjects);
    if (audio) audio->setGameAudio(value.gameAudio);
}

void CharacterVehicle::setControls(const Controls& controls) { drivingControls = controls; }

void CharacterVehicle::freeConstraint(cpConstraint*& constraint) {
    if (constraint) cpConstraintFree(constraint);
    constraint = nullptr;
}

void CharacterVehicle::freeBodyAndShapes(cpBody*& body) {
    if (!body) return;
    cpBodyEachShape(body, freeShapeOfBody, nullptr);
    cpBodyFree(body);
    body = nullptr;
}

void CharacterVehicle::setupVehicleAtStartPoint(const engine::Vec2& point) {
    startPoint = point;
    spriteZ = kSpriteZ;
    blackRacerZ = kBlackRacerZ;
    redRacerZ = kRedRacerZ;
    initPhysics();
    initCharacterShadow();
    initComputerVehicles();
    initVehicleGhostCoordRecorder();
    startVehicleEngineSound();
    // Without a space nothing was built: the per-frame work would have no bodies to read.
    isActive = chassisBody != nullptr;
}

void CharacterVehicle::updateCharacterGraphics() {
    if (!isActive) return;
    Character::updateCharacterGraphics();
    topImpactCooldown = std::max(topImpactCooldown - 1, 0);

    // The handlers reset these counters during the frame's sub-steps while a wheel touches.
    framesSinceFrontContact += 1;
    frontWheelOnGround = framesSinceFrontContact <= kContactMemoryFrames;
    framesSinceRearContact += 1;
    rearWheelOnGround = framesSinceRearContact <= kContactMemoryFrames;

    if (!isCrashed && topImpactCount > 1) explodeVehicle();

    updateWheelParticleEmitters();

    if (frontWheelBody && rearWheelBody) {
        const float target =
            engineSpeedTarget(throttle, cpBodyGetAngVel(frontWheelBody), cpBodyGetAngVel(rearWheelBody));
        engineSpeed = nextEngineSpeed(engineSpeed, target);
    }

    updateVehicleControls();
    updateGhostRiderData();
    updateDynamicSuspensionSprites();
    updateVehicleRotation();
    if (shadow) shadow->updateShadowPosition({focusPosition.x, focusPosition.y, spriteZ});
}

float CharacterVehicle::engineSpeedTarget(float throttleValue, double frontAngularVelocity,
                                          double rearAngularVelocity) {
    if (throttleValue == 0) return 0;
    const double fastest = std::max(std::fabs(frontAngularVelocity), std::fabs(rearAngularVelocity));
    return static_cast<float>(kEngineSpeedPerWheelSpeed * fastest);
}

float CharacterVehicle::nextEngineSpeed(float current, float target) {
    if (std::fabs(target - current) < kEngineSpeedSnap || current < 0) return target;
    return target > current ? current + kEngineSpeedStep : current - kEngineSpeedStep;
}

void CharacterVehicle::updateVehicleSpeed(float gas) {
    throttle = gas * kThrottlePerGas;
    isAccelerating = std::fabs(gas * kThrottlePerGas) >= kAcceleratingThrottle;
    updateVehicleMotorState();
}

void CharacterVehicle::updateVehicleBreakPedalWithStatus(bool braking) {
    isBraking = braking;
    updateVehicleMotorState();
}

int64_t CharacterVehicle::clockwiseDegrees(double angle) {
    const double degrees = std::floor(-(angle * kDegreesPerRadian));
    // Only whole turns are lost by folding an absurd angle into range; the rules below work on the
    // angle modulo 360 and its sign.
    constexpr double kLimit = 1e15;
    if (!(std::fabs(degrees) < kLimit)) return 0;
    return static_cast<int64_t>(degrees);
}

int64_t CharacterVehicle::referenceAngleFor(int64_t degrees) {
    // The whole turns the vehicle has made so far (truncated towards zero), so the airborne rule
    // measures how far it is over relative to the last upright orientation it had on the ground.
    return 360 * (degrees / 360);
}

int CharacterVehicle::airborneRotationMultiplier(int64_t degrees, int64_t reference) {
    int64_t c = (degrees - reference) % 360;
    if (degrees < 0) c = -c;
    const bool farOver = (c >= 81 && c <= 299) || (c >= -219 && c <= -151);
    return farOver ? 10 : 1;
}

void CharacterVehicle::updateVehicleRotation() {
    if (!chassisBody) return;
    const int64_t degrees = clockwiseDegrees(cpBodyGetAngle(chassisBody));
    if (frontWheelOnGround || rearWheelOnGround) {
        rotationMultiplier = 1;
        referenceAngle = referenceAngleFor(degrees);
    } else {
        rotationMultiplier = airborneRotationMultiplier(degrees, referenceAngle);
    }
    cpBodySetAngVelLimit(chassisBody, kSpinLimitPerMultiplier * rotationMultiplier);
}

void CharacterVehicle::registerTopImpact(double speed) {
    if (speed > kTopImpactSoundSpeed) playCrashSound();
    if (topImpactCooldown != 0) return;
    if (speed > kTopImpactMinSpeed) topImpactCount += kTopImpactWeight;
    topImpactCooldown = kTopImpactCooldownFrames;
}

void CharacterVehicle::noteRearWheelContact(const cpVect* direction) {
    framesSinceRearContact = 0;
    if (direction) groundDirection = *direction;
}

void CharacterVehicle::explodeVehicle() {
    // In a race the HUD learns of the crash here, and lets go of the pedals this frame still reads.
    if (environment.onCrash) environment.onCrash();
    isCrashed = true;
}

void CharacterVehicle::playCrashSound() {
    if (audio) audio->playCrashSound(isCrashed, chassisBody ? cpBodyGetVel(chassisBody) : cpvzero);
}

void CharacterVehicle::startVehicleEngineSound() {
    if (audio) audio->startVehicleEngineSound();
}

void CharacterVehicle::stopVehicleEngineSound() {
    if (audio) audio->stopVehicleEngineSound();
}

void CharacterVehicle::updateAudioGain() {
    if (audio) audio->updateAudioGain();
}

void CharacterVehicle::updateVehicleSoundsWithDeltaTime(float) {
    if (audio) audio->updateVehicleSoundsWithEngineRPM(engineSpeed, rearWheelOnGround);
}

void CharacterVehicle::initCharacterShadow() {
    // Without a level there is no ground to cast the shadow on.
    engine::Node* level = environment.levelLayer;
    if (shadow || !level) return;
    CharacterShadow* band = CharacterShadow::createWithLevelVertices(environment.levelVertices);
    if (!band) return;
    shadow = band;
    level->addChild(shadow.get(), static_cast<int>(spriteZ - kShadowBelowSprites));
    shadow->updateShadowPosition({focusPosition.x, focusPosition.y, std::trunc(spriteZ)});
}

void CharacterVehicle::initVehicleGhostCoordRecorder() {
    // The 9500-sample ghost buffer is allocated here once ghost recording exists.
}

void CharacterVehicle::startTheGhostRecorder() {
    // Ghost recording starts here once it exists.
}

void CharacterVehicle::getReadyToStopGhostRecorder() {
    // The 5 s delayed save of the recorded run is scheduled here once ghost recording exists.
}

void CharacterVehicle::saveVehicleCoordsToComputerRacer() {
    // The recorded run is offered to the computer racers' race data files here once ghost
    // recording exists.
}

void CharacterVehicle::initComputerVehicles() {
    // The black and red computer racers are created here once they exist.
}

void CharacterVehicle::startTheComputerVehicles() {
    // The computer racers start replaying here once they exist.
}

void CharacterVehicle::updateComputerVehicles(float) {
    // The computer racers' updateCharacterGraphics (black first) run here once they exist.
}

void CharacterVehicle::setupWheelParticleEmitters() {
    // One emitter for the whole race: only its rate, angle and position change.
    if (wheelEmitter) return;
    WheelParticleEmitter* emitter = WheelParticleEmitter::createWithTotalParticles(kWheelSprayParticles);
    if (!emitter) {
        engine::log("CharacterVehicle: the snow spray could not be made; the vehicle runs without it");
        return;
    }
    wheelEmitter = emitter;
    wheelEmitter->setEmissionRate(0);
    wheelEmitter->setVertexZ(spriteZ + kWheelSprayDepthAboveSprites);
    wheelEmitter->resetSystem();
    if (rearWheelSprite) wheelEmitter->setPosition(rearWheelSprite->getPosition());

    engine::Node* parent = environment.levelLayer ? environment.levelLayer : this;
    parent->addChild(wheelEmitter.get(), kWheelSprayZOrder);

    engine::Color4F color;
    if (wheelSprayColorForArea(SelectLevelScene::getTerrainNumber(), environment.raceTrackTopColor, color)) {
        wheelEmitter->setStartColor(color);
        wheelEmitter->setEndColor(color);
    }
}

void CharacterVehicle::updateWheelParticleEmitters() {
    if (!wheelEmitter || !chassisBody || !rearWheelBody) return;
    const double speed = cpvlength(cpBodyGetVel(chassisBody));
    const double angularVelocity = cpBodyGetAngVel(rearWheelBody);

    // A non-finite value would stay in every particle born from it: keep the last good one.
    if (rearWheelSprite) {
        const engine::Vec2 marker = rearWheelSprite->getPosition();
        const engine::Vec2 bottom(marker.x, static_cast<float>(marker.y - kRearTrackWheelRadius));
        if (std::isfinite(bottom.x) && std::isfinite(bottom.y)) wheelEmitter->setPosition(bottom);
    }
    const float angle = wheelSprayAngle(groundDirection, driveDirection);
    if (std::isfinite(angle)) wheelEmitter->setAngle(angle);
    wheelEmitter->setEmissionRate(
        wheelSprayEmissionRate(wheelspinOf(speed, angularVelocity), rearWheelOnGround, angularVelocity));
}

void CharacterVehicle::stopComputerWheelParticleEmitters() {
    // The computer racers replay recorded poses and carry no emitter of their own, so there is no
    // spray of theirs to stop; the player's spray stops by itself when the track stops spinning.
}

double CharacterVehicle::wheelspinOf(double chassisSpeed, double rearAngularVelocity) {
    return std::fabs(chassisSpeed - std::fabs(kRearTrackWheelRadius * rearAngularVelocity));
}

float CharacterVehicle::wheelSprayEmissionRate(double wheelspin, bool onGround, double rearAngularVelocity) {
    // Written so that a NaN wheelspin or angular velocity emits nothing.
    if (!onGround || !(wheelspin > kWheelSprayMinWheelspin) ||
        !(std::fabs(rearAngularVelocity) > kWheelSprayMinAngularVelocity)) {
        return 0;
    }
    return static_cast<float>(std::min(wheelspin, kWheelSprayMaxRate));
}

float CharacterVehicle::wheelSprayAngle(cpVect direction, float drive) {
    // atan2(0, 0) is 0: before the rear wheel has touched anything the spray leaves at 160 degrees.
    const double base = std::atan2(direction.y, direction.x) * kDegreesPerRadian;
    return static_cast<float>(base + (drive == 1.0f ? kWheelSprayForwardAngle : kWheelSprayBackwardAngle));
}

bool CharacterVehicle::wheelSprayColorForArea(unsigned terrain, engine::Color4B trackTopColor, engine::Color4F& color) {
    if (terrain >= kAreasWithTrackColours) return false;
    // A track-top colour the script never set has alpha 0: the snow is white then.
    const engine::Color4B chosen = trackTopColor.a != 0 ? trackTopColor : engine::Color4B(255, 255, 255, 255);
    color = engine::Color4F(chosen);
    return true;
}
