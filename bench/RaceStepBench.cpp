// One headless frame of a real race on the first track: the 15 physics sub-steps, the finish test,
// the camera, the vehicle's per-frame step, the HUD and the parallax, with the gas held; and the
// same once the crash has thrown the bear off.
#include <benchmark/benchmark.h>

#include "BenchRaceFiles.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/race/LevelDynamicObjects.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/vehicles/CharacterRagdoll.h"
#include "game/vehicles/CharacterSnowmobile.h"

namespace {

void BM_RaceFrameOnTrack0_0(benchmark::State& state) {
    BenchRaceFiles files;
    if (!files.ready()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(GamePlayScene::scene());

    engine::HeadlessDriver driver;
    driver.advance(130);  // countdown over, the race is on
    HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
    engine::Touch* gas = new engine::Touch();
    const engine::Rect& rect = hud->getGasRect();
    gas->begin(1, {rect.getMidX(), rect.getMidY()});
    director->getTouchDispatcher()->touchesBegan({gas});

    unsigned frames = 0;
    for (auto _ : state) {
        driver.step();
        ++frames;
    }
    state.counters["raceSeconds"] = hud->getRaceDuration();
    state.counters["finished"] = hud->getIsRaceFinished();
    director->getTouchDispatcher()->touchesEnded({gas});
    gas->release();
    director->reset();
}
// The first 6 s of the race (360 frames at 60 a second): the opening hills, the first small jump,
// the first crevasse and the first medium jump of the first track, which takes about 29 s in all.
BENCHMARK(BM_RaceFrameOnTrack0_0)->Iterations(360)->Unit(benchmark::kMicrosecond);

// The same race crashed 4 s in: the bear is thrown off and its ten bodies and 27 joints join the
// solver, tumbling, then lying on the track and changing its pose every second.
void BM_RaceFrameWithTheBearThrownOffOnTrack0_0(benchmark::State& state) {
    BenchRaceFiles files;
    if (!files.ready()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(GamePlayScene::scene());

    engine::HeadlessDriver driver;
    driver.advance(130);
    HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
    engine::Touch* gas = new engine::Touch();
    const engine::Rect& rect = hud->getGasRect();
    gas->begin(1, {rect.getMidX(), rect.getMidY()});
    director->getTouchDispatcher()->touchesBegan({gas});
    driver.advance(240);
    CharacterVehicle* vehicle = CorvaneGameManager::sharedManager()->getLevelDynamicObjectPtr()->getPlayerVehicle();
    vehicle->registerTopImpact(100);  // as a landing on its top does
    driver.step();
    auto* snowmobile = dynamic_cast<CharacterSnowmobile*>(vehicle);
    if (!snowmobile || !snowmobile->getBear() || !snowmobile->getBear()->getIsEjected()) {
        state.SkipWithError("the bear was not thrown off");
    } else {
        for (auto _ : state) driver.step();
    }
    state.counters["crashed"] = vehicle->getIsCrashed();
    director->getTouchDispatcher()->touchesEnded({gas});
    gas->release();
    director->reset();
}
// Six seconds after the crash: the throw, the landing and the bear lying in the snow.
BENCHMARK(BM_RaceFrameWithTheBearThrownOffOnTrack0_0)->Iterations(360)->Unit(benchmark::kMicrosecond);

}  // namespace
