// The autopilot's cost beside the race frame it rides: one decision (reading the race into an
// observation, then choosing the presses) and a whole headless race frame on the first track with
// the autopilot pressing the buttons. The decision must stay a tiny share of the frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchRaceFiles.h"
#include "app/desktop/Autopilot.h"
#include "app/desktop/AutopilotDriver.h"
#include "app/desktop/AutopilotGround.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/runtime/Director.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

constexpr unsigned kCountdownFrames = 130;
// The first 6 s of the race: hills, the first jumps and the first crevasse.
constexpr unsigned kRaceFrames = 360;

/// A race on the first track, ridden by the autopilot from the countdown on.
class AutopilotRace {
public:
    AutopilotRace() {
        director->runWithScene(GamePlayScene::scene());
        for (unsigned i = 0; i < kCountdownFrames; ++i) step();
    }
    ~AutopilotRace() { director->reset(); }
    AutopilotRace(const AutopilotRace&) = delete;
    AutopilotRace& operator=(const AutopilotRace&) = delete;

    void step() {
        autopilot.deliverFrame(frame++);
        driver.step();
    }

    engine::Director* director = engine::Director::getInstance();
    engine::HeadlessDriver driver;
    AutopilotDriver autopilot;
    unsigned frame = 0;
};

void BM_AutopilotDecisionOnTrack0_0(benchmark::State& state) {
    BenchRaceFiles files;
    if (!files.ready()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    AutopilotRace race;
    // What it saw on each frame of the first seconds, on the ground and in the air.
    std::vector<AutopilotObservation> seen;
    for (unsigned i = 0; i < kRaceFrames; ++i) {
        seen.push_back(AutopilotDriver::observeRace());
        race.step();
    }
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Autopilot::decide(seen[next]));
        next = (next + 1) % seen.size();
    }
}
BENCHMARK(BM_AutopilotDecisionOnTrack0_0)->Unit(benchmark::kMicrosecond);

// Its dearest decision: high in the air over the first track, where the whole flight down to the
// landing (about 1.8 s of it) is followed point by point.
void BM_AutopilotDecisionInALongFlightOnTrack0_0(benchmark::State& state) {
    BenchRaceFiles files;
    if (!files.ready()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    AutopilotRace race;
    AutopilotObservation seen = AutopilotDriver::observeRace();
    seen.y += 45000;
    seen.vx = 20000;
    seen.vy = 0;
    seen.framesSinceFrontContact = seen.framesSinceRearContact = 60;
    const AutopilotGround ground(seen.track, seen.trackCount);
    state.counters["flightSeconds"] = Autopilot::predictLanding(seen, ground).time;
    for (auto _ : state) benchmark::DoNotOptimize(Autopilot::decide(seen));
}
BENCHMARK(BM_AutopilotDecisionInALongFlightOnTrack0_0)->Unit(benchmark::kMicrosecond);

void BM_AutopilotObservingTheRaceOnTrack0_0(benchmark::State& state) {
    BenchRaceFiles files;
    if (!files.ready()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    AutopilotRace race;
    for (auto _ : state) benchmark::DoNotOptimize(AutopilotDriver::observeRace());
}
BENCHMARK(BM_AutopilotObservingTheRaceOnTrack0_0)->Unit(benchmark::kMicrosecond);

// The whole frame as the headless race runs it with --autopilot: the decision, the touches, the
// 15 physics sub-steps, the vehicle, the HUD, the camera and the parallax.
void BM_RaceFrameWithTheAutopilotOnTrack0_0(benchmark::State& state) {
    BenchRaceFiles files;
    if (!files.ready()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    AutopilotRace race;
    for (auto _ : state) race.step();
    HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
    state.counters["raceSeconds"] = hud ? hud->getRaceDuration() : 0;
    state.counters["crashed"] = hud && hud->getIsPlayerCrashed();
}
BENCHMARK(BM_RaceFrameWithTheAutopilotOnTrack0_0)->Iterations(kRaceFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
