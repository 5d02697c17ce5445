// One race frame of the player's snowmobile on flat ground: the 15 physics sub-steps and the
// vehicle's per-frame step (controls, motors, balance torque, suspension sprites, sprite sync),
// with the race's space settings and a track of 200-unit ground segments.

#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>

#include <cmath>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/level/LevelVertices.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/race/GamePlayScene.h"
#include "game/vehicles/CharacterSnowmobile.h"

namespace {

constexpr cpFloat kSubStep = (1.0 / 60.0) / 15.0 * 1.1;
constexpr double kGroundEnd = 400000;
// A driving vehicle is moved back by this much before it reaches the end of the ground, so a long
// run measures driving and not falling.
constexpr double kWrapDistance = 300000;

// clang-format off
const char* const kFrameNames[] = {"fullVehicleBodyLong.png", "snowmobileTrack1.png", "snowmobileTrack2.png",
                                   "frontSki.png", "frontSuspension.png", "smallWheel.png", "blank4x4.png",
                                   "rider_1.png", "rider_2.png", "rider_3.png", "rider_4.png", "rider_5.png",
                                   "rider_6.png", "rider_7.png", "rider_8.png", "rider_9.png"};
// clang-format on

struct World {
    cpSpace* space = nullptr;
    std::vector<cpShape*> ground;
    engine::Texture2D* sheet = nullptr;
    engine::SpriteBatchNode* batch = nullptr;
    CharacterSnowmobile* vehicle = nullptr;

    World() {
        space = GamePlayScene::newRaceSpace();
        for (double x = -4000; x < kGroundEnd; x += 200) {
            cpShape* shape = LevelVertices::makeGroundSegment(space, engine::Point(static_cast<float>(x), 0),
                                                              engine::Point(static_cast<float>(x + 200), 0));
            ground.push_back(cpSpaceAddShape(space, shape));
        }
        sheet = engine::Texture2D::createWithPixels(std::vector<uint8_t>(256 * 256 * 4, 0), 256, 256);
        sheet->retain();
        for (const char* name : kFrameNames) {
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                engine::SpriteFrame::createWithTexture(sheet, engine::Rect(0, 0, 64, 64)), name);
        }
        batch = engine::SpriteBatchNode::createWithTexture(sheet, 750);
        batch->retain();
        vehicle = CharacterSnowmobile::create();
        vehicle->retain();
        CharacterVehicle::Environment environment;
        environment.space = space;
        environment.batchNode = batch;
        vehicle->setEnvironment(environment);
        vehicle->setupVehicleAtStartPoint(engine::Vec2(0, 1000));
    }

    ~World() {
        for (cpShape* shape : ground) {
            cpSpaceRemoveShape(space, shape);
            cpShapeFree(shape);
        }
        cpSpaceFree(space);
        engine::releaseAndClear(vehicle);
        engine::releaseAndClear(batch);
        engine::releaseAndClear(sheet);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::Director::getInstance()->reset();
    }

    void hold(bool gas, bool brake) {
        CharacterVehicle::Controls controls;
        controls.gasPressed = gas;
        controls.brakePressed = brake;
        vehicle->setControls(controls);
    }

    void frame() {
        for (int i = 0; i < 15; ++i) cpSpaceStep(space, kSubStep);
        vehicle->updateCharacterGraphics();
        if (cpBodyGetPos(vehicle->getChassisBody()).x > kGroundEnd - 50000) moveBack();
    }

    void moveBack() {
        for (cpBody* body : {vehicle->getChassisBody(), vehicle->getFrontWheelBody(), vehicle->getGuideWheelBody(),
                             vehicle->getMiddleWheelBody(), vehicle->getRearWheelBody()}) {
            cpBodySetPos(body, cpvsub(cpBodyGetPos(body), cpv(kWrapDistance, 0)));
        }
    }
};

// arg 0: standing braked on the ground; arg 1: driving with the gas held.
void BM_SnowmobileFrame(benchmark::State& state) {
    World world;
    world.hold(false, true);
    for (int i = 0; i < 120; ++i) world.frame();  // settle on the ground first
    world.hold(state.range(0) == 1, state.range(0) == 0);
    for (auto _ : state) {
        world.frame();
        benchmark::DoNotOptimize(cpBodyGetPos(world.vehicle->getChassisBody()));
    }
    state.counters["x"] = cpBodyGetPos(world.vehicle->getChassisBody()).x;
}
BENCHMARK(BM_SnowmobileFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
