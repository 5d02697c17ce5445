// One whole frame of a real race on the first track, drawn offscreen through the game's own
// offscreen platform (Mesa's surfaceless EGL, a framebuffer object): the race scene's update
// (physics, vehicle, HUD, camera, parallax) and everything the race draws, with the gas held.
//   build/bench/race_frame_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Each frame ends with glFinish, so the time is what the frame costs, not how fast GL queues it.
// Every repetition drives a fresh race through the same frames: all of the race from the end of the
// countdown, the finish, and the scoreboard after it.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include "BenchRaceFiles.h"
#include "engine/platform/OffscreenPlatform.h"
#include "engine/render/GLRenderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

// Frames before the timing starts: the scene is entered, the textures are uploaded and the
// countdown (2 s) is over, so the timed frames are frames of racing.
constexpr unsigned kWarmUpFrames = 130;
// The timed frames cover the whole race and the finish with the scoreboard, whose labels are the
// frames' most expensive changes. With the gas pressed after the warm-up, the first track's race
// ends about 1765 frames later (29.4 s of race time: a headless race with the gas held finishes
// at frame 1883, its clock having started at frame 120, and the gas comes 10 frames later here);
// 200 frames after it show the board, and 15 more are to spare. A repetition whose race has not
// finished 200 frames before the end reports an error, so a longer track or a slower vehicle
// cannot quietly drop the finish from the timing.
constexpr unsigned kFramesAfterFinish = 200;
constexpr unsigned kTimedFrames = 1765 + kFramesAfterFinish + 15;
// Draw calls a frame should stay within; the frames above it are counted.
constexpr unsigned kDrawCallBudget = 30;

/// The director as the application sets it up for the game (near and far planes, no depth test,
/// no blending by default, 60 frames a second).
void setUpDirectorAsTheGameDoes() {
    engine::Director* director = engine::Director::getInstance();
    director->setProjectionPlanes(100, 17050);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    director->setDepthTest(false);
    director->setAlphaBlending(false);
}

void BM_RaceFrameOffscreen(benchmark::State& state) {
    BenchRaceFiles files;
    if (!files.ready()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    engine::Director* director = engine::Director::getInstance();

    {
        engine::OffscreenPlatform platform;
        engine::PlatformOptions options;
        options.windowSizeInPoints =
            engine::Size(static_cast<float>(state.range(0)), static_cast<float>(state.range(1)));
        options.contentScaleFactor = 1;
        options.uncapped = true;
        options.fixedFrameSeconds = 1.0f / 60;
        if (!platform.open(options)) {
            state.SkipWithError("no offscreen GL context");
            return;
        }
        engine::GLRenderer* renderer = platform.getRenderer();
        setUpDirectorAsTheGameDoes();
        director->runWithScene(GamePlayScene::scene());
        for (unsigned i = 0; i < kWarmUpFrames; ++i) platform.step();
        glFinish();

        HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
        engine::Touch* gas = new engine::Touch();
        if (hud) {
            const engine::Rect& rect = hud->getGasRect();
            gas->begin(1, {rect.getMidX(), rect.getMidY()});
            director->getTouchDispatcher()->touchesBegan({gas});
        }

        unsigned long long drawCalls = 0;
        unsigned maxDrawCalls = 0;
        unsigned framesOverBudget = 0;
        unsigned framesAfterFinish = 0;
        for (auto _ : state) {
            platform.step();
            glFinish();
            if (hud && hud->getIsRaceFinished()) ++framesAfterFinish;
            const unsigned frameDrawCalls = renderer->getLastFrameDrawCalls();
            drawCalls += frameDrawCalls;
            if (frameDrawCalls > maxDrawCalls) maxDrawCalls = frameDrawCalls;
            if (frameDrawCalls > kDrawCallBudget) ++framesOverBudget;
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["drawCallsPerFrame"] = frames > 0 ? static_cast<double>(drawCalls) / frames : 0;
        state.counters["maxDrawCallsPerFrame"] = maxDrawCalls;
        state.counters["framesOver30DrawCalls"] = framesOverBudget;
        state.counters["framesAfterFinish"] = framesAfterFinish;
        if (hud) {
            state.counters["raceSeconds"] = hud->getRaceDuration();
            state.counters["finished"] = hud->getIsRaceFinished();
            state.counters["crashed"] = hud->getIsPlayerCrashed();
            director->getTouchDispatcher()->touchesEnded({gas});
        }
        gas->release();
        if (hud && framesAfterFinish < kFramesAfterFinish)
            state.SkipWithError("the race did not finish 200 frames before the end of the timed frames");
        // The scene goes while the context is still current, so its GL names are deleted in it.
        director->reset();
    }
}
// Real time: llvmpipe draws on its own threads, so the calling thread's CPU time says little.
BENCHMARK(BM_RaceFrameOffscreen)
    ->ArgNames({"width", "height"})
    ->Args({800, 600})
    ->Args({1280, 720})
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
