#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "AudioFiles.h"
#include "Effects.h"

using namespace soundgen;

namespace {

/// Power of one frequency in a signal (Goertzel).
double powerAt(const Buffer& samples, double frequency) {
    const double w = kTwoPi * frequency / kSampleRate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float x : samples) {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

float largestStep(const Buffer& samples) {
    float largest = 0;
    for (size_t i = 1; i < samples.size(); ++i) largest = std::max(largest, std::fabs(samples[i] - samples[i - 1]));
    return largest;
}

uint32_t readLittleEndian(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

}  // namespace

TEST(SynthTest, EngineLoopIsOneSecondAndHasNoSeam) {
    const Buffer loop = engineLoop();
    ASSERT_EQ(loop.size(), static_cast<size_t>(kSampleRate));
    // Played end to start, the step across the seam is like the steps on either side of it: a
    // discontinuity there would click once a second.
    const float seam = std::fabs(loop.front() - loop.back());
    const float beside =
        std::max(std::fabs(loop[1] - loop[0]), std::fabs(loop[loop.size() - 1] - loop[loop.size() - 2]));
    EXPECT_LE(seam, 2 * beside + 0.01f);
    EXPECT_LT(largestStep(loop), 0.25f) << "no clicks inside the loop either";
    // The firing note sits at 60 Hz: it must carry far more energy than a neighbouring frequency.
    EXPECT_GT(powerAt(loop, 60), 20 * powerAt(loop, 47));
}

TEST(SynthTest, CountdownBeepIsAtC5) {
    const Buffer beep = beepC5();
    const double c5 = powerAt(beep, 523.25);
    EXPECT_GT(c5, 50 * powerAt(beep, 493.88));  // B4
    EXPECT_GT(c5, 50 * powerAt(beep, 554.37));  // C#5
}

TEST(SynthTest, VariantsDifferAndRepeatExactly) {
    struct Case {
        const char* name;
        Buffer (*make)(uint64_t);
    };
    const Case cases[] = {{"crash", crashSound}, {"growl", bearGrowl}, {"ouch", bearOuch}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Buffer first = c.make(1);
        EXPECT_EQ(first, c.make(1)) << "the same variant must give the same samples";
        EXPECT_NE(first, c.make(2));
        const float peak =
            *std::max_element(first.begin(), first.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_GT(std::fabs(peak), 0.5f) << "not silent";
        EXPECT_LE(std::fabs(peak), 1.0f) << "not clipped";
    }
}

TEST(SynthTest, WavHeaderDescribesSixteenBitMonoPcm) {
    const Buffer samples = {0.0f, 1.0f, -1.0f, 2.0f};
    const std::string wav = encodeWav(samples);
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(readLittleEndian(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(readLittleEndian(wav, 20, 2), 1u);  // PCM
    EXPECT_EQ(readLittleEndian(wav, 22, 2), 1u);  // mono
    EXPECT_EQ(readLittleEndian(wav, 24, 4), static_cast<uint32_t>(kSampleRate));
    EXPECT_EQ(readLittleEndian(wav, 34, 2), 16u);
    EXPECT_EQ(readLittleEndian(wav, 40, 4), 8u);
    EXPECT_EQ(static_cast<int16_t>(readLittleEndian(wav, 46, 2)), 32767);
    EXPECT_EQ(static_cast<int16_t>(readLittleEndian(wav, 50, 2)), 32767) << "out-of-range samples clip";
}
