/*
 * Gives vehicle tests a Chipmunk world that can be rebuilt in the middle of a test. SetUp makes
 * the space, the blank sheet and the batch node; a test may then add ground, and makeSnowmobile
 * builds the vehicle in that space. The control, stepping, turning and moving helpers work through
 * the shared vehicle pointer, so makeSnowmobile has to come before them. Space, vehicle and ground
 * shapes are replaced together, while the sheet and batch node last until TearDown.
 */
#include "VehicleWorld.h"

#include <cmath>

#include "engine/render/Texture2D.h"
#include "engine/scene/SpriteBatchNode.h"
#include "game/level/LevelVertices.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/race/GamePlayScene.h"

namespace {

// Frame sizes as the generated vehicle sheet has them; the pixels are blank.
const std::vector<BlankFrame> kFrames = {
    {"fullVehicleBodyLong.png", 0, 0, 300, 100},
    {"snowmobileTrack1.png", 300, 0, 340, 100},
    {"snowmobileTrack2.png", 640, 0, 340, 100},
    {"frontSki.png", 0, 100, 200, 44},
    {"frontSuspension.png", 200, 100, 24, 130},
    {"smallWheel.png", 224, 100, 40, 40},
    {"blank4x4.png", 264, 100, 4, 4},
    {"rider_1.png", 0, 230, 180, 210},
    {"rider_2.png", 180, 230, 180, 210},
    {"rider_3.png", 360, 230, 180, 210},
    {"rider_4.png", 540, 230, 180, 210},
    {"rider_5.png", 720, 230, 180, 210},
    {"rider_6.png", 0, 440, 180, 210},
    {"rider_7.png", 180, 440, 180, 210},
    {"rider_8.png", 360, 440, 180, 210},
    {"rider_9.png", 540, 440, 180, 210},
    {"bearRagDoll-head.png", 0, 650, 84, 76},
    {"bearRagDoll-torso.png", 84, 650, 60, 125},
    {"bearRagDoll-upperArm.png", 144, 650, 24, 80},
    {"bearRagDoll-lowerArm.png", 168, 650, 24, 82},
    {"bearRagDoll-upperLeg.png", 192, 650, 30, 70},
    {"bearRagDoll-lowerLeg.png", 222, 650, 36, 76},
};

// Leaves room for the furthest frame edges: 640 + 340 = 980 to the right and 650 + 125 = 775 down.
constexpr int kSheetSize = 1024;

}  // namespace

void VehicleWorldTest::createSpace() { space = GamePlayScene::newRaceSpace(); }

void VehicleWorldTest::freeSpaceAndVehicle() {
    // cpSpaceFree does not free the shapes added to a space, so they are removed and freed here
    // while the space still exists.
    for (cpShape* shape : groundShapes) {
        cpSpaceRemoveShape(space, shape);
        cpShapeFree(shape);
    }
    // Emptied so that the next call does not free the same shapes again. hasGround stays set,
    // which is how makeSnowmobile knows to lay the track anew.
    groundShapes.clear();
    // As in the race: the space goes first, then the vehicle frees its own bodies.
    cpSpaceFree(space);
    space = nullptr;
    engine::releaseAndClear(vehicle);
}

void VehicleWorldTest::SetUp() {
    EngineTest::SetUp();
    createSpace();

    sheet = std::make_unique<BlankSheetFrames>(kSheetSize, kFrames);
    batchNode = engine::SpriteBatchNode::createWithTexture(sheet->getTexture(), 750);
    // This reference is given back in TearDown.
    batchNode->retain();
}

void VehicleWorldTest::TearDown() {
    freeSpaceAndVehicle();
    engine::releaseAndClear(batchNode);
    sheet.reset();
    EngineTest::TearDown();
}

void VehicleWorldTest::addFlatGround() {
    hasGround = true;
    // Gives 220 segments, each starting where the last one ended; the last runs from 39800 to
    // 40000.
    for (float x = -4000; x < 40000; x += 200) {
        cpShape* shape = LevelVertices::makeGroundSegment(space, engine::Point(x, 0), engine::Point(x + 200, 0));
        groundShapes.push_back(cpSpaceAddShape(space, shape));
    }
}

CharacterSnowmobile* VehicleWorldTest::makeSnowmobile(engine::Vec2 point, bool withBatchNode) {
    if (vehicle) {
        freeSpaceAndVehicle();
        createSpace();
        if (hasGround) addFlatGround();
    }
    CharacterSnowmobile* snowmobile = CharacterSnowmobile::create();
    snowmobile->retain();
    // Works on a copy, so environmentBase keeps what the test put there for later vehicles.
    CharacterVehicle::Environment environment = environmentBase;
    environment.space = space;
    environment.batchNode = withBatchNode ? batchNode : nullptr;
    snowmobile->setEnvironment(environment);
    snowmobile->setControls(CharacterVehicle::Controls());
    snowmobile->setupVehicleAtStartPoint(point);
    // The fixture owns the reference retained above; the returned pointer is borrowed and ends
    // with the next makeSnowmobile or TearDown.
    vehicle = snowmobile;
    return snowmobile;
}

void VehicleWorldTest::hold(bool gas, bool brake, float balance) {
    // Starts from default controls and replaces the whole set, so nothing from an earlier hold
    // carries over.
    CharacterVehicle::Controls controls;
    controls.gasPressed = gas;
    controls.brakePressed = brake;
    controls.balance = balance;
    vehicle->setControls(controls);
}

void VehicleWorldTest::stepPhysics() {
    // Fifteen sub-steps add up to 1.1 / 60, about 0.0183 s of simulated time per frame, so 60
    // frames simulate 1.1 s.
    for (int i = 0; i < kSubStepsPerFrame; ++i) cpSpaceStep(space, kSubStep);
}

void VehicleWorldTest::stepFrame(int frames) {
    for (int i = 0; i < frames; ++i) {
        stepPhysics();
        vehicle->updateCharacterGraphics();
    }
}

std::vector<cpBody*> VehicleWorldTest::vehicleBodies() const {
    return {vehicle->getChassisBody(), vehicle->getFrontWheelBody(), vehicle->getGuideWheelBody(),
            vehicle->getMiddleWheelBody(), vehicle->getRearWheelBody()};
}

void VehicleWorldTest::rotateVehicle(double angle) {
    // Read before the loop because the chassis is itself one of the bodies turned. A quarter turn
    // takes a body 100 to the right of this point to 100 above it; velocities are left alone.
    const cpVect centre = cpBodyGetPos(vehicle->getChassisBody());
    const cpVect turn = cpvforangle(angle);
    for (cpBody* body : vehicleBodies()) {
        cpBodySetPos(body, cpvadd(centre, cpvrotate(cpvsub(cpBodyGetPos(body), centre), turn)));
        cpBodySetAngle(body, cpBodyGetAngle(body) + angle);
    }
}

void VehicleWorldTest::moveVehicle(cpVect offset) {
    for (cpBody* body : vehicleBodies()) {
        cpBodySetPos(body, cpvadd(cpBodyGetPos(body), offset));
        cpBodySetVel(body, cpvzero);
        cpBodySetAngVel(body, 0);
    }
}
