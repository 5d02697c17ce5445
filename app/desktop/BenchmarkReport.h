#pragma once

#include <string>

#include "app/desktop/FrameTimeStats.h"

/// What one benchmark run measured, as `benchmarkJson` prints it. Frames are "timed" (their cost as
/// a player gets it) or "taken apart" (waited for between their parts, which makes them dearer);
/// with timer queries every frame is both.
struct BenchmarkFigures {
    /// Frames run, and the wall time of all of them.
    unsigned frames = 0;
    double seconds = 0;
    unsigned long long drawCalls = 0;
    /// The timed frames: their times, their sum and the main thread's CPU time over them.
    FrameTimeStats frameTimes;
    double timedFramesMs = 0;
    double cpuSeconds = 0;
    /// From launch to the first frame drawn, in milliseconds.
    double startupMs = 0;

    /// How the drawn parts were timed: "timerQuery", "glFinish" or "none".
    std::string partsMethod = "none";
    /// The update (physics and game logic) summed over all the frames.
    double physicsAndLogicMs = 0;
    /// The frames taken apart, their wall time, and each drawn part's milliseconds summed over them.
    unsigned partFrames = 0;
    double partFramesMs = 0;
    double parallaxMs = 0;
    double trackMeshMs = 0;
    double spritesAndBatchesMs = 0;
    double hudMs = 0;
};

/// One JSON line: {"frames","seconds","msPerFrame","drawCallsPerFrame","cpuMsPerFrame","frameMsP50",
/// "frameMsP95","frameMsP99","timedFrames","startupMs","partsMethod","partFrames","parts":{
/// "physicsAndLogic","parallax","trackMesh","spritesAndBatches","hud","rest"}}. "msPerFrame", the
/// percentiles and "cpuMsPerFrame" are over the timed frames; each part is a mean in milliseconds
/// over the frames taken apart ("physicsAndLogic" over all frames), and "rest" is what those frames
/// cost beyond the other parts (clearing, the scene walk, showing the frame, and the waits).
std::string benchmarkJson(const BenchmarkFigures& figures);
