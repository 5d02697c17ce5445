// One headless frame of a real race on the first track: the 15 physics sub-steps, the finish test,
// the camera, the vehicle's per-frame step, the HUD and the parallax, with the gas held.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "game/menus/SelectLevelScene.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

void BM_RaceFrameOnTrack0_0(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    char folder[] = "/tmp/wintrovale-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(folder);
    files->setSearchPaths({WINTROVALE_GENERATED_DIR, WINTROVALE_ASSETS_DIR});
    SelectLevelScene::setTerrainNumber(0);
    SelectLevelScene::setLevelNumber(0);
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
    std::system((std::string("rm -rf ") + folder).c_str());
}
// Up to one whole race (about 6 s of race time at 60 frames a second).
BENCHMARK(BM_RaceFrameOnTrack0_0)->Iterations(360)->Unit(benchmark::kMicrosecond);

}  // namespace
