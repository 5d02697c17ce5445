/*
 * Synthesises the game's effects in memory and measures the samples, so no sound is played and no
 * file is read. The helpers turn a buffer into a number: the power at one frequency, the largest
 * jump between samples, the likeness of two spectra or the share of power in a band. The tests
 * mostly compare such numbers within one sound or between sounds, which keeps them independent of
 * absolute level. The crash, growl and ouch generators take a variant number, and a shared table
 * lists the variants to try.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "AudioFiles.h"
#include "Effects.h"
#include "Mastering.h"
#include "engine/audio/Spectrum.h"

using namespace soundgen;

namespace {

/// Power of one frequency in a signal (Goertzel).
double powerAt(const Buffer& samples, double frequency) {
    // The angle the wanted frequency advances per sample, in radians.
    const double w = kTwoPi * frequency / kSampleRate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float x : samples) {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // The squared magnitude from the last two states. It is not divided by the length, so only
    // results from the same buffer can be compared.
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// Finds clicks: a break in the waveform shows up as one large jump between neighbours. Fewer than
// two samples give 0.
float largestStep(const Buffer& samples) {
    float largest = 0;
    for (size_t i = 1; i < samples.size(); ++i) largest = std::max(largest, std::fabs(samples[i] - samples[i - 1]));
    return largest;
}

uint32_t readLittleEndian(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    // Going through uint8_t first keeps bytes of 0x80 and above from being sign-extended over the
    // higher bits. The bytes 2C 00 00 00 give 44. The result holds four bytes at most.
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
    // The larger of the steps just after the start and just before the end. If it is 0.02, the
    // seam may jump by up to 0.05.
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
    // The notes a semitone below and above. A factor of 50 in power is about 17 dB, so a beep
    // tuned halfway between two notes would fail.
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
        // Compares every sample exactly, so a generator that drew on a clock or on state left from
        // an earlier call would fail here.
        EXPECT_EQ(first, c.make(1)) << "the same variant must give the same samples";
        EXPECT_NE(first, c.make(2));
        // Picks the sample furthest from zero but keeps its sign, hence the fabs in the checks
        // below.
        const float peak =
            *std::max_element(first.begin(), first.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_GT(std::fabs(peak), 0.25f) << "not silent";
        EXPECT_LE(std::fabs(peak), 1.0f) << "not clipped";
    }
}

TEST(SynthTest, WavHeaderDescribesSixteenBitMonoPcm) {
    // Four samples of two bytes make 8 data bytes after the 44-byte header. Sample i starts at 44
    // + 2 * i, so 1.0 is at byte 46 and the out-of-range 2.0 at byte 50.
    const Buffer samples = {0.0f, 1.0f, -1.0f, 2.0f};
    const std::string wav = encodeWav(samples);
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // A RIFF size leaves out the tag and the size field itself: 52 - 8 = 44.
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

namespace {

/// The average magnitude spectrum (bins of 10.8 Hz up to 5 kHz) over the whole sound.
std::vector<double> spectralEnvelope(const Buffer& sound) {
    constexpr size_t kFrame = 4096;
    std::vector<double> envelope(kFrame * 5000 / kSampleRate, 0.0);
    Buffer padded = sound;
    // A sound shorter than one frame is filled up with silence. Otherwise the loop would not run
    // at all and the envelope would stay zero, which cosine cannot compare.
    padded.resize(std::max(padded.size(), kFrame), 0.0f);
    // Frames overlap by half. Samples after the last whole frame are left out.
    for (size_t start = 0; start + kFrame <= padded.size(); start += kFrame / 2) {
        const std::vector<float> bins = engine::Spectrum::magnitudes(padded.data() + start, kFrame);
        // The plain sum serves as well as an average, since cosine divides the overall scale out.
        for (size_t k = 0; k < envelope.size(); ++k) envelope[k] += bins[k];
    }
    return envelope;
}

// Compares shape and not loudness: doubling one spectrum changes nothing. Both vectors need the
// same length and at least one nonzero value. Magnitudes are not negative, so the result lies
// between 0 and 1.
double cosine(const std::vector<double>& a, const std::vector<double>& b) {
    double dot = 0, na = 0, nb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        dot += a[i] * b[i];
        na += a[i] * a[i];
        nb += b[i] * b[i];
    }
    return dot / std::sqrt(na * nb);
}

/// Share of the sound's power between `low` and `high` Hz.
double powerShare(const Buffer& sound, double low, double high) {
    constexpr size_t kFrame = 8192;
    double inside = 0, total = 0;
    Buffer padded = sound;
    padded.resize(std::max(padded.size(), kFrame), 0.0f);
    for (size_t start = 0; start + kFrame <= padded.size(); start += kFrame / 2) {
        const std::vector<float> bins = engine::Spectrum::magnitudes(padded.data() + start, kFrame);
        // Bin 0 is the constant offset, not sound, so it counts neither inside the band nor in the
        // total.
        for (size_t k = 1; k < bins.size(); ++k) {
            const double frequency = static_cast<double>(k) * kSampleRate / kFrame;
            const double power = static_cast<double>(bins[k]) * bins[k];
            total += power;
            // The upper limit is excluded, so bands that meet, such as 20 to 150 and 150 to 2000,
            // do not count a bin twice.
            if (frequency >= low && frequency < high) inside += power;
        }
    }
    // Silence has no power to share out and gives 0 instead of dividing by zero.
    return total > 0 ? inside / total : 0;
}

struct Kind {
    const char* name;
    Buffer (*make)(uint64_t);
    // These match the numbers in the names of the generated WAV files, so the crash has 1, 3 and 4
    // but no 2.
    std::vector<uint64_t> variants;
};

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"crash", crashSound, {1, 3, 4}}, {"growl", bearGrowl, {1, 2, 3}}, {"ouch", bearOuch, {1, 2, 3, 4, 5}}};
    return all;
}

}  // namespace

TEST(SynthTest, TheVariantsOfAKindSoundDifferent) {
    // Two takes count as different when their lengths differ by a sixth or more, or when their
    // spectra (pitch and vowel) part: identical spectra have a cosine of 1, two cries on the same
    // vowel a semitone apart about 0.95.
    for (const Kind& kind : kinds()) {
        std::vector<Buffer> takes;
        for (uint64_t variant : kind.variants) takes.push_back(kind.make(variant));
        for (size_t a = 0; a < takes.size(); ++a) {
            for (size_t b = a + 1; b < takes.size(); ++b) {
                SCOPED_TRACE(testing::Message() << kind.name << " " << kind.variants[a] << " and " << kind.variants[b]);
                // Longer over shorter, so the order of the pair does not matter. Takes of 70000
                // and 60000 samples give 1.167 and pass on length alone, however alike their
                // spectra are.
                const double lengths = static_cast<double>(std::max(takes[a].size(), takes[b].size())) /
                                       static_cast<double>(std::min(takes[a].size(), takes[b].size()));
                const double spectra = cosine(spectralEnvelope(takes[a]), spectralEnvelope(takes[b]));
                EXPECT_TRUE(lengths >= 1.16 || spectra < 0.9) << "lengths " << lengths << ", spectra " << spectra;
            }
        }
    }
}

TEST(SynthTest, EveryOneShotEndsInSilence) {
    // The last 5 ms fade to nothing, so stopping there never ticks.
    std::vector<std::pair<std::string, Buffer>> sounds = {{"beep", beepC5()}, {"click", buttonClick()}};
    for (const Kind& kind : kinds()) {
        for (uint64_t variant : kind.variants)
            sounds.emplace_back(kind.name + std::to_string(variant), kind.make(variant));
    }
    for (const auto& [name, sound] : sounds) {
        SCOPED_TRACE(name);
        // Also keeps sound.size() - tail below from wrapping around, as both are unsigned.
        ASSERT_GT(sound.size(), 500u);
        const float peak = std::fabs(*std::max_element(sound.begin(), sound.end(),
                                                       [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
        EXPECT_LT(std::fabs(sound.back()), 1e-3f);
        const size_t tail = static_cast<size_t>(kSampleRate * 0.005);
        float tailPeak = 0;
        for (size_t i = sound.size() - tail; i < sound.size(); ++i) tailPeak = std::max(tailPeak, std::fabs(sound[i]));
        // Measured against the sound's own peak: with a peak of 0.8 the tail must stay under 0.04.
        EXPECT_LT(tailPeak, 0.05f * peak);
    }
}

TEST(SynthTest, TheCrashIsTheLoudestEffect) {
    // Loudness here is a negative number of LUFS, so 0 works as the starting point for a minimum.
    double quietestCrash = 0;
    for (uint64_t variant : {1, 3, 4}) quietestCrash = std::min(quietestCrash, loudnessOf(crashSound(variant)));
    std::vector<std::pair<std::string, Buffer>> others = {
        {"engine", engineLoop()}, {"beep", beepC5()}, {"click", buttonClick()}};
    for (uint64_t variant : {1, 2, 3}) others.emplace_back("growl" + std::to_string(variant), bearGrowl(variant));
    for (uint64_t variant : {1, 2, 3, 4, 5}) others.emplace_back("ouch" + std::to_string(variant), bearOuch(variant));
    for (const auto& [name, sound] : others) {
        SCOPED_TRACE(name);
        // With the quietest crash at -12 LUFS, each other effect must lie below -14.
        EXPECT_GT(quietestCrash, loudnessOf(sound) + 2.0) << "the crash stands out by 2 LU or more";
        EXPECT_LE(truePeakOf(sound), -1.0 + 0.01);
    }
}

TEST(SynthTest, TheGrowlsHaveALowBodyAndTheEngineCarriesToSmallSpeakers) {
    for (uint64_t variant : {1, 2, 3}) {
        SCOPED_TRACE(variant);
        // A bear's chest: a real share of the power under 150 Hz (a twentieth before).
        const Buffer growl = bearGrowl(variant);
        // Both shares are taken from the sound's total power, so neither can be met just by making
        // the growl louder.
        EXPECT_GT(powerShare(growl, 20, 150), 0.25);
        EXPECT_GT(powerShare(growl, 150, 2000), 0.25) << "with the voice still above it";
    }
    // A small speaker gives little under 200 Hz: the engine's note must live above it too.
    const Buffer engine = engineLoop();
    EXPECT_GT(powerShare(engine, 400, 2000), 0.35);
    EXPECT_LT(powerShare(engine, 0, 200), 0.5);
}
