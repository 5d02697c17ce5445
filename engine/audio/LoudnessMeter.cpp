/*
 * Measures loudness as a stream: addSamples filters each sample and adds its square to the current
 * 100 ms step, and the getters combine finished steps into longer windows on demand. Filter state
 * and running sums carry over between calls, so how the input is split does not change the
 * figures. The overall sum and the peaks are kept apart from the steps, so they also cover the
 * samples of an unfinished step, which the windowed figures leave out.
 */
#include "engine/audio/LoudnessMeter.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kStepsPerBlock = 4;  // 400 ms
constexpr size_t kStepsPerSecond = 10;
constexpr size_t kStepsPerShortTerm = 30;  // 3 s
constexpr double kAbsoluteGate = -70.0;
constexpr double kRelativeGate = -10.0;

}  // namespace

// A bilinear transform whose tan() prewarps the corner, so the shelf sits at the same frequency at
// every usual sample rate. Low frequencies pass at gain 1 and the highest at vh, about 1.585 (4
// dB).
LoudnessMeter::Coefficients LoudnessMeter::headShelf(int sampleRate) {
    // The filter of the recommendation, given there at 48 kHz, recomputed from its analogue prototype.
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(kPi * f0 / sampleRate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// The numerator 1, -2, 1 sums to zero, so a constant offset is removed. It is not divided by a0,
// which leaves the highest frequencies a gain of a0, about 1.005 at 48 kHz.
LoudnessMeter::Coefficients LoudnessMeter::lowCut(int sampleRate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / sampleRate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// A rate of 0 or less becomes 44100, and any channel count but 1 is taken as stereo. stepFrames_
// and filters_ are computed from sampleRate_ and channels_, so those members must stay declared
// first.
LoudnessMeter::LoudnessMeter(int sampleRate, int channels)
    : sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      channels_(channels == 1 ? 1u : 2u),
      stepFrames_(static_cast<size_t>(std::max(1, sampleRate_ / 10))),
      filters_(channels_) {
    for (Channel& channel : filters_) {
        channel.shelf.c = headShelf(sampleRate_);
        channel.cut.c = lowCut(sampleRate_);
    }
}

void LoudnessMeter::addSamples(const float* interleaved, size_t frames) {
    for (size_t frame = 0; frame < frames; ++frame) {
        for (size_t c = 0; c < channels_; ++c) {
            const float sample = interleaved[frame * channels_ + c];
            Channel& channel = filters_[c];
            // Both stages remember earlier samples, so each sample must pass through its own
            // channel's filters exactly once and in order. The peaks below are taken from the
            // unweighted sample.
            const double weighted = channel.cut.process(channel.shelf.process(sample));
            stepSum_ += weighted * weighted;
            totalSum_ += weighted * weighted;
            samplePeak_ = std::max(samplePeak_, std::fabs(sample));
            truePeak_ = std::max(truePeak_, channel.peak.push(sample));
        }
        ++totalFrames_;
        // A step closes only when full, with the squares of all channels in one sum.
        if (++stepFill_ == stepFrames_) {
            steps_.push_back(stepSum_);
            stepSum_ = 0;
            stepFill_ = 0;
        }
    }
}

// Needs 0 < steps <= end <= steps_.size(); a smaller `end` would wrap the unsigned start index.
// The division is by frames, not by channels, so the same signal in two channels reads 3 dB above
// one channel alone.
double LoudnessMeter::meanSquare(size_t end, size_t steps) const {
    double sum = 0;
    for (size_t s = end - steps; s < end; ++s) sum += steps_[s];
    return sum / static_cast<double>(steps * stepFrames_);
}

double LoudnessMeter::loudnessOf(double meanSquare) {
    return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : kSilence;
}

// Gates in two passes, averaging powers rather than decibels. Blocks of power 0.01 and 0.0001 both
// pass the absolute gate; their mean 0.00505 reads -23.66, so the threshold is -33.66. The quieter
// block, at -40.69, then drops out and the result is -20.69.
double LoudnessMeter::getIntegratedLoudness() const {
    std::vector<double> blocks;
    for (size_t end = kStepsPerBlock; end <= steps_.size(); ++end) {
        const double power = meanSquare(end, kStepsPerBlock);
        if (loudnessOf(power) > kAbsoluteGate) blocks.push_back(power);
    }
    if (blocks.empty()) return kSilence;
    double sum = 0;
    for (double power : blocks) sum += power;
    const double threshold = loudnessOf(sum / blocks.size()) + kRelativeGate;
    double gatedSum = 0;
    size_t gated = 0;
    for (double power : blocks) {
        if (loudnessOf(power) <= threshold) continue;
        gatedSum += power;
        ++gated;
    }
    return gated ? loudnessOf(gatedSum / gated) : kSilence;
}

double LoudnessMeter::getUngatedLoudness() const {
    return totalFrames_ ? loudnessOf(totalSum_ / static_cast<double>(totalFrames_)) : kSilence;
}

std::vector<double> LoudnessMeter::getLoudnessPerSecond() const {
    std::vector<double> seconds;
    // The windows do not overlap, and a last second that is not complete gets no entry: 25 steps
    // give two values.
    for (size_t end = kStepsPerSecond; end <= steps_.size(); end += kStepsPerSecond)
        seconds.push_back(loudnessOf(meanSquare(end, kStepsPerSecond)));
    return seconds;
}

double LoudnessMeter::getMaxShortTermLoudness() const {
    double loudest = kSilence;
    // With fewer than 30 steps the loop never runs and the result stays kSilence.
    for (size_t end = kStepsPerShortTerm; end <= steps_.size(); ++end)
        loudest = std::max(loudest, loudnessOf(meanSquare(end, kStepsPerShortTerm)));
    return loudest;
}

double LoudnessMeter::toDecibels(double magnitude) { return magnitude > 0 ? 20.0 * std::log10(magnitude) : kSilence; }

double LoudnessMeter::getTruePeak() const { return toDecibels(truePeak_); }

double LoudnessMeter::getSamplePeak() const { return toDecibels(samplePeak_); }

}  // namespace engine
