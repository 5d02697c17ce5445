#include "app/desktop/RaceBenchmark.h"

#include <GLES2/gl2.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/BenchmarkReport.h"
#include "app/desktop/DesktopApplication.h"
#include "app/desktop/DesktopOptions.h"
#include "app/desktop/HeadlessRace.h"
#include "app/desktop/RaceFrameClock.h"
#include "app/desktop/RaceInput.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/OffscreenPlatform.h"
#include "engine/platform/WindowPlatform.h"
#include "engine/render/FramePartTimer.h"
#include "engine/render/GLRenderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/draw/CorvaneDrawNode.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/race/LevelContainer.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

using Clock = std::chrono::steady_clock;

enum DrawnPart { kParallax, kTrackMesh, kSpritesAndBatches, kHud, kOtherDrawing, kDrawnPartCount };

// With glFinish between the parts, one frame in this many is taken apart.
constexpr unsigned kPartsEvery = 4;

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Tells the renderer which nodes of the race draw which part. Done again every frame: the scene's
/// nodes come and go (the HUD, the race after the next) and a stale pointer must not stay labelled.
void labelRaceParts(engine::GLRenderer& renderer) {
    renderer.clearNodeParts();
    CorvaneGameManager* manager = CorvaneGameManager::existingManager();
    if (!manager) return;
    if (GamePlayScene* scene = manager->getGamePlayScenePtr()) {
        if (engine::Sprite* layer = scene->getParallaxSprite(0, false))
            renderer.setNodePart(layer->getParent(), kParallax);
    }
    if (LevelContainer* container = manager->getLevelContainerPtr()) {
        // The vehicles, rider, signs, spray and shadow; the track's bands inside it are a part of their own.
        renderer.setNodePart(container, kSpritesAndBatches);
        for (engine::Node* child : container->getChildren()) {
            if (dynamic_cast<CorvaneDrawNode*>(child)) renderer.setNodePart(child, kTrackMesh);
        }
    }
    if (HudLayer* hud = manager->getHudLayer()) renderer.setNodePart(hud, kHud);
}

/// A scheduler target whose per-frame update comes before every other: it marks the frame's start.
struct UpdateClock : engine::Ref {
    Clock::time_point started;
    bool running = false;
};

std::unique_ptr<engine::Platform> openPlatform(const engine::PlatformOptions& settings) {
    // In a window where there is a display, offscreen where there is none.
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
        auto window = std::make_unique<engine::WindowPlatform>();
        if (window->open(settings)) return window;
    }
    auto offscreen = std::make_unique<engine::OffscreenPlatform>();
    if (!offscreen->open(settings)) return nullptr;
    return offscreen;
}

}  // namespace

int runRaceBenchmark(const DesktopOptions& options, const engine::PlatformOptions& platformSettings,
                     Clock::time_point launch) {
    std::unique_ptr<RaceInput> input = makeRaceInput(options);
    if (!input) return 1;
    std::unique_ptr<engine::Platform> platform = openPlatform(platformSettings);
    if (!platform) return 1;
    // The vehicle's sounds keep their spacing in race time, as the frames here are not the clock's.
    const RaceFrameClock frameClock(platformSettings.fixedFrameSeconds);
    DesktopApplication application(options.trackGiven);
    if (!application.applicationDidFinishLaunching()) return 1;
    input->deliverFrame(0);

    engine::Director* director = engine::Director::getInstance();
    engine::GLRenderer* renderer = platform->getRenderer();
    BenchmarkFigures figures;
    engine::FramePartTimer partTimer(kDrawnPartCount);
    if (renderer) partTimer.start();
    figures.partsMethod = partTimer.getMethodName();
    // Waiting between the parts makes a frame dearer: then only every few frames are taken apart,
    // and those are left out of the frame figures.
    const unsigned partsEvery = partTimer.getMethod() == engine::FramePartTimer::Method::Finish ? kPartsEvery : 1;
    const bool partsDisturb = partsEvery > 1;
    auto measurePartsIn = [&](unsigned frame) {
        if (!renderer) return false;
        const bool measure = partTimer.getMethod() != engine::FramePartTimer::Method::None && frame % partsEvery == 0;
        renderer->setPartTimer(measure ? &partTimer : nullptr, kOtherDrawing);
        if (measure) labelRaceParts(*renderer);
        return measure;
    };

    // The update runs between the scheduler's first entry and the hand-over to the renderer.
    auto clock = engine::RefPtr<UpdateClock>::adopt(new UpdateClock());
    UpdateClock* updateClock = clock.get();
    director->getScheduler()->scheduleUpdate(updateClock, INT_MIN, false, [updateClock](float) {
        updateClock->started = Clock::now();
        updateClock->running = true;
    });
    director->setFrameRenderer([&figures, updateClock, renderer](engine::Scene* scene) {
        if (updateClock->running) figures.physicsAndLogicMs += milliseconds(Clock::now() - updateClock->started);
        updateClock->running = false;
        if (renderer) renderer->renderFrame(scene);
    });

    const Clock::time_point start = Clock::now();
    Clock::time_point lastFrame = start;
    double lastCpu = threadCpuSeconds();
    bool measuringParts = measurePartsIn(1);
    platform->setFrameCallback([&](unsigned frames) {
        if (renderer) figures.drawCalls += renderer->getDrawCalls();
        // GL only queues the frame's commands; waiting for them makes the time the frame's cost.
        glFinish();
        const Clock::time_point now = Clock::now();
        const double cpu = threadCpuSeconds();
        const double frameMs = milliseconds(now - lastFrame);
        if (measuringParts) figures.partFramesMs += frameMs;
        if (!measuringParts || !partsDisturb) {
            figures.frameTimes.add(frameMs);
            figures.timedFramesMs += frameMs;
            figures.cpuSeconds += cpu - lastCpu;
        }
        lastFrame = now;
        lastCpu = cpu;
        if (frames == 1) figures.startupMs = milliseconds(now - launch);
        measuringParts = measurePartsIn(frames + 1);
        input->deliverFrame(frames);
    });
    figures.frames = platform->run();
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();

    if (renderer) {
        partTimer.finish();
        renderer->setPartTimer(nullptr, -1);
        renderer->clearNodeParts();
        figures.partFrames = partTimer.getFrames();
        figures.parallaxMs = partTimer.getMilliseconds(kParallax);
        figures.trackMeshMs = partTimer.getMilliseconds(kTrackMesh);
        figures.spritesAndBatchesMs = partTimer.getMilliseconds(kSpritesAndBatches);
        figures.hudMs = partTimer.getMilliseconds(kHud);
    }
    std::printf("%s\n", benchmarkJson(figures).c_str());
    director->getScheduler()->unscheduleUpdate(updateClock);
    director->reset();
    return 0;
}
