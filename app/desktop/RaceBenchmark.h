#pragma once

#include <chrono>

#include "engine/platform/Platform.h"

struct DesktopOptions;

/// Plays the race of --track uncapped, in a window where there is a display and offscreen where
/// there is none, and prints one JSON line of what its frames cost (`benchmarkJson`): every frame
/// is waited for with glFinish, so its time is its cost; the parts are timed by the GPU's clock
/// where the driver has timer queries, otherwise with glFinish between them. `launch` is when the
/// process started, for the start-up figure. Returns the process's exit status.
int runRaceBenchmark(const DesktopOptions& options, const engine::PlatformOptions& platformSettings,
                     std::chrono::steady_clock::time_point launch);
