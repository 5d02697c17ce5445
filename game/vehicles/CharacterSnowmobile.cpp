// Building the snowmobile: bodies, shapes, joints, sprites and driver, and the crash.

#include "game/vehicles/CharacterSnowmobile.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/race/LevelDynamicObjects.h"

namespace {

constexpr cpFloat kChassisMass = 50;
constexpr cpFloat kWheelMass = 25;
// The wheels' moments are those of a far lighter wheel: it lets the motors spin them up quickly.
constexpr cpFloat kWheelMomentMass = 1.25;
constexpr cpFloat kChassisWidth = 240;
constexpr cpFloat kChassisHeight = 180;
// The chassis turns four times as sluggishly as a plain box of its size.
constexpr cpFloat kChassisMomentFactor = 4;

constexpr cpFloat kFrontSkiRadius = 30;
constexpr cpFloat kGuideRadius = 60;
constexpr cpFloat kTrackWheelRadius = 150;

// Distances from each spring's chassis anchor to its wheel's start point, as single floats.
constexpr float kFrontRestLength = 392.5876f;
constexpr float kGuideRestLength = 453.9824f;
constexpr float kTrackRestLength = 240.0f;

constexpr double kAngularVelocityLimitAtStart = 2.0;

const char* const kDriverFrameNames[CharacterSnowmobile::kDriverFrameCount] = {
    "rider_9.png", "rider_9.png", "rider_8.png", "rider_8.png", "rider_7.png",
    "rider_7.png", "rider_6.png", "rider_6.png", "rider_5.png", "rider_5.png",
    "rider_5.png", "rider_4.png", "rider_3.png", "rider_2.png", "rider_1.png"};

struct SmallWheel {
    float scale;
    engine::Vec2 position;
};
const SmallWheel kSmallWheels[CharacterSnowmobile::kSmallWheelCount] = {
    {0.65f, {200, 65}}, {0.35f, {25, 25}}, {0.65f, {110, 65}},
    {0.65f, {280, 74}}, {0.25f, {250, 80}}, {0.45f, {150, 26}}};

engine::Texture2D* batchTextureOf(engine::Node* parent) {
    if (auto* batch = dynamic_cast<engine::SpriteBatchNode*>(parent)) return batch->getTexture();
    if (auto* sprite = dynamic_cast<engine::Sprite*>(parent)) {
        if (engine::SpriteBatchNode* batch = sprite->getBatchNode()) return batch->getTexture();
    }
    return nullptr;
}

bool isInBatch(engine::Node* parent) {
    if (dynamic_cast<engine::SpriteBatchNode*>(parent)) return true;
    auto* sprite = dynamic_cast<engine::Sprite*>(parent);
    return sprite && sprite->getBatchNode();
}

}  // namespace

CharacterSnowmobile* CharacterSnowmobile::create() { return engine::createAutoreleased<CharacterSnowmobile>(); }

CharacterSnowmobile::~CharacterSnowmobile() {
    // The snowmobile's own joints go before any body they hold; the base frees the rest.
    freeConstraint(guideGroove);
    freeConstraint(guideSpring);
    freeConstraint(middleGroove);
    freeConstraint(middleSpring);
    freeConstraint(middleMotor);
    freeBodyAndShapes(guideWheelBody);
    freeBodyAndShapes(middleWheelBody);
    removeAllChildren();
}

bool CharacterSnowmobile::init() {
    if (!CharacterVehicle::init()) return false;
    guideWheelBody = nullptr;
    middleWheelBody = nullptr;
    topShape = nullptr;
    driverFrame = 0;
    driverTargetFrame = 0;
    driverStepToggle = 0;
    trackFrameToggle = false;
    return true;
}

void CharacterSnowmobile::setupVehicleAtStartPoint(const engine::Vec2& point) {
    CharacterVehicle::setupVehicleAtStartPoint(point);
    const engine::Color3B tint = resolveVehicleTint();
    for (engine::Sprite* sprite : {frontSkiSprite, bodySprite, frontSuspensionSprite, trackSprite, driverSprite}) {
        if (sprite) sprite->setColor(tint);
    }
}

engine::Sprite* CharacterSnowmobile::addVehicleSprite(const char* frameName, engine::Node* parent, int zOrder,
                                                      float vertexZ) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(frameName);
    engine::Sprite* sprite = frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
    if (!sprite) {
        if (!reportedMissingFrame) {
            engine::log("CharacterSnowmobile: no frame \"%s\" in the sprite-frame cache; the vehicle is drawn without it",
                        frameName);
            reportedMissingFrame = true;
        }
        sprite = engine::Sprite::create();
    }
    // A batch node draws only sprites of its own texture; anything else is kept under the vehicle.
    if (!parent) parent = this;
    if (isInBatch(parent) && (!sprite->getTexture() || sprite->getTexture() != batchTextureOf(parent))) parent = this;
    parent->addChild(sprite, zOrder);
    sprite->setVertexZ(vertexZ);
    return sprite;
}

cpBody* CharacterSnowmobile::addBody(cpFloat mass, cpFloat moment, cpVect position) {
    cpBody* body = cpBodyNew6(mass, moment);
    cpBodySetPos(body, position);
    cpBodySetUserData(body, this);
    return cpSpaceAddBody(space, body);
}

cpShape* CharacterSnowmobile::addCircle(cpBody* body, cpFloat radius, cpVect offset, cpFloat elasticity,
                                        cpFloat friction, cpCollisionType type, void* userData) {
    cpShape* shape = cpCircleShapeNew(body, radius, offset);
    cpShapeSetElasticity(shape, elasticity);
    cpShapeSetFriction(shape, friction);
    cpShapeSetCollisionType(shape, type);
    cpShapeSetGroup(shape, kVehicleGroup);
    cpShapeSetUserData(shape, userData);
    return cpSpaceAddShape(space, shape);
}

void CharacterSnowmobile::addConstraint(cpConstraint* constraint) { cpSpaceAddConstraint(space, constraint); }

float CharacterSnowmobile::markerScaleForRadius(float radius) const {
    return markerWidth > 0 ? radius / (markerWidth / 2) : 1.0f;
}

void CharacterSnowmobile::initPhysics() {
    space = resolveSpace();
    if (!space) {
        engine::log("CharacterSnowmobile: no physics space to build the vehicle in; it stays inactive");
        return;
    }
    motorMaxForce = static_cast<float>(kMotorMaxForce);
    driveDirection = 1.0f;
    const double x = startPoint.x;
    const double y = startPoint.y;
    engine::SpriteBatchNode* batch = resolveBatchNode();

    const float markerZ = spriteZ - 10;
    frontWheelSprite = addVehicleSprite("blank4x4.png", batch, static_cast<int>(markerZ), markerZ);
    rearWheelSprite = addVehicleSprite("blank4x4.png", batch, static_cast<int>(markerZ), markerZ);
    bodySprite = addVehicleSprite("fullVehicleBodyLong.png", batch, static_cast<int>(spriteZ), spriteZ);
    const float bodyWidth = bodySprite->getContentSize().width;
    bodySprite->setAnchorPoint(engine::Vec2(bodyWidth > 0 ? 0.5f - 10.0f / bodyWidth : 0.5f, 0.5f));
    bodySprite->setScale(3.0f);
    markerWidth = frontWheelSprite->getContentSize().width;
    frontWheelSprite->setScale(markerScaleForRadius(static_cast<float>(kFrontSkiRadius)));
    rearWheelSprite->setScale(markerScaleForRadius(static_cast<float>(kTrackWheelRadius)));

    const cpFloat chassisMoment = kChassisMomentFactor * cpMomentForBox(kChassisMass, kChassisWidth, kChassisHeight);
    chassisBody = addBody(kChassisMass, chassisMoment, cpv(x, y + 300));
    frontWheelBody = addBody(kWheelMass, cpMomentForCircle(kWheelMomentMass, 0, kFrontSkiRadius, cpvzero),
                             cpv(x + 420, y - 30));
    rearWheelBody = addBody(kWheelMass, cpMomentForCircle(kWheelMomentMass, 0, kTrackWheelRadius, cpvzero),
                            cpv(x - 360, y + 120));

    chassisShape = cpSpaceAddShape(space, cpBoxShapeNew(chassisBody, kChassisWidth, kChassisHeight));
    cpShapeSetCollisionType(chassisShape, kCollisionTypeChassis);
    cpShapeSetGroup(chassisShape, kVehicleGroup);
    frontWheelShape = addCircle(frontWheelBody, kFrontSkiRadius, cpvzero, 0.5, 0.2, kCollisionTypeFrontWheel,
                                frontWheelSprite);
    rearWheelShape = addCircle(rearWheelBody, kTrackWheelRadius, cpvzero, 0.5, 1.0, kCollisionTypeRearWheel,
                               rearWheelSprite);
    // The top circle stands for the rider's head and back: touching the track with it is a crash.
    topShape = addCircle(chassisBody, 240, cpv(0, 260), 0, 0.5, kCollisionTypeTop, nullptr);
    addCircle(chassisBody, 60, cpv(0, 60), 0, 0.5, kCollisionTypeChassis, nullptr);
    addCircle(chassisBody, 90, cpv(90, 0), 0, 0, kCollisionTypeChassis, nullptr);
    addCircle(chassisBody, 90, cpv(-90, 0), 0, 0, kCollisionTypeChassis, nullptr);
    addCircle(chassisBody, 90, cpv(360, 0), 0, 0, kCollisionTypeChassis, nullptr);
    addCircle(chassisBody, 90, cpv(-360, -100), 0, 0, kCollisionTypeChassis, nullptr);

    frontGroove = cpGrooveJointNew(chassisBody, frontWheelBody, cpv(375, 30), cpv(420, -330), cpvzero);
    frontSpring = cpDampedSpringNew(chassisBody, frontWheelBody, cpv(375, 60), cpvzero, kFrontRestLength, 7500, 800);
    frontRestLength = kFrontRestLength;

    guideWheelSprite = addVehicleSprite("blank4x4.png", batch, static_cast<int>(markerZ), markerZ);
    guideWheelSprite->setScale(markerScaleForRadius(static_cast<float>(kGuideRadius)));
    guideWheelBody = addBody(kWheelMass, cpMomentForCircle(kWheelMomentMass, 0, kGuideRadius, cpvzero),
                             cpv(x + 600, y - 90));
    addCircle(guideWheelBody, kGuideRadius, cpvzero, 0.5, 0, kCollisionTypeFrontWheel, guideWheelSprite);
    guideGroove = cpGrooveJointNew(chassisBody, guideWheelBody, cpv(660, 30), cpv(600, -390), cpvzero);
    guideSpring = cpDampedSpringNew(chassisBody, guideWheelBody, cpv(660, 60), cpvzero, kGuideRestLength, 1000, 100);
    addConstraint(guideGroove);
    addConstraint(guideSpring);

    const float skiZ = spriteZ + 5;
    frontSkiSprite = addVehicleSprite("frontSki.png", batch, static_cast<int>(skiZ), skiZ);
    frontSkiSprite->setScaleX(2.1f);
    frontSkiSprite->setScaleY(3.0f);
    frontSkiSprite->setAnchorPoint(engine::Vec2(0.416309f, 0.25f));

    middleWheelSprite = addVehicleSprite("blank4x4.png", batch, static_cast<int>(markerZ), markerZ);
    middleWheelSprite->setScale(markerScaleForRadius(static_cast<float>(kTrackWheelRadius)));
    middleWheelBody = addBody(kWheelMass, cpMomentForCircle(kWheelMomentMass, 0, kTrackWheelRadius, cpvzero),
                              cpv(x, y + 120));
    addCircle(middleWheelBody, kTrackWheelRadius, cpvzero, 0.5, 2.0, kCollisionTypeRearWheel, middleWheelSprite);
    middleGroove = cpGrooveJointNew(chassisBody, middleWheelBody, cpv(0, 30), cpv(0, -180), cpvzero);
    middleSpring = cpDampedSpringNew(chassisBody, middleWheelBody, cpv(0, 60), cpvzero, kTrackRestLength, 7500, 800);
    middleMotor = cpSimpleMotorNew(chassisBody, middleWheelBody, 0);
    addConstraint(middleGroove);
    addConstraint(middleSpring);
    addConstraint(middleMotor);
    cpSimpleMotorSetRate(middleMotor, 0);
    cpConstraintSetMaxForce(middleMotor, motorMaxForce);

    rearGroove = cpGrooveJointNew(chassisBody, rearWheelBody, cpv(-360, 30), cpv(-360, -180), cpvzero);
    rearSpring = cpDampedSpringNew(chassisBody, rearWheelBody, cpv(-360, 60), cpvzero, kTrackRestLength, 5500, 100);
    rearRestLength = kTrackRestLength;
    frontMotor = cpSimpleMotorNew(chassisBody, frontWheelBody, 0);
    rearMotor = cpSimpleMotorNew(chassisBody, rearWheelBody, 0);
    for (cpConstraint* constraint : {frontGroove, frontSpring, rearGroove, rearSpring, frontMotor, rearMotor}) {
        addConstraint(constraint);
    }
    for (cpConstraint* motor : {frontMotor, rearMotor}) {
        cpSimpleMotorSetRate(motor, 0);
        cpConstraintSetMaxForce(motor, motorMaxForce);
    }

    // Markers start where their wheels are; the ghost recorder samples them from the first frame.
    frontWheelSprite->setPosition(engine::Vec2(static_cast<float>(x + 420), static_cast<float>(y - 30)));
    guideWheelSprite->setPosition(engine::Vec2(static_cast<float>(x + 600), static_cast<float>(y - 90)));

    setupWheelParticleEmitters();
    setupVehicleExplosionEmitters();
    initCollisionDetection();

    cpBodySetAngVelLimit(chassisBody, kAngularVelocityLimitAtStart);

    createDynamicSuspension();
    createDynamicDriver();
}

void CharacterSnowmobile::createDynamicSuspension() {
    if (!bodySprite) return;
    const float suspensionZ = spriteZ + 2;
    frontSuspensionSprite = addVehicleSprite("frontSuspension.png", bodySprite, 2, suspensionZ);
    frontSuspensionSprite->setScaleY(0.48f);
    frontSuspensionSprite->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    frontSuspensionSprite->setPosition(engine::Vec2(280, 90));
    frontSuspensionSprite->setRotation(5);

    const float trackZ = spriteZ - 5;
    trackSprite = addVehicleSprite("snowmobileTrack1.png", bodySprite, -5, trackZ);
    trackSprite->setScaleX(0.8f);
    trackSprite->setScaleY(1.0f);
    trackSprite->setAnchorPoint(engine::Vec2(0.9f, 0.5f));
    trackSprite->setPosition(engine::Vec2(220, -10));
    trackSprite->setRotation(-5);

    const engine::Color3B tint = resolveVehicleTint();
    for (int i = 0; i < kSmallWheelCount; ++i) {
        engine::Sprite* wheel = addVehicleSprite("smallWheel.png", trackSprite, 2, trackZ + 2);
        wheel->setScale(kSmallWheels[i].scale);
        wheel->setPosition(kSmallWheels[i].position);
        wheel->setColor(tint);
        smallWheelSprites[i] = wheel;
    }
}

void CharacterSnowmobile::createDynamicDriver() {
    engine::Array* frames = engine::Array::createWithCapacity(kDriverFrameCount);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* name : kDriverFrameNames) {
        if (engine::SpriteFrame* frame = cache->findSpriteFrame(name)) frames->addObject(frame);
    }
    if (frames->count() != static_cast<size_t>(kDriverFrameCount)) {
        engine::log("CharacterSnowmobile: the driver frames \"rider_1.png\" to \"rider_9.png\" are incomplete; the "
                    "driver is not animated");
        frames->removeAllObjects();
    }
    driverFrames = frames;
    driverFrameCount = kDriverFrameCount;
    // The computer racers show the same frames, so they are shared through the holder.
    if (LevelDynamicObjects* holder = getDynamicObjectsHolder()) {
        if (engine::Dictionary* arrays = holder->getSpriteFrameArrays()) arrays->setObject(frames, kDriverFramesKey);
    }

    // The bear ragdoll is made here once it exists: setupRagoll(spriteZ + 25, 3.0, vehicle tint,
    // kVehicleGroup), added as a child of the snowmobile, asleep until the crash.

    if (!bodySprite) return;
    driverSprite = addVehicleSprite(kDriverFrameNames[0], bodySprite, 1, spriteZ + 10);
    driverSprite->setScale(1.0f);
    driverSprite->setAnchorPoint(engine::Vec2(0, 0));
    driverSprite->setPosition(engine::Vec2(20, 14));
    driverSprite->setRotation(10);
}

engine::Array* CharacterSnowmobile::getDriverFrames() const {
    if (LevelDynamicObjects* holder = const_cast<CharacterSnowmobile*>(this)->getDynamicObjectsHolder()) {
        if (engine::Dictionary* arrays = holder->getSpriteFrameArrays()) {
            if (engine::Array* frames = arrays->arrayForKey(kDriverFramesKey)) return frames;
        }
    }
    return driverFrames.get();
}

void CharacterSnowmobile::removeTopShapeAfterStep(cpSpace*, void*, void* data) {
    static_cast<CharacterSnowmobile*>(data)->removeTopShape();
}

void CharacterSnowmobile::removeTopShape() {
    if (!topShape || !space) return;
    cpSpaceRemoveShape(space, topShape);
    cpShapeFree(topShape);
    topShape = nullptr;
}

void CharacterSnowmobile::explodeVehicle() {
    CharacterVehicle::explodeVehicle();
    if (topShape && space) {
        // Nothing may leave the space inside a step; the per-frame step runs outside one.
        if (cpSpaceIsLocked(space)) {
            cpSpaceAddPostStepCallback(space, removeTopShapeAfterStep, topShape, this);
        } else {
            removeTopShape();
        }
    }
    if (driverSprite) driverSprite->setVisible(false);
    // The bear is thrown off here once the ragdoll exists: CharacterRagdoll::ejectBear(
    // getBearEjectionPoint(), chassisBody) gives it the chassis velocity and angle.
}
