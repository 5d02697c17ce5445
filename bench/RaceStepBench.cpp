// One headless frame of a real race on the first track: the 15 physics sub-steps, the finish test,
// the camera, the vehicle's per-frame step, the HUD and the parallax, with the gas held; once alone,
// once with both computer racers replaying a run beside the player, and once the crash has thrown
// the bear off.
#include <benchmark/benchmark.h>

#include "BenchRaceFiles.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/race/LevelDynamicObjects.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/vehicles/CharacterComputerVehicle.h"
#include "game/vehicles/CharacterRagdoll.h"
#include "game/vehicles/CharacterSnowmobile.h"
#include "game/vehicles/CharacterVehicle.h"

namespace {

/// Starts a race on the first track and holds the gas from the end of the countdown on.
class RaceWithGasHeld {
public:
    RaceWithGasHeld() {
        director->runWithScene(GamePlayScene::scene());
        driver.advance(130);  // countdown over, the race is on
        hud = CorvaneGameManager::sharedManager()->getHudLayer();
        const engine::Rect& rect = hud->getGasRect();
        gas->begin(1, {rect.getMidX(), rect.getMidY()});
        director->getTouchDispatcher()->touchesBegan({gas});
    }
    ~RaceWithGasHeld() {
        director->getTouchDispatcher()->touchesEnded({gas});
        gas->release();
        director->reset();
    }
    RaceWithGasHeld(const RaceWithGasHeld&) = delete;
    RaceWithGasHeld& operator=(const RaceWithGasHeld&) = delete;

    CharacterVehicle* vehicle() const {
        LevelDynamicObjects* objects = CorvaneGameManager::sharedManager()->getLevelDynamicObjectPtr();
        return objects ? objects->getPlayerVehicle() : nullptr;
    }

    engine::Director* director = engine::Director::getInstance();
    engine::HeadlessDriver driver;
    HudLayer* hud = nullptr;
    engine::Touch* gas = new engine::Touch();
};

void BM_RaceFrameOnTrack0_0(benchmark::State& state) {
    BenchRaceFiles files;
    if (!files.ready()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    RaceWithGasHeld race;
    for (auto _ : state) race.driver.step();
    state.counters["raceSeconds"] = race.hud->getRaceDuration();
    state.counters["finished"] = race.hud->getIsRaceFinished();
}

void BM_RaceFrameWithTwoOpponentsOnTrack0_0(benchmark::State& state) {
    BenchRaceFiles files;
    if (!files.ready()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        // The run both racers replay: the first 12 s of the same race, driven once beforehand.
        RaceWithGasHeld recording;
        recording.driver.advance(12 * 60);
        const CharacterVehicle* vehicle = recording.vehicle();
        for (unsigned slot = 0; vehicle && slot < 2; ++slot) {
            CorvaneGameUtility::writeVehicleRaceDataToFile(CharacterVehicle::raceDataFileName(slot, 0, 0),
                                                           vehicle->getGhostSamples(), vehicle->getGhostSampleCount());
        }
    }
    RaceWithGasHeld race;
    const CharacterVehicle* vehicle = race.vehicle();
    if (!vehicle || !vehicle->getBlackRacer() || vehicle->getBlackRacer()->getSampleCount() == 0 ||
        !vehicle->getRedRacer() || vehicle->getRedRacer()->getSampleCount() == 0) {
        state.SkipWithError("the computer racers have no run to replay");
        return;
    }
    for (auto _ : state) race.driver.step();
    state.counters["raceSeconds"] = race.hud->getRaceDuration();
    state.counters["replayedSamples"] = vehicle->getRedRacer()->getSampleIndex();
}
// The first 6 s of the race (360 frames at 60 a second): the opening hills, the first small jump,
// the first crevasse and the first medium jump of the first track, which takes about 29 s in all.
BENCHMARK(BM_RaceFrameOnTrack0_0)->Iterations(360)->Unit(benchmark::kMicrosecond);
// The same 6 s with both racers replaying the recorded run alongside.
BENCHMARK(BM_RaceFrameWithTwoOpponentsOnTrack0_0)->Iterations(360)->Unit(benchmark::kMicrosecond);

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
