#include "host/desktop/audio/OutputStage.h"

#include <cmath>

namespace host {
namespace {

engine::TruePeakLimiter::Settings limiterSettings() {
    engine::TruePeakLimiter::Settings settings;
    settings.ceiling = std::pow(10.0f, OutputStage::kCeilingDb / 20.0f);
    settings.lookAheadSeconds = 0.002;
    // Slow enough that music under a crash does not pump audibly, quick enough to be back for the
    // next bar.
    settings.releaseSeconds = 0.2;
    return settings;
}

}  // namespace

OutputStage::OutputStage(int sampleRate) : limiter_(sampleRate > 0 ? sampleRate : 44100, 2, limiterSettings()) {}

float OutputStage::getMakeUpGain() { return std::pow(10.0f, kMakeUpGainDb / 20.0f); }

void OutputStage::process(float* stereo, int frames) {
    if (frames <= 0) return;
    const float gain = getMakeUpGain();
    for (int i = 0; i < 2 * frames; ++i) stereo[i] *= gain;
    limiter_.process(stereo, static_cast<size_t>(frames));
}

}  // namespace host
