/*
 * Boils the sums of a benchmark run down to means and percentiles and prints them as a single JSON
 * object. The sums have different divisors: all frames, the timed frames or the frames taken
 * apart, and each must be divided by its own.
 */
#include "app/desktop/BenchmarkReport.h"

#include <algorithm>
#include <cstdio>

namespace {

// A run without frames of some kind gives 0 here, where a division would give NaN or infinity,
// which JSON has no way to write.
double mean(double total, double count) { return count > 0 ? total / count : 0.0; }

}  // namespace

std::string benchmarkJson(const BenchmarkFigures& f) {
    const double frames = f.frames;
    const auto timed = static_cast<double>(f.frameTimes.count());
    const double partFrames = f.partFrames;
    // Divided by all frames, unlike the four drawn parts. If a frame taken apart averages 16.7 ms
    // and the five parts add up to 12.0, rest is 4.7.
    const double physics = mean(f.physicsAndLogicMs, frames);
    const double parallax = mean(f.parallaxMs, partFrames);
    const double mesh = mean(f.trackMeshMs, partFrames);
    const double sprites = mean(f.spritesAndBatchesMs, partFrames);
    const double hud = mean(f.hudMs, partFrames);
    // Timer queries run on the GPU's clock beside the main thread, so the parts can add up to a
    // little more than the frame; the rest is then none.
    const double rest =
        partFrames > 0 ? std::max(0.0, mean(f.partFramesMs, partFrames) - physics - parallax - mesh - sprites - hud)
                       : 0;
    char line[1024];
    // The arguments must follow the order of the format, and partsMethod goes in unescaped, so it
    // must hold no quote or backslash.
    std::snprintf(line, sizeof line,
                  "{\"frames\":%u,\"seconds\":%.6f,\"msPerFrame\":%.4f,\"drawCallsPerFrame\":%.2f,"
                  "\"cpuMsPerFrame\":%.4f,\"frameMsP50\":%.4f,\"frameMsP95\":%.4f,\"frameMsP99\":%.4f,"
                  "\"timedFrames\":%u,\"startupMs\":%.1f,\"partsMethod\":\"%s\",\"partFrames\":%u,"
                  "\"parts\":{\"physicsAndLogic\":%.4f,\"parallax\":%.4f,\"trackMesh\":%.4f,"
                  "\"spritesAndBatches\":%.4f,\"hud\":%.4f,\"rest\":%.4f}}",
                  f.frames, f.seconds, mean(f.timedFramesMs, timed), mean(static_cast<double>(f.drawCalls), frames),
                  mean(f.cpuSeconds * 1000, timed), f.frameTimes.percentile(50), f.frameTimes.percentile(95),
                  f.frameTimes.percentile(99), static_cast<unsigned>(f.frameTimes.count()), f.startupMs,
                  f.partsMethod.c_str(), f.partFrames, physics, parallax, mesh, sprites, hud, rest);
    return line;
}
