#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "engine/audio/TruePeakEstimator.h"

namespace engine {

/// Keeps interleaved float audio under a ceiling between its samples as well as on them: it looks
/// ahead, estimates each sample's true peak by oversampling, and lowers the gain early and smoothly
/// enough that the peak arrives already under the ceiling; the gain then comes back with an
/// exponential release. Below the ceiling the signal passes unchanged, only delayed by
/// getLatencyFrames(). One limiter per stream; the gain is shared by the channels, so the stereo
/// image stays where it is.
class TruePeakLimiter {
public:
    struct Settings {
        /// Linear ceiling for the true peak (0.891 is -1 dBTP).
        float ceiling = 0.891f;
        /// How long before a peak the gain begins to fall, in seconds.
        double lookAheadSeconds = 0.002;
        /// Time constant of the gain's return after a peak, in seconds.
        double releaseSeconds = 0.15;
    };

    TruePeakLimiter(int sampleRate, int channels, const Settings& settings);

    /// Limits `frames` frames in place; what comes out is the input of getLatencyFrames() earlier.
    void process(float* interleaved, size_t frames);
    /// Empties the look-ahead (the next frames start after silence).
    void reset();

    size_t getLatencyFrames() const { return latency_; }
    /// The gain applied to the frame that came out last (1 when nothing is being limited).
    float getCurrentGain() const { return static_cast<float>(lastGain_); }

private:
    size_t channels_;
    float threshold_;
    size_t box_;
    size_t hold_;
    size_t latency_;
    double release_;
    std::vector<TruePeakEstimator> estimators_;
    /// The frames waiting for their gain, channels_ samples each.
    std::vector<float> delay_;
    size_t delayAt_ = 0;
    /// Sliding minimum of the wanted gains over the hold window: (frame number, gain), rising gains.
    std::deque<std::pair<size_t, double>> minima_;
    std::vector<double> boxValues_;
    size_t boxAt_ = 0;
    double boxSum_ = 0;
    double released_ = 1;
    double lastGain_ = 1;
    size_t frame_ = 0;
};

}  // namespace engine
