/*
 * Drives the limiter with synthetic stereo signals and judges what comes out with the loudness
 * meter, so a wrong meter reading would fail tests here too. Most tests send a signal through
 * limited() and then measure(), and compare decibel figures with the ceiling or with the input.
 * One test calls the limiter directly because it also needs the latency and the current gain.
 * Samples are interleaved, so a frame number is doubled to index a vector.
 */
#include "engine/audio/TruePeakLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "AudioSignals.h"
#include "engine/audio/LoudnessMeter.h"

using engine::LoudnessMeter;
using engine::TruePeakLimiter;
using namespace audio_signals;

namespace {

// Takes the signal by value because process() overwrites its buffer. The result is as long as the
// input but late by the limiter's latency, so it opens with silence and the input's last frames do
// not come out.
std::vector<float> limited(std::vector<float> stereo, const TruePeakLimiter::Settings& settings = {}) {
    TruePeakLimiter limiter(kRate, 2, settings);
    // In pieces, as an audio callback would hand them over.
    for (size_t at = 0; at < stereo.size(); at += 2 * 512)
        limiter.process(stereo.data() + at, std::min<size_t>(512, (stereo.size() - at) / 2));
    return stereo;
}

LoudnessMeter measure(const std::vector<float>& stereo) {
    LoudnessMeter meter(kRate, 2);
    meter.addSamples(stereo);
    return meter;
}

// `seconds` is the whole length and the jump falls halfway: step(0.1, 1.5, 2) gives 192000 floats
// and changes level at index 96000, one second in.
std::vector<float> step(double before, double after, double seconds) {
    std::vector<float> out(static_cast<size_t>(2 * seconds * kRate));
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(i < out.size() / 2 ? before : after);
    return out;
}

// One-frame clicks in both channels, 997 frames apart from frame 0. An interval of 997 drifts
// against the 512-frame pieces of limited(), so the clicks land at varying places within them.
std::vector<float> clicks(double amplitude, double seconds) {
    std::vector<float> out(static_cast<size_t>(2 * seconds * kRate), 0.0f);
    for (size_t i = 0; i < out.size(); i += 2 * 997) out[i] = out[i + 1] = static_cast<float>(amplitude);
    return out;
}

}  // namespace

TEST(TruePeakLimiter, TheTruePeakNeverPassesTheCeiling) {
    struct Row {
        std::string name;
        std::vector<float> signal;
        float ceiling;
    };
    std::vector<float> burst = sine(200, 0.5, 0.1);
    append(burst, sine(3000, 0.3, 4.0));
    append(burst, sine(200, 0.5, 0.1));
    const Row rows[] = {
        {"full-scale sine", sine(997, 2, 1.0), 0.891f},
        {"inter-sample peaks", sine(kRate / 4.0, 2, 1.0, kPi / 4), 0.891f},
        {"hot inter-sample peaks", sine(kRate / 4.0, 2, 1.9, kPi / 4), 0.5f},
        {"step up", step(0.1, 1.5, 2), 0.891f},
        {"step down", step(1.5, 0.1, 2), 0.891f},
        {"loud burst", burst, 0.891f},
        {"clicks", clicks(3.0, 1), 0.891f},
        {"bass at +12 dB", sine(55, 2, 4.0), 0.7f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TruePeakLimiter::Settings settings;
        settings.ceiling = row.ceiling;
        const std::vector<float> out = limited(row.signal, settings);
        const LoudnessMeter meter = measure(out);
        EXPECT_LE(meter.getTruePeak(), LoudnessMeter::toDecibels(row.ceiling));
        EXPECT_LE(meter.getSamplePeak(), LoudnessMeter::toDecibels(row.ceiling));
        // The margin must exceed 3 dB: in the quarter-rate rows the samples lie 3.01 dB under the
        // crests, so even ideal limiting leaves the sample peak that far below the ceiling.
        EXPECT_GT(meter.getSamplePeak(), LoudnessMeter::toDecibels(row.ceiling) - 6) << "limited, not muted";
    }
}

TEST(TruePeakLimiter, BelowTheCeilingTheSignalOnlyComesLater) {
    const std::vector<float> in = sine(440, 1, 0.5);
    TruePeakLimiter limiter(kRate, 2, {});
    std::vector<float> out = in;
    limiter.process(out.data(), out.size() / 2);
    const size_t latency = limiter.getLatencyFrames();
    ASSERT_GT(latency, 0u);
    for (size_t i = 0; i < 2 * latency; ++i) ASSERT_EQ(out[i], 0.0f) << i;
    // Exact equality holds only if the samples are delayed with a gain of exactly 1 and are not
    // filtered.
    for (size_t i = 2 * latency; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - 2 * latency]) << i;
    EXPECT_EQ(limiter.getCurrentGain(), 1.0f);
}

TEST(TruePeakLimiter, SilenceStaysSilentAndNaNIsSilenced) {
    std::vector<float> in(2 * kRate, 0.0f);
    in[1000] = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> out = limited(in);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
}

TEST(TruePeakLimiter, LouderInIsLouderOut) {
    // The gain falls only as far as the peak needs, so the order of levels is kept; under the ceiling
    // the ratios are kept too.
    const double levels[] = {0.05, 0.1, 0.2, 0.4, 0.8, 1.6, 3.2};
    double previous = LoudnessMeter::kSilence;
    for (double level : levels) {
        SCOPED_TRACE(level);
        const LoudnessMeter meter = measure(limited(sine(300, 3, level)));
        const double loudness = meter.getIntegratedLoudness();
        EXPECT_GT(loudness, previous);
        if (level < 0.8) {
            EXPECT_NEAR(loudness, measure(sine(300, 3, level)).getIntegratedLoudness(), 0.05);
        }
        previous = loudness;
    }
}

TEST(TruePeakLimiter, TheGainComesBackAfterAPeak) {
    // A loud click, then a quiet tone: after the release the tone is at its own level again.
    std::vector<float> signal = clicks(4.0, 0.01);
    append(signal, sine(440, 2, 0.3));
    const std::vector<float> out = limited(signal);
    // The last 48000 floats are 24000 frames, the final half second, about 1.5 s after the click.
    const std::vector<float> tail(out.end() - 2 * kRate / 2, out.end());
    EXPECT_NEAR(measure(tail).getSamplePeak(), LoudnessMeter::toDecibels(0.3), 0.05);
}
