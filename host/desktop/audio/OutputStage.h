#pragma once

#include "engine/audio/TruePeakLimiter.h"

namespace host {

/// What the desktop does to the mix on its way to the speakers (and into a recording): one make-up
/// gain for effects and music alike, then a true-peak limiter. The game's own gains are small (a
/// phone is held close to the ear); at the default options the make-up brings a race to about
/// -16 LUFS, where other games on a computer sit, and the limiter keeps the louder moments and
/// louder options from clipping. One gain for everything keeps the order and the ratios of the
/// game's gains; silence stays silence.
class OutputStage {
public:
    /// In decibels, applied to the whole mix.
    static constexpr float kMakeUpGainDb = 21.5f;
    /// The true-peak ceiling, in dBTP.
    static constexpr float kCeilingDb = -1.0f;

    explicit OutputStage(int sampleRate);

    /// Interleaved stereo frames, in place; they come out getLatencyFrames() later.
    void process(float* stereo, int frames);
    size_t getLatencyFrames() const { return limiter_.getLatencyFrames(); }
    static float getMakeUpGain();

private:
    engine::TruePeakLimiter limiter_;
};

}  // namespace host
