#include "engine/audio/LoudnessMeter.h"

#include <gtest/gtest.h>

#include <vector>

#include "AudioSignals.h"

using engine::LoudnessMeter;
using namespace audio_signals;

namespace {

LoudnessMeter measure(const std::vector<float>& stereo, int rate = kRate) {
    LoudnessMeter meter(rate, 2);
    meter.addSamples(stereo);
    return meter;
}

}  // namespace

TEST(LoudnessMeter, KWeightingMatchesTheRecommendationsCoefficientsAt48kHz) {
    // The coefficients printed in ITU-R BS.1770-4 for 48 kHz.
    const LoudnessMeter::Coefficients shelf = LoudnessMeter::headShelf(48000);
    EXPECT_NEAR(shelf.b0, 1.53512485958697, 1e-9);
    EXPECT_NEAR(shelf.b1, -2.69169618940638, 1e-9);
    EXPECT_NEAR(shelf.b2, 1.19839281085285, 1e-9);
    EXPECT_NEAR(shelf.a1, -1.69065929318241, 1e-9);
    EXPECT_NEAR(shelf.a2, 0.73248077421585, 1e-9);
    const LoudnessMeter::Coefficients cut = LoudnessMeter::lowCut(48000);
    EXPECT_NEAR(cut.a1, -1.99004745483398, 1e-9);
    EXPECT_NEAR(cut.a2, 0.99007225036621, 1e-9);
}

TEST(LoudnessMeter, SteadySinesReadTheirReferenceLoudness) {
    // EBU Tech 3341: a 1 kHz sine at -23 dBFS in both channels is -23.0 LUFS and one at -33 dBFS is
    // -33.0; at 997 Hz the K-weighting differs by under 0.01 dB. At one channel only, 3 dB less.
    struct Row {
        double frequency, amplitudeDb, seconds;
        int rate;
        double lufs;
    };
    const Row rows[] = {{1000, -23, 20, 48000, -23.0},
                        {1000, -33, 20, 48000, -33.0},
                        {997, -20, 10, 48000, -20.0},
                        {997, -20, 10, 44100, -20.0},
                        {997, -23, 10, 44100, -23.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.frequency << " Hz at " << row.amplitudeDb << " dBFS, " << row.rate);
        const LoudnessMeter meter =
            measure(sine(row.frequency, row.seconds, fromDecibels(row.amplitudeDb), 0, row.rate), row.rate);
        EXPECT_NEAR(meter.getIntegratedLoudness(), row.lufs, 0.05);
        EXPECT_NEAR(meter.getUngatedLoudness(), row.lufs, 0.05);
        EXPECT_NEAR(meter.getSamplePeak(), row.amplitudeDb, 0.01);
    }
    std::vector<float> leftOnly = sine(1000, 10, 1.0);
    for (size_t i = 1; i < leftOnly.size(); i += 2) leftOnly[i] = 0;
    EXPECT_NEAR(measure(leftOnly).getIntegratedLoudness(), -3.01, 0.05);
}

TEST(LoudnessMeter, TheGatesLeaveOutQuietPassages) {
    // EBU Tech 3341 cases 3 and 4: quiet stretches around a -23 dBFS tone do not pull it down.
    struct Piece {
        double db, seconds;
    };
    const std::vector<std::vector<Piece>> cases = {{{-36, 10}, {-23, 60}, {-36, 10}},
                                                   {{-72, 10}, {-36, 10}, {-23, 60}, {-36, 10}, {-72, 10}}};
    for (const auto& pieces : cases) {
        SCOPED_TRACE(pieces.size());
        std::vector<float> signal;
        for (const Piece& piece : pieces) append(signal, sine(1000, piece.seconds, fromDecibels(piece.db)));
        EXPECT_NEAR(measure(signal).getIntegratedLoudness(), -23.0, 0.1);
    }
    EXPECT_EQ(measure(std::vector<float>(2 * kRate * 5, 0.0f)).getIntegratedLoudness(), LoudnessMeter::kSilence);
    // A tenth of a second is too short for a block; the ungated figure still reads it.
    const LoudnessMeter blip = measure(sine(1000, 0.1, fromDecibels(-20)));
    EXPECT_EQ(blip.getIntegratedLoudness(), LoudnessMeter::kSilence);
    EXPECT_NEAR(blip.getUngatedLoudness(), -20.0, 0.3);
    EXPECT_EQ(measure(sine(1000, 5, fromDecibels(-75))).getIntegratedLoudness(), LoudnessMeter::kSilence)
        << "below the absolute gate";
}

TEST(LoudnessMeter, TruePeakFindsPeaksBetweenSamples) {
    // A sine at a quarter of the sample rate, sampled 45 degrees off its crests: every sample is at
    // 0.707 of the wave's height, which the true peak must still see.
    struct Row {
        double frequency, phase, amplitude, truePeakDb, tolerance;
    };
    const Row rows[] = {{kRate / 4.0, kPi / 4, 1.0, 0.0, 0.1},
                        {kRate / 4.0, kPi / 4, 0.5, -6.02, 0.1},
                        {997, 0, 0.5, -6.02, 0.02},
                        {kRate / 6.0, kPi / 6, 1.0, 0.0, 0.1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.frequency << " Hz");
        const LoudnessMeter meter = measure(sine(row.frequency, 1, row.amplitude, row.phase));
        EXPECT_NEAR(meter.getTruePeak(), row.truePeakDb, row.tolerance);
        EXPECT_LE(meter.getSamplePeak(), meter.getTruePeak() + 1e-9);
    }
    const LoudnessMeter quarter = measure(sine(kRate / 4.0, 1, 1.0, kPi / 4));
    EXPECT_NEAR(quarter.getSamplePeak(), -3.01, 0.01);
}

TEST(LoudnessMeter, LoudnessPerSecondFollowsTheLevel) {
    std::vector<float> signal = sine(1000, 2, fromDecibels(-23));
    append(signal, sine(1000, 2, fromDecibels(-13)));
    LoudnessMeter meter(kRate, 2);
    // Fed in odd pieces, as a recording comes.
    for (size_t at = 0; at < signal.size(); at += 2 * 777)
        meter.addSamples(signal.data() + at, std::min<size_t>(777, (signal.size() - at) / 2));
    const std::vector<double> seconds = meter.getLoudnessPerSecond();
    ASSERT_EQ(seconds.size(), 4u);
    EXPECT_NEAR(seconds[0], -23, 0.1);
    EXPECT_NEAR(seconds[1], -23, 0.05);
    EXPECT_NEAR(seconds[2], -13, 0.05);
    EXPECT_NEAR(seconds[3], -13, 0.05);
}
