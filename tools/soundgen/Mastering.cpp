/*
 * Measures loudness and true peak, and brings sounds to a target loudness under a peak ceiling.
 * The mono and stereo entry points share one routine on interleaved samples, which applies a gain,
 * limits, measures and corrects. Songs add an outer loop that encodes, decodes and measures again,
 * because the decoded MP3 is what has to meet the figures. A gain or fade applied after mastering
 * shifts the level that was set.
 */
#include "Mastering.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "AudioFiles.h"
#include "engine/audio/LoudnessMeter.h"
#include "engine/audio/TruePeakLimiter.h"

namespace soundgen {
namespace {

using engine::LoudnessMeter;
using engine::TruePeakLimiter;

std::vector<float> interleave(const Buffer& left, const Buffer& right) {
    // Frames beyond the shorter channel are dropped.
    std::vector<float> stereo(2 * std::min(left.size(), right.size()));
    for (size_t i = 0; i < stereo.size() / 2; ++i) {
        stereo[2 * i] = left[i];
        stereo[2 * i + 1] = right[i];
    }
    return stereo;
}

LoudnessMeter measured(const std::vector<float>& samples, int channels) {
    LoudnessMeter meter(kSampleRate, channels);
    // The meter takes a count of frames, not floats, hence the division.
    meter.addSamples(samples.data(), samples.size() / static_cast<size_t>(channels));
    return meter;
}

double loudness(const std::vector<float>& samples, int channels) {
    const LoudnessMeter meter = measured(samples, channels);
    const double integrated = meter.getIntegratedLoudness();
    // When gating leaves nothing to integrate, the ungated level stands in, so that very short
    // sounds can still be mastered.
    return integrated > LoudnessMeter::kSilence ? integrated : meter.getUngatedLoudness();
}

/// Gain, limit and correct, on interleaved samples.
void master(std::vector<float>& samples, int channels, double lufs, double ceilingDb) {
    const double start = loudness(samples, channels);
    // Silence has no level to correct; the gain it would ask for is meaningless, so the samples
    // stay untouched.
    if (start <= LoudnessMeter::kSilence) return;
    // Each pass starts again from this copy, so limiting never piles up on already limited audio.
    const std::vector<float> original = samples;
    double gainDb = lufs - start;
    TruePeakLimiter::Settings settings;
    settings.ceiling = static_cast<float>(std::pow(10.0, ceilingDb / 20.0));
    settings.lookAheadSeconds = 0.003;
    settings.releaseSeconds = 0.08;
    // Each pass corrects the gain by what is still missing; a hard-limited sound needs a few more.
    for (int pass = 0; pass < 24; ++pass) {
        const float gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
        // A fresh limiter per pass, so no gain reduction or delayed audio carries over from the
        // last one.
        TruePeakLimiter limiter(kSampleRate, channels, settings);
        const size_t latency = limiter.getLatencyFrames();
        // The limiter delays what it lets through: run it on past the end, then drop the delay.
        std::vector<float> work(original.size() + latency * channels, 0.0f);
        for (size_t i = 0; i < original.size(); ++i) work[i] = original[i] * gain;
        limiter.process(work.data(), work.size() / static_cast<size_t>(channels));
        // Dropping exactly the added latency restores the original length and alignment.
        samples.assign(work.begin() + static_cast<long>(latency * channels), work.end());
        const double missing = lufs - loudness(samples, channels);
        if (std::fabs(missing) < 0.02) break;
        // If a pass lands at -14.6 LUFS for a target of -14, the gain rises by 0.6 dB. The limiter
        // takes back part of that, which is why it repeats.
        gainDb += missing;
    }
}

}  // namespace

double loudnessOf(const Buffer& mono) { return loudness(mono, 1); }

double loudnessOf(const Buffer& left, const Buffer& right) { return loudness(interleave(left, right), 2); }

double truePeakOf(const Buffer& mono) { return measured(mono, 1).getTruePeak(); }

double truePeakOf(const Buffer& left, const Buffer& right) {
    return measured(interleave(left, right), 2).getTruePeak();
}

void masterMono(Buffer& mono, double lufs, double ceilingDb) { master(mono, 1, lufs, ceilingDb); }

// Both channels should be equally long: frames past the end of the shorter one are not mastered.
void masterStereo(Buffer& left, Buffer& right, double lufs, double ceilingDb) {
    std::vector<float> stereo = interleave(left, right);
    master(stereo, 2, lufs, ceilingDb);
    for (size_t i = 0; i < stereo.size() / 2; ++i) {
        left[i] = stereo[2 * i];
        right[i] = stereo[2 * i + 1];
    }
}

std::string masterSong(Buffer& left, Buffer& right, double lufs, double ceilingDb, int kilobitsPerSecond) {
    // Mastering overwrites its input, so each attempt needs the unmastered mix. On return the
    // channels hold the last attempt's mastered audio, not the decoded MP3.
    const Buffer originalLeft = left, originalRight = right;
    // Limited a little under the ceiling, which the encoder's ripple then mostly stays under; what
    // the encoder changes in loudness is made up on the next round.
    double target = lufs;
    std::string bytes;
    for (int attempt = 0; attempt < 6; ++attempt) {
        left = originalLeft;
        right = originalRight;
        masterStereo(left, right, target, ceilingDb - 0.5);
        bytes = encodeMp3(left, right, kilobitsPerSecond);
        Buffer decodedLeft, decodedRight;
        if (bytes.empty() || !decodeMp3(bytes, decodedLeft, decodedRight)) return {};
        // The peak comes first; loudness is only looked at once the peak fits. With a ceiling of
        // -1 dBTP and a decoded peak of -0.7, the target drops by 0.35.
        const double over = truePeakOf(decodedLeft, decodedRight) - ceilingDb;
        const double missing = lufs - loudnessOf(decodedLeft, decodedRight);
        if (over > 0) {
            target -= over + 0.05;
        } else if (missing > 0.05) {
            target += missing;
        } else {
            break;
        }
    }
    return bytes;
}

void applyGain(Buffer& left, Buffer& right, double decibels) {
    const float gain = static_cast<float>(std::pow(10.0, decibels / 20.0));
    for (float& s : left) s *= gain;
    for (float& s : right) s *= gain;
}

void fadeOutEnd(Buffer& samples, double seconds) {
    // At least one sample is faded even for zero seconds, and at most the whole buffer; an empty
    // buffer gives a length of 0 and skips the loop.
    const size_t length = std::min(samples.size(), static_cast<size_t>(std::max(1, secondsToSamples(seconds))));
    const size_t start = samples.size() - length;
    for (size_t i = 0; i < length; ++i) {
        // Counting from i + 1 makes x reach 1 on the last sample, where the gain is 0. Four
        // samples get about 0.85, 0.5, 0.15 and 0.
        const double x = static_cast<double>(i + 1) / static_cast<double>(length);
        samples[start + i] *= static_cast<float>(0.5 + 0.5 * std::cos(kPi * x));
    }
}

}  // namespace soundgen
