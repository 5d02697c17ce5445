#include "engine/audio/TruePeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The gain moves between samples, which an interpolating converter smears a little: the limiter aims
// this much under the ceiling so the drawn wave stays below it.
constexpr float kSafety = 0.985f;  // about 0.13 dB

}  // namespace

TruePeakLimiter::TruePeakLimiter(int sampleRate, int channels, const Settings& settings)
    : channels_(channels == 1 ? 1u : 2u),
      threshold_(std::max(1e-6f, settings.ceiling) * kSafety),
      box_(std::max<size_t>(1, static_cast<size_t>(std::lround(settings.lookAheadSeconds * sampleRate)))),
      // A peak reported for a sample may lie up to the estimator's delay away from it: the hold
      // covers that, and the signal waits that much longer, so the lowered gain spans the peak.
      hold_(box_ + TruePeakEstimator::kDelaySamples + 1),
      latency_(box_ + TruePeakEstimator::kDelaySamples - 1),
      release_(1.0 - std::exp(-1.0 / (std::max(1e-3, settings.releaseSeconds) * std::max(1, sampleRate)))),
      estimators_(channels_),
      delay_(latency_ * channels_, 0.0f),
      boxValues_(box_, 1.0) {
    boxSum_ = static_cast<double>(box_);
}

void TruePeakLimiter::reset() {
    for (TruePeakEstimator& estimator : estimators_) estimator.reset();
    std::fill(delay_.begin(), delay_.end(), 0.0f);
    delayAt_ = 0;
    minima_.clear();
    std::fill(boxValues_.begin(), boxValues_.end(), 1.0);
    boxAt_ = 0;
    boxSum_ = static_cast<double>(box_);
    released_ = 1;
    lastGain_ = 1;
    frame_ = 0;
}

void TruePeakLimiter::process(float* interleaved, size_t frames) {
    const size_t slots = latency_;
    for (size_t f = 0; f < frames; ++f, ++frame_) {
        float* sample = interleaved + f * channels_;
        float peak = 0;
        for (size_t c = 0; c < channels_; ++c) {
            // NaN is neither heard nor measured: it goes out as silence.
            if (std::isnan(sample[c])) sample[c] = 0;
            peak = std::max(peak, estimators_[c].push(sample[c]));
        }
        const double wanted = peak > threshold_ ? threshold_ / peak : 1.0;

        // Sliding minimum over the hold window.
        while (!minima_.empty() && minima_.back().second >= wanted) minima_.pop_back();
        minima_.emplace_back(frame_, wanted);
        while (minima_.front().first + hold_ <= frame_) minima_.pop_front();
        const double held = minima_.front().second;

        // Falls at once (the box below makes the fall smooth), rises with the release.
        released_ = held < released_ ? held : released_ + (held - released_) * release_;

        boxSum_ += released_ - boxValues_[boxAt_];
        boxValues_[boxAt_] = released_;
        boxAt_ = (boxAt_ + 1) % box_;
        // The running sum drifts by rounding; once per box it is summed afresh.
        if (boxAt_ == 0) {
            boxSum_ = 0;
            for (double value : boxValues_) boxSum_ += value;
        }
        const double gain = std::min(1.0, boxSum_ / static_cast<double>(box_));
        lastGain_ = gain;

        // The frame in the slot is the one that went in `latency_` frames ago.
        float* slot = delay_.data() + delayAt_ * channels_;
        for (size_t c = 0; c < channels_; ++c) {
            const float delayed = slot[c];
            slot[c] = sample[c];
            sample[c] = static_cast<float>(delayed * gain);
        }
        delayAt_ = (delayAt_ + 1) % slots;
    }
}

}  // namespace engine
