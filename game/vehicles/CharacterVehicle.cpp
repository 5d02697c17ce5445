#include "game/vehicles/CharacterVehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/level/LevelVertices.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/selection/RaceSelection.h"
#include "game/track/CharacterShadow.h"
#include "game/vehicles/CharacterAudio.h"
#include "game/vehicles/CharacterComputerVehicle.h"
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
    // The members then give back the vehicle's hold on its shadow, spray, sounds, racers and the
    // recorder's buffer; the shadow and the spray stay with the nodes that draw them until the rest
    // of the scene goes.
}

int CharacterVehicle::saveAlternator = 0;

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

std::string CharacterVehicle::raceDataFileName(unsigned slot, unsigned terrain, unsigned level) {
    return CorvaneGameUtility::stringWithFormat("computer_%u_%u_%u", slot, terrain, level);
}

void CharacterVehicle::initVehicleGhostCoordRecorder() {
    ghostSamples.assign(ghostCapacity, tVehicleGhostCoords());
    ghostSampleCount = 0;
    ghostBufferAllocated = true;
}

void CharacterVehicle::startTheGhostRecorder() { isRecording = true; }

void CharacterVehicle::recordGhostSample(const tVehicleGhostCoords& sample) {
    if (!isRecording || isGhostSaved || !ghostBufferAllocated || ghostSamples.empty()) return;
    ghostSamples[std::min<size_t>(ghostSampleCount, ghostSamples.size() - 1)] = sample;
    if (ghostSampleCount < ghostSamples.size()) ghostSampleCount += 1;
}

void CharacterVehicle::getReadyToStopGhostRecorder() {
    if (isGhostSaveScheduled) return;
    isGhostSaveScheduled = true;
    scheduleOnce(&CharacterVehicle::saveGhostAfterFinish, kGhostSaveDelay);
}

void CharacterVehicle::saveGhostAfterFinish(float) { saveVehicleCoordsToComputerRacer(); }

void CharacterVehicle::saveVehicleCoordsToComputerRacer() {
    if (isGhostSaved || !ghostBufferAllocated) return;
    isGhostSaved = true;
    saveAlternator = saveAlternator == 0 ? 1 : 0;
    if (!environment.playerRaceDuration || ghostSampleCount == 0) return;
    const float time = environment.playerRaceDuration();
    // A racer without a run counts as the time no finished run reaches.
    const auto storedTime = [](const CharacterComputerVehicle* racer) {
        return racer ? racer->getRecordedFinishTime() : CharacterComputerVehicle::kNoRecordingTime;
    };
    const float blackTime = storedTime(blackRacer.get());
    const float redTime = storedTime(redRacer.get());
    // Written so that a NaN time beats nothing.
    int slot = -1;
    if (saveAlternator == 0) {
        if (time < blackTime) {
            slot = 0;
        } else if (time < redTime) {
            slot = 1;
        }
    } else {
        if (time < redTime) {
            slot = 1;
        } else if (time < blackTime) {
            slot = 0;
        }
    }
    if (slot < 0) return;
    const std::string name = raceDataFileName(static_cast<unsigned>(slot), RaceSelection::getTerrainNumber(),
                                              RaceSelection::getLevelNumber());
    if (!CorvaneGameUtility::writeVehicleRaceDataToFile(name, ghostSamples.data(), ghostSampleCount)) {
        engine::log("CharacterVehicle: the run could not be saved as \"%s\"; the stored one stays", name.c_str());
    }
}

CharacterComputerVehicle* CharacterVehicle::makeComputerVehicle(unsigned slot, const char* name, float depth,
                                                                engine::Color4B colour) {
    CharacterComputerVehicle* racer = CharacterComputerVehicle::create();
    if (!racer) return nullptr;
    const engine::Vec2 start = environment.levelVertices ? environment.levelVertices->vehicleStartPoint : startPoint;
    const engine::Vec2 anchor = bodySprite ? bodySprite->getAnchorPoint() : engine::Vec2(0.5f, 0.5f);
    racer->setEnvironment(environment);
    racer->setVehicleProperties(slot, name, engine::Vec3(start.x, start.y, depth), colour, colour, 1.0f, anchor);
    if (environment.keepCharacter) environment.keepCharacter(racer, name);
    racer->playRecordingnumber("computer", slot);
    return racer;
}

void CharacterVehicle::initComputerVehicles() {
    // Without a level there is no track to replay a run on.
    if (blackRacer || !environment.levelVertices) return;
    blackRacer = makeComputerVehicle(0, CharacterComputerVehicle::kBlackRacerName, blackRacerZ,
                                     engine::Color4B(55, 55, 55, 255));
    redRacer =
        makeComputerVehicle(1, CharacterComputerVehicle::kRedRacerName, redRacerZ, engine::Color4B(255, 0, 0, 255));
}

void CharacterVehicle::startTheComputerVehicles() {
    for (CharacterComputerVehicle* racer : {blackRacer.get(), redRacer.get()}) {
        if (racer) racer->setIsVehicleRunning(true);
    }
}

void CharacterVehicle::updateComputerVehicles(float) {
    for (CharacterComputerVehicle* racer : {blackRacer.get(), redRacer.get()}) {
        if (racer) racer->updateCharacterGraphics();
    }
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
    if (wheelSprayColorForArea(RaceSelection::getTerrainNumber(), environment.raceTrackTopColor, color)) {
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
