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
#include "game/vehicles/CharacterRagdoll.h"
#include "game/vehicles/CharacterSprites.h"
#include "game/vehicles/DynamicObjectsHolder.h"

namespace {

using snowmobile::Contact;
using snowmobile::Wheel;

// In radians per second, the unit Chipmunk uses for angular velocity. initPhysics sets it as the
// chassis limit once everything is built.
constexpr double kAngularVelocityLimitAtStart = 2.0;
// The bear is drawn just in front of the vehicle, at the size of the seated rider.
constexpr float kBearDepthAboveVehicle = 25;
// setupRagoll multiplies this by its own 0.8, so the limb sprites end at a scale of 3 x 0.8 = 2.4.
constexpr float kBearScale = 3.0f;

// One entry per animation step, not per image: fifteen steps share nine images, and a repeated
// name holds its image for longer. Entry 0 is also the frame the driver sprite is made with. A
// list shorter than kDriverFrameCount would leave null names at the end, so change both together.
const char* const kDriverFrameNames[CharacterSnowmobile::kDriverFrameCount] = {
    "rider_9.png", "rider_9.png", "rider_8.png", "rider_8.png", "rider_7.png",
    "rider_7.png", "rider_6.png", "rider_6.png", "rider_5.png", "rider_5.png",
    "rider_5.png", "rider_4.png", "rider_3.png", "rider_2.png", "rider_1.png"};

// Shapes and joints reach the space in the order they always have: its solver visits them so, and a
// race replays bit for bit only while that order stays. The ski and the rear track are circled
// before the chassis circles, the guide and the middle wheel after them.
constexpr Wheel kWheelsCircledFirst[] = {Wheel::Ski, Wheel::Rear};
// Together the two lists must name each wheel exactly once. A wheel left out would still get a
// body and joints but no circle, and would fall through the ground.
constexpr Wheel kWheelsCircledLast[] = {Wheel::Guide, Wheel::Middle};

// Groove guides a wheel along a line on the chassis, Spring carries the chassis on it, Motor turns
// it.
enum class Joint { Groove, Spring, Motor };
struct JointStep {
    Joint joint;
    Wheel wheel;
};
// Eleven steps: a groove and a spring for each of the four wheels, and a motor for three of them.
// The guide wheel must not get a Motor step, because its row in initPhysics has a null motor
// pointer and the Motor case dereferences it unchecked.
constexpr JointStep kJointOrder[] = {
    {Joint::Groove, Wheel::Guide},  {Joint::Spring, Wheel::Guide}, {Joint::Groove, Wheel::Middle},
    {Joint::Spring, Wheel::Middle}, {Joint::Motor, Wheel::Middle}, {Joint::Groove, Wheel::Ski},
    {Joint::Spring, Wheel::Ski},    {Joint::Groove, Wheel::Rear},  {Joint::Spring, Wheel::Rear},
    {Joint::Motor, Wheel::Ski},     {Joint::Motor, Wheel::Rear},
};

cpVect vectOf(snowmobile::Point point) { return cpv(point.x, point.y); }

engine::Vec2 pointOf(snowmobile::Point point) {
    return engine::Vec2(static_cast<float>(point.x), static_cast<float>(point.y));
}

// Turns the geometry table's contact kind into the collision type the space's handlers are
// registered by. Chassis leaves the switch and shares the final return, so a value outside the
// enum also counts as chassis.
cpCollisionType collisionTypeOf(Contact contact) {
    switch (contact) {
        case Contact::Top: return CharacterVehicle::kCollisionTypeTop;
        case Contact::FrontWheel: return CharacterVehicle::kCollisionTypeFrontWheel;
        case Contact::RearWheel: return CharacterVehicle::kCollisionTypeRearWheel;
        case Contact::Chassis: break;
    }
    return CharacterVehicle::kCollisionTypeChassis;
}

}  // namespace

CharacterSnowmobile* CharacterSnowmobile::create() { return engine::createAutoreleased<CharacterSnowmobile>(); }

// Runs before the base destructor, so the chassis body these joints are attached to still exists
// while they are freed.
CharacterSnowmobile::~CharacterSnowmobile() {
    // The snowmobile's own joints go before any body they hold; the base frees the rest.
    freeConstraint(guideGroove);
    freeConstraint(guideSpring);
    freeConstraint(middleGroove);
    freeConstraint(middleSpring);
    freeConstraint(middleMotor);
    // No member holds the circles of the guide and middle wheels, so they can only be reached
    // through their bodies.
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

// The tint follows the base setup because it needs the sprites to exist; they are null when there
// was no space to build in. The small wheels and the bear are not in this list, as they take the
// tint when they are made.
void CharacterSnowmobile::setupVehicleAtStartPoint(const engine::Vec2& point) {
    CharacterVehicle::setupVehicleAtStartPoint(point);
    const engine::Color3B tint = getEnvironment().vehicleTint;
    for (engine::Sprite* sprite : {frontSkiSprite, bodySprite, frontSuspensionSprite, trackSprite, driverSprite}) {
        if (sprite) sprite->setColor(tint);
    }
}

// `zOrder` sorts the sprite among its siblings, so nested parts pass small relative numbers, while
// `vertexZ` is an absolute depth counted from spriteZ. The front suspension, for example, passes 2
// and spriteZ + 2. Callers use the result without a null check.
engine::Sprite* CharacterSnowmobile::addVehicleSprite(const char* frameName, engine::Node* parent, int zOrder,
                                                      float vertexZ) {
    engine::Sprite* sprite = characterSpriteOfFrame(frameName, "CharacterSnowmobile", "vehicle", reportedMissingFrame);
    spriteParentFor(parent, sprite, this)->addChild(sprite, zOrder);
    sprite->setVertexZ(vertexZ);
    return sprite;
}

// `position` is in world coordinates. The user data leads from a body met in a collision back to
// its vehicle.
cpBody* CharacterSnowmobile::addBody(cpFloat mass, cpFloat moment, cpVect position) {
    cpBody* body = cpBodyNew6(mass, moment);
    cpBodySetPos(body, position);
    cpBodySetUserData(body, this);
    return cpSpaceAddBody(space, body);
}

// `offset` is in the body's own coordinates, so the circle moves and turns with the body.
cpShape* CharacterSnowmobile::addCircle(cpBody* body, cpFloat radius, cpVect offset, cpFloat elasticity,
                                        cpFloat friction, cpCollisionType type, void* userData) {
    cpShape* shape = cpCircleShapeNew(body, radius, offset);
    cpShapeSetElasticity(shape, elasticity);
    cpShapeSetFriction(shape, friction);
    cpShapeSetCollisionType(shape, type);
    // Chipmunk skips pairs of shapes in the same non-zero group. This lets the wheels overlap the
    // chassis without being pushed apart.
    cpShapeSetGroup(shape, kVehicleGroup);
    // A wheel circle carries its marker sprite here; the chassis circles carry null, so readers
    // must check.
    cpShapeSetUserData(shape, userData);
    return cpSpaceAddShape(space, shape);
}

void CharacterSnowmobile::addConstraint(cpConstraint* constraint) { cpSpaceAddConstraint(space, constraint); }

float CharacterSnowmobile::markerScaleForRadius(float radius) const {
    // The marker's half width is scaled to the wheel radius: a marker 4 wide and a radius of 20
    // give 20 / 2 = 10. Before markerWidth is known, or for an image without width, the scale
    // stays 1.
    return markerWidth > 0 ? radius / (markerWidth / 2) : 1.0f;
}

// Builds in a fixed order: sprites, bodies, shapes, joints. Each stage uses the one before: a
// wheel's circle stores its marker sprite, and a joint needs both of its bodies. Without a space
// it returns before making anything, so the other methods check their pointers.
void CharacterSnowmobile::initPhysics() {
    using namespace snowmobile;
    space = getEnvironment().space;
    if (!space) {
        engine::log("CharacterSnowmobile: no physics space to build the vehicle in; it stays inactive");
        return;
    }
    // Must be set before the joint loop, which gives this limit to each motor.
    motorMaxForce = static_cast<float>(kMotorMaxForce);
    driveDirection = 1.0f;
    const double x = startPoint.x;
    const double y = startPoint.y;
    // Turns an offset from the start point into world coordinates. Use it for body positions only;
    // shape centres and joint anchors stay local to their body.
    const auto placed = [x, y](Point offset) { return cpv(x + offset.x, y + offset.y); };
    engine::SpriteBatchNode* batch = getEnvironment().batchNode;

    // The members that hold each wheel's parts, in the rows of the geometry table. The guide and the
    // middle wheel keep no shape, the guide wheel has no motor.
    struct WheelParts {
        // References and pointers to the class's own members, so storing through a row sets the
        // member itself and the loops below can treat the four wheels alike.
        engine::Sprite*& marker;
        cpBody*& body;
        cpShape** shape;
        cpConstraint*& groove;
        cpConstraint*& spring;
        cpConstraint** motor;
    };
    // partsOf indexes this table by the numeric value of Wheel, so the rows must stay in the
    // enum's order. A swapped row would give one wheel's bodies and joints to another's members.
    WheelParts parts[kWheelCount] = {
        {frontWheelSprite, frontWheelBody, &frontWheelShape, frontGroove, frontSpring, &frontMotor},
        {rearWheelSprite, rearWheelBody, &rearWheelShape, rearGroove, rearSpring, &rearMotor},
        {guideWheelSprite, guideWheelBody, nullptr, guideGroove, guideSpring, nullptr},
        {middleWheelSprite, middleWheelBody, nullptr, middleGroove, middleSpring, &middleMotor},
    };
    const auto partsOf = [&parts](Wheel wheel) -> WheelParts& { return parts[static_cast<int>(wheel)]; };

    // Sprites arrive in their drawing order.
    const float markerZ = spriteZ - 10;
    const auto addMarker = [&](Wheel wheel) {
        partsOf(wheel).marker = addVehicleSprite("blank4x4.png", batch, static_cast<int>(markerZ), markerZ);
    };
    addMarker(Wheel::Ski);
    addMarker(Wheel::Rear);
    bodySprite = addVehicleSprite("fullVehicleBodyLong.png", batch, static_cast<int>(spriteZ), spriteZ);
    const float bodyWidth = bodySprite->getContentSize().width;
    const float bodyShift = static_cast<float>(kBodyCentreShift);
    // Moves the anchor off the middle by the shift as a fraction of the image width: a shift of 20
    // on a width of 200 gives 0.5 - 0.1 = 0.4. An image without width keeps 0.5, which avoids a
    // division by zero.
    bodySprite->setAnchorPoint(engine::Vec2(bodyWidth > 0 ? 0.5f - bodyShift / bodyWidth : 0.5f, 0.5f));
    bodySprite->setScale(static_cast<float>(kBodyScale));
    addMarker(Wheel::Guide);
    const float skiZ = spriteZ + 5;
    frontSkiSprite = addVehicleSprite("frontSki.png", batch, static_cast<int>(skiZ), skiZ);
    frontSkiSprite->setScaleX(static_cast<float>(kSkiScale.x));
    frontSkiSprite->setScaleY(static_cast<float>(kSkiScale.y));
    frontSkiSprite->setAnchorPoint(pointOf(kSkiAnchor));
    addMarker(Wheel::Middle);
    // One marker stands for all four, since they share a frame. It has to be read before the loop,
    // because markerScaleForRadius divides by it.
    markerWidth = frontWheelSprite->getContentSize().width;
    for (const WheelGeometry& wheel : kWheels) {
        partsOf(wheel.wheel).marker->setScale(markerScaleForRadius(static_cast<float>(wheel.radius)));
    }

    // The factor changes how hard the chassis is to turn without changing its weight.
    const cpFloat chassisMoment = kChassisMomentFactor * cpMomentForBox(kChassisMass, kChassisWidth, kChassisHeight);
    chassisBody = addBody(kChassisMass, chassisMoment, placed(kChassisStart));
    for (const WheelGeometry& wheel : kWheels) {
        // The moment of a solid disc, taken from a mass of its own. Spin inertia can therefore be
        // tuned apart from kWheelMass, which sets the weight.
        const cpFloat moment = cpMomentForCircle(kWheelMomentMass, 0, wheel.radius, cpvzero);
        partsOf(wheel.wheel).body = addBody(kWheelMass, moment, placed(wheel.start));
    }

    // Unlike the circles, the box is given no elasticity or friction, so it keeps Chipmunk's
    // defaults of 0.
    chassisShape = cpSpaceAddShape(space, cpBoxShapeNew(chassisBody, kChassisWidth, kChassisHeight));
    cpShapeSetCollisionType(chassisShape, kCollisionTypeChassis);
    cpShapeSetGroup(chassisShape, kVehicleGroup);
    const auto addWheelCircle = [&](Wheel wheel) {
        const WheelGeometry& geometry = wheelGeometry(wheel);
        WheelParts& wheelParts = partsOf(wheel);
        cpShape* shape = addCircle(wheelParts.body, geometry.radius, cpvzero, kWheelElasticity, geometry.friction,
                                   collisionTypeOf(geometry.contact), wheelParts.marker);
        if (wheelParts.shape) *wheelParts.shape = shape;
    };
    for (Wheel wheel : kWheelsCircledFirst) addWheelCircle(wheel);
    for (const ChassisCircle& circle : kChassisCircles) {
        cpShape* shape = addCircle(chassisBody, circle.radius, vectOf(circle.centre), kChassisElasticity,
                                   circle.friction, collisionTypeOf(circle.contact), nullptr);
        // Kept because the crash removes this shape alone. The table should hold one Top circle,
        // as a later one would replace the earlier here.
        if (circle.contact == Contact::Top) topShape = shape;
    }
    for (Wheel wheel : kWheelsCircledLast) addWheelCircle(wheel);

    for (const JointStep& step : kJointOrder) {
        const WheelGeometry& geometry = wheelGeometry(step.wheel);
        WheelParts& wheelParts = partsOf(step.wheel);
        switch (step.joint) {
            case Joint::Groove:
                // The groove's ends are in chassis coordinates and the pivot is the wheel's
                // centre. The wheel can slide between the two ends and spin, but not leave the
                // line; this is the suspension travel.
                wheelParts.groove = cpGrooveJointNew(chassisBody, wheelParts.body, vectOf(geometry.grooveTop),
                                                     vectOf(geometry.grooveBottom), cpvzero);
                addConstraint(wheelParts.groove);
                break;
            case Joint::Spring:
                // Pushes with (rest length - current length) x stiffness, less damping. With a
                // rest length of 30 and a stiffness of 100, a spring squeezed to 25 pushes the
                // bodies apart with 500.
                wheelParts.spring =
                    cpDampedSpringNew(chassisBody, wheelParts.body, vectOf(geometry.springAnchor), cpvzero,
                                      geometry.restLength, geometry.stiffness, geometry.damping);
                addConstraint(wheelParts.spring);
                break;
            case Joint::Motor:
                *wheelParts.motor = cpSimpleMotorNew(chassisBody, wheelParts.body, 0);
                addConstraint(*wheelParts.motor);
                cpSimpleMotorSetRate(*wheelParts.motor, 0);
                // At rate 0 a motor resists any spin of the wheel relative to the chassis.
                // Chipmunk's default limit is infinite, which would lock the wheel to the chassis;
                // this one lets it slip under enough load.
                cpConstraintSetMaxForce(*wheelParts.motor, motorMaxForce);
                break;
        }
    }
    frontRestLength = wheelGeometry(Wheel::Ski).restLength;
    rearRestLength = wheelGeometry(Wheel::Rear).restLength;

    // Markers start where their wheels are; the ghost recorder samples them from the first frame.
    for (Wheel wheel : {Wheel::Ski, Wheel::Guide}) {
        const Point start = wheelGeometry(wheel).start;
        partsOf(wheel).marker->setPosition(
            engine::Vec2(static_cast<float>(x + start.x), static_cast<float>(y + start.y)));
    }

    setupWheelParticleEmitters();
    setupVehicleExplosionEmitters();
    initCollisionDetection();

    cpBodySetAngVelLimit(chassisBody, kAngularVelocityLimitAtStart);

    createDynamicSuspension();
    createDynamicDriver();
}

// The parts are placed in the coordinates of the body sprite, and the small wheels in those of the
// track, so the numbers are meaningless under another parent.
void CharacterSnowmobile::createDynamicSuspension() {
    using namespace snowmobile;
    if (!bodySprite) return;
    const float suspensionZ = spriteZ + 2;
    frontSuspensionSprite = addVehicleSprite("frontSuspension.png", bodySprite, 2, suspensionZ);
    frontSuspensionSprite->setScaleY(static_cast<float>(kFrontSuspensionSprite.scale.y));
    frontSuspensionSprite->setAnchorPoint(pointOf(kFrontSuspensionSprite.anchor));
    frontSuspensionSprite->setPosition(pointOf(kFrontSuspensionSprite.position));
    frontSuspensionSprite->setRotation(static_cast<float>(kFrontSuspensionSprite.rotation));

    const float trackZ = spriteZ - 5;
    trackSprite = addVehicleSprite("snowmobileTrack1.png", bodySprite, -5, trackZ);
    trackSprite->setScaleX(static_cast<float>(kTrackSprite.scale.x));
    trackSprite->setScaleY(static_cast<float>(kTrackSprite.scale.y));
    trackSprite->setAnchorPoint(pointOf(kTrackSprite.anchor));
    trackSprite->setPosition(pointOf(kTrackSprite.position));
    trackSprite->setRotation(static_cast<float>(kTrackSprite.rotation));

    const engine::Color3B tint = getEnvironment().vehicleTint;
    for (int i = 0; i < kSmallWheelCount; ++i) {
        // Depth trackZ + 2 is spriteZ - 3: in front of the track, yet still behind the body.
        engine::Sprite* wheel = addVehicleSprite("smallWheel.png", trackSprite, 2, trackZ + 2);
        wheel->setScale(static_cast<float>(kSmallWheels[i].scale));
        wheel->setPosition(pointOf(kSmallWheels[i].position));
        wheel->setColor(tint);
        smallWheelSprites[i] = wheel;
    }
}

// Prepares the animation frames, the parked bear and the seated driver. The bear is made before
// the body sprite is checked, so it does not depend on that sprite.
void CharacterSnowmobile::createDynamicDriver() {
    engine::Array* frames = engine::Array::createWithCapacity(kDriverFrameCount);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* name : kDriverFrameNames) {
        if (engine::SpriteFrame* frame = cache->findSpriteFrame(name)) frames->addObject(frame);
    }
    // All or nothing: a missing image loses every step that repeats it, and the later ones would
    // shift down. Without "rider_9.png", for example, 13 of 15 are found and the list is emptied.
    if (frames->count() != static_cast<size_t>(kDriverFrameCount)) {
        engine::log(
            "CharacterSnowmobile: the driver frames \"rider_1.png\" to \"rider_9.png\" are incomplete; the "
            "driver is not animated");
        frames->removeAllObjects();
    }
    driverFrames = frames;
    driverFrameCount = kDriverFrameCount;
    // The computer racers show the same frames, so they are shared through the holder.
    if (DynamicObjectsHolder* holder = getDynamicObjectsHolder()) {
        if (engine::Dictionary* arrays = holder->getSharedFrameArrays()) arrays->setObject(frames, kDriverFramesKey);
    }

    // The bear thrown off at the crash: built now, parked out of the space until then.
    if (!bear) {
        // Made once: the check on `bear` keeps a second call from building another ragdoll.
        if (CharacterRagdoll* ragdoll = CharacterRagdoll::create()) {
            // Has to come before setupRagoll, which builds in the space given here.
            ragdoll->setEnvironment(getEnvironment());
            // Sharing the vehicle's group keeps the limbs from colliding with the wreck they are
            // thrown out of.
            ragdoll->setupRagoll(spriteZ + kBearDepthAboveVehicle, kBearScale, getEnvironment().vehicleTint,
                                 kVehicleGroup);
            addChild(ragdoll);
            bear = ragdoll;
        }
    }

    if (!bodySprite) return;
    driverSprite = addVehicleSprite(kDriverFrameNames[0], bodySprite, 1, spriteZ + 10);
    const snowmobile::SpritePlacement& rider = snowmobile::kRiderSprite;
    driverSprite->setScale(static_cast<float>(rider.scale.x));
    driverSprite->setAnchorPoint(pointOf(rider.anchor));
    driverSprite->setPosition(pointOf(rider.position));
    driverSprite->setRotation(static_cast<float>(rider.rotation));
}

// Prefers the shared list and falls back to this vehicle's own when there is no holder, no
// dictionary or no entry. The list may be empty, so check its count before indexing.
engine::Array* CharacterSnowmobile::getDriverFrames() const {
    if (const DynamicObjectsHolder* holder = getDynamicObjectsHolder()) {
        if (engine::Dictionary* arrays = holder->getSharedFrameArrays()) {
            if (engine::Array* frames = arrays->arrayForKey(kDriverFramesKey)) return frames;
        }
    }
    return driverFrames.get();
}

// Chipmunk calls this once the step has ended and the space is unlocked. `data` is the vehicle,
// which must live until then.
void CharacterSnowmobile::removeTopShapeAfterStep(cpSpace*, void*, void* data) {
    static_cast<CharacterSnowmobile*>(data)->removeTopShape();
}

// Can be called again without effect, since the pointer is cleared. The shape leaves the space
// before it is freed; otherwise the space would keep a dangling pointer.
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
            // The shape is the key, and Chipmunk accepts one callback per key, so a second call
            // within the same step does not queue a second removal.
            cpSpaceAddPostStepCallback(space, removeTopShapeAfterStep, topShape, this);
        } else {
            removeTopShape();
        }
    }
    // The thrown bear takes the seated rider's place; left visible, there would be two.
    if (driverSprite) driverSprite->setVisible(false);
    // Both are null when the vehicle was never built for lack of a space.
    if (bear && chassisBody) {
        const engine::Vec2 point = getBearEjectionPoint();
        // The bear takes over the chassis's velocity and angle as they are now, so the chassis
        // must still exist. This may run inside a step, as the ragdoll itself waits for the step
        // to end before entering the space.
        bear->ejectBear(cpv(point.x, point.y), chassisBody);
    }
}
