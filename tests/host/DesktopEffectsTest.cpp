/*
 * Plays short synthetic sounds through the game's bridge calls, renders the mix and measures its
 * level and frequency, so that effects are judged by what would be heard. Effects are addressed by
 * the id that play returns, where 0 means nothing was started. The tests move time on by
 * rendering, so each measurement also uses up playing time and the order of renders and calls
 * matters. Most expectations are ratios to an earlier measurement, which keeps fixed gains in the
 * mix out of the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "AudioAnalysis.h"
#include "LoopbackAudioTest.h"
#include "engine/base/Log.h"
#include "host/desktop/audio/WavFile.h"

using audio_test::channel;
using audio_test::dominantFrequency;
using audio_test::rms;
using bridge::HostValue;
using host::EffectPlayer;
using host::WavFile;
namespace sound = contract::corvaneSound;

namespace {

// The sounds are written at this rate and the frequency measurements assume it for the rendered
// mix. A mix at another rate would shift each measured frequency.
constexpr int kRate = 44100;
// Below this a channel counts as silent (a full-scale sine has 0.7).
constexpr double kSilence = 1e-4;

class DesktopEffectsTest : public LoopbackAudioTest {
protected:
    void SetUp() override {
        LoopbackAudioTest::SetUp();
        // 440 whole cycles in one second: the tone loops without a seam.
        writeResource("tone.wav", WavFile::encode(audio_test::sine(440, 1.0, kRate, 0.5), 1, kRate));
        // 0.1 s is 4410 samples and 44 whole cycles, so this sound also ends close to a zero
        // crossing, without a click.
        writeResource("blip.wav", WavFile::encode(audio_test::sine(440, 0.1, kRate, 0.5), 1, kRate));
    }
    // Renders a new stretch on each call, so two calls in a row measure consecutive pieces of
    // sound, not the same one.
    double leftLevel(double seconds) { return rms(channel(render(seconds), 0)); }
};

}  // namespace

TEST_F(DesktopEffectsTest, PitchRaisesTheDominantFrequencyAndGainScalesTheLevel) {
    const int32_t id = playEffect("tone.wav", true, 1.0f, 0.0f, 1.0f);
    ASSERT_NE(id, 0);
    const std::vector<float> base = channel(render(0.4), 0);
    // The effect keeps sounding while it is changed, so the 440 Hz tone should move to 660 Hz
    // without a restart.
    effectCall(sound::kSetEffectPitch, id, 1.5f);
    render(0.05);  // past the change
    const std::vector<float> higher = channel(render(0.4), 0);
    effectCall(sound::kSetEffectVolume, id, 0.5f);
    render(0.05);  // OpenAL glides to a new gain rather than jump (which would click)
    const std::vector<float> quieter = channel(render(0.4), 0);
    // The volume for all effects multiplies the effect's own volume: 0.5 times 0.5 gives the 0.25
    // of the base level expected below.
    call(sound::kSetEffectsVolume, {HostValue::ofFloat(0.5f)});
    render(0.05);
    const std::vector<float> quieterStill = channel(render(0.4), 0);

    const double baseFrequency = dominantFrequency(base, kRate);
    EXPECT_NEAR(baseFrequency, 440, 440 * 0.01);
    EXPECT_NEAR(dominantFrequency(higher, kRate) / baseFrequency, 1.5, 0.015);
    EXPECT_GT(rms(base), 0.05);
    EXPECT_NEAR(rms(higher) / rms(base), 1.0, 0.02);
    EXPECT_NEAR(rms(quieter) / rms(base), 0.5, 0.01);
    EXPECT_NEAR(rms(quieterStill) / rms(base), 0.25, 0.01);
}

TEST_F(DesktopEffectsTest, PitchAndGainGivenAtPlayAreUsedFromTheStart) {
    struct Row {
        float pitch, gain;
    };
    // The first row must stay at pitch 1 and gain 1, because it becomes the reference the later
    // rows are divided by.
    const Row rows[] = {{1.0f, 1.0f}, {0.75f, 1.0f}, {2.0f, 1.0f}, {1.0f, 0.25f}, {8.0f, 1.0f}};
    double baseFrequency = 0, baseLevel = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "pitch " << row.pitch << " gain " << row.gain);
        const int32_t id = playEffect("tone.wav", true, row.pitch, 0.0f, row.gain);
        ASSERT_NE(id, 0);
        // No settling render comes before this one, unlike in the test above: a glide from other
        // values at the start would show in the measured level.
        const std::vector<float> left = channel(render(0.4), 0);
        // Stopped before the next row starts, or the two tones would be measured together.
        effectCall(sound::kStopEffect, id);
        if (baseFrequency == 0) {
            baseFrequency = dominantFrequency(left, kRate);
            baseLevel = rms(left);
        }
        // Pitches beyond the players' range are held at its end.
        const double pitch = std::min(row.pitch, EffectPlayer::kMaxPitch);
        EXPECT_NEAR(dominantFrequency(left, kRate) / baseFrequency, pitch, 0.01 * pitch);
        EXPECT_NEAR(rms(left) / baseLevel, row.gain, 0.02 * row.gain);
    }
}

TEST_F(DesktopEffectsTest, PanMovesTheEffectBetweenTheChannels) {
    struct Row {
        float pan;
        bool leftHeard, rightHeard;
    };
    // At either end of the range the far channel must be silent, not merely quieter. In the middle
    // both are heard.
    const Row rows[] = {{-1.0f, true, false}, {0.0f, true, true}, {1.0f, false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "pan " << row.pan);
        const int32_t id = playEffect("tone.wav", true, 1.0f, row.pan, 1.0f);
        const std::vector<float> mix = render(0.2);
        effectCall(sound::kStopEffect, id);
        EXPECT_EQ(rms(channel(mix, 0)) > kSilence, row.leftHeard);
        EXPECT_EQ(rms(channel(mix, 1)) > kSilence, row.rightHeard);
    }
}

TEST_F(DesktopEffectsTest, AOneShotEndsAndItsIdIsThenIgnored) {
    const int32_t id = playEffect("blip.wav", false, 1.0f, 0.0f, 1.0f);
    ASSERT_NE(id, 0);
    EXPECT_GT(leftLevel(0.05), 0.05);
    // With the 0.05 s already measured this makes 0.15 s, half the blip's length past its end.
    render(0.1);
    EXPECT_LT(leftLevel(0.2), kSilence);
    EXPECT_FALSE(audio_.getEffects().isPlaying(id));
    // Nothing of the ended effect comes back.
    effectCall(sound::kResumeEffect, id);
    effectCall(sound::kSetEffectVolume, id, 1.0f);
    EXPECT_LT(leftLevel(0.1), kSilence);
    const int32_t next = playEffect("blip.wav", false, 1.0f, 0.0f, 1.0f);
    EXPECT_NE(next, 0);
    // A new effect does not get the ended one's id, so a late call with the old id cannot change
    // the new sound.
    EXPECT_NE(next, id);
}

TEST_F(DesktopEffectsTest, PauseResumeAndStopOneEffectOrAll) {
    // One effect is panned fully left and the other fully right, so each channel's level tells
    // whether that one effect is heard.
    const int32_t first = playEffect("tone.wav", true, 1.0f, -1.0f, 1.0f);
    const int32_t second = playEffect("tone.wav", true, 1.0f, 1.0f, 1.0f);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    auto levels = [&] {
        const std::vector<float> mix = render(0.1);
        return std::make_pair(rms(channel(mix, 0)) > kSilence, rms(channel(mix, 1)) > kSilence);
    };
    EXPECT_EQ(levels(), std::make_pair(true, true));
    effectCall(sound::kPauseEffect, first);
    EXPECT_EQ(levels(), std::make_pair(false, true));
    effectCall(sound::kResumeEffect, first);
    EXPECT_EQ(levels(), std::make_pair(true, true));
    call(sound::kPauseAllEffects);
    EXPECT_EQ(levels(), std::make_pair(false, false));
    // A paused effect is silent but still counts as playing, since it holds its place and can be
    // resumed.
    EXPECT_TRUE(audio_.getEffects().isPlaying(first));
    call(sound::kResumeAllEffects);
    EXPECT_EQ(levels(), std::make_pair(true, true));
    effectCall(sound::kStopEffect, second);
    EXPECT_EQ(levels(), std::make_pair(true, false));
    // Stopping is final, unlike pausing: a resume with the stopped id brings nothing back.
    effectCall(sound::kResumeEffect, second);
    EXPECT_EQ(levels(), std::make_pair(true, false));
    call(sound::kStopAllEffects);
    EXPECT_EQ(levels(), std::make_pair(false, false));
    EXPECT_FALSE(audio_.getEffects().isPlaying(first));
}

TEST_F(DesktopEffectsTest, IdsThatNeverPlayedAreIgnored) {
    const int32_t id = playEffect("tone.wav", true, 1.0f, 0.0f, 1.0f);
    ASSERT_NE(id, 0);
    // The strangers include 0, which play returns on failure, and the id just after the live one.
    // If a call with one of them reached the live tone, it would stop, fall silent or rise to 880
    // Hz, and the measurements after the loop would show it.
    for (int32_t stranger : {0, -1, id + 1, std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(stranger);
        effectCall(sound::kStopEffect, stranger);
        effectCall(sound::kPauseEffect, stranger);
        effectCall(sound::kSetEffectVolume, stranger, 0.0f);
        effectCall(sound::kSetEffectPitch, stranger, 2.0f);
        call(sound::kSetEffectPriority, {HostValue::ofInt(stranger), HostValue::ofInt(-5)});
    }
    const std::vector<float> left = channel(render(0.3), 0);
    EXPECT_NEAR(dominantFrequency(left, kRate), 440, 5);
    EXPECT_GT(rms(left), 0.05);
}

TEST_F(DesktopEffectsTest, MissingBrokenOrEscapingFilesGiveSilenceAndALogLine) {
    writeResource("garbage.wav", std::string(2000, '\x5a'));
    writeResource("eightBit.wav", [] {
        std::string bytes = WavFile::encode(audio_test::sine(440, 0.1, kRate, 0.5), 1, kRate);
        // In a plain WAV header the bits per sample stand at byte 34, low byte first, so this
        // turns 16 into 8 and leaves the rest intact.
        bytes[34] = 8;  // bits per sample
        return bytes;
    }());
    // The RIFF header takes 12 bytes and the format chunk's own header 8, so a cut at 30 leaves 10
    // of the format's 16 bytes.
    writeResource("cut.wav", WavFile::encode(audio_test::sine(440, 0.1, kRate, 0.5), 1, kRate).substr(0, 30));
    writeResource("empty.wav", "");
    struct Row {
        const char* name;
        const char* logged;
    };
    const Row rows[] = {
        {"noSuchEffect.wav", "noSuchEffect.wav"},
        {"garbage.wav", "not a 16-bit PCM WAV"},
        {"eightBit.wav", "8 bits"},
        {"cut.wav", "short format chunk"},
        {"empty.wav", "empty.wav"},
        {"../outside.wav", "refusing"},
        {"", "no file name"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh capture for each row keeps an earlier row's message from satisfying this one.
        engine::LogCapture log;
        EXPECT_EQ(playEffect(row.name, true, 1.0f, 0.0f, 1.0f), 0);
        // Preloading goes through the same bad file again, so the number of log lines is given
        // only a lower bound.
        call(sound::kPreloadEffect, {HostValue::ofString(row.name)});
        EXPECT_TRUE(log.contains(row.logged)) << log.text();
        EXPECT_GE(log.lineCount(), 1);
        EXPECT_LT(leftLevel(0.05), kSilence);
    }
    // Failed loads leave no entry behind that would count as a loaded sound.
    EXPECT_EQ(audio_.getEffects().getLoadedCount(), 0u);
}

TEST_F(DesktopEffectsTest, WhenEverySourceIsBusyTheLowestPriorityGivesWay) {
    std::vector<int32_t> ids;
    for (int i = 0; i < EffectPlayer::kMaxPlayingEffects; ++i) {
        // Played at a gain of 0.01 so that the many tones together stay quiet. They fill the
        // sources exactly, and the next play has to take one.
        ids.push_back(playEffect("tone.wav", true, 1.0f, 0.0f, 0.01f));
        ASSERT_NE(ids.back(), 0) << i;
    }
    // The engine loop keeps its place; the oldest ordinary effect gives way to a new one.
    call(sound::kSetEffectPriority, {HostValue::ofInt(ids[0]), HostValue::ofInt(4000000)});
    // The newcomer ties with ids[1] and the later ones at the default priority, and among equals
    // the oldest loses. ids[0] is older still but was raised above them.
    const int32_t newcomer = playEffect("blip.wav", false, 1.0f, 0.0f, 1.0f);
    EXPECT_NE(newcomer, 0);
    EXPECT_TRUE(audio_.getEffects().isPlaying(ids[0]));
    EXPECT_FALSE(audio_.getEffects().isPlaying(ids[1]));
    EXPECT_TRUE(audio_.getEffects().isPlaying(ids[2]));
    // When everything playing ranks above a new effect, the new one does not play.
    for (size_t i = 2; i < ids.size(); ++i) {
        call(sound::kSetEffectPriority, {HostValue::ofInt(ids[i]), HostValue::ofInt(1)});
    }
    // The newcomer needs raising too, or the next play would take its source. Nothing is rendered
    // in this test, so the blip has not run out and still holds it.
    call(sound::kSetEffectPriority, {HostValue::ofInt(newcomer), HostValue::ofInt(1)});
    EXPECT_EQ(playEffect("blip.wav", false, 1.0f, 0.0f, 1.0f), 0);
    // An effect that ended frees its source for the next one.
    effectCall(sound::kStopEffect, ids[5]);
    EXPECT_NE(playEffect("blip.wav", false, 1.0f, 0.0f, 1.0f), 0);
}

TEST_F(DesktopEffectsTest, PreloadUnloadEndAndTheEffectsVolume) {
    call(sound::kPreloadEffect, {HostValue::ofString("tone.wav")});
    EXPECT_EQ(audio_.getEffects().getLoadedCount(), 1u);
    // The sound is already loaded here, and unloading it below must also stop the effect that is
    // playing from it.
    const int32_t id = playEffect("tone.wav", true, 1.0f, 0.0f, 1.0f);
    EXPECT_GT(leftLevel(0.1), 0.05);
    call(sound::kUnloadEffect, {HostValue::ofString("tone.wav")});
    EXPECT_EQ(audio_.getEffects().getLoadedCount(), 0u);
    EXPECT_FALSE(audio_.getEffects().isPlaying(id));
    EXPECT_LT(leftLevel(0.1), kSilence);

    struct Row {
        float set, got;
    };
    // Volumes are held to 0 through 1, and NaN becomes 0. The last row shows that an ordinary
    // value is taken again after the NaN.
    const Row rows[] = {{0.3f, 0.3f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}, {0.7f, 0.7f}};
    for (const Row& row : rows) {
        call(sound::kSetEffectsVolume, {HostValue::ofFloat(row.set)});
        EXPECT_FLOAT_EQ(bridge().callFloat(sound::kGetEffectsVolume), row.got) << row.set;
    }
    // Started with the volume at 0.7 from the last row, so the 1.0 read after the end call shows a
    // real reset.
    playEffect("tone.wav", true, 1.0f, 0.0f, 1.0f);
    // The game's sound engine ended: everything stops and the next one starts from the defaults.
    call(sound::kEnd);
    EXPECT_LT(leftLevel(0.1), kSilence);
    EXPECT_EQ(audio_.getEffects().getLoadedCount(), 0u);
    EXPECT_FLOAT_EQ(bridge().callFloat(sound::kGetEffectsVolume), 1.0f);
}

TEST_F(DesktopEffectsTest, AStereoEffectIsPannedLikeAMonoOne) {
    writeResource("stereo.wav", WavFile::encode(audio_test::sine(440, 1.0, kRate, 0.5, 2), 2, kRate));
    // OpenAL by default does not position a buffer with more than one channel, so panning a stereo
    // file does not come from source position alone. Hard right must still silence the left
    // channel.
    const int32_t id = playEffect("stereo.wav", true, 1.0f, 1.0f, 1.0f);
    ASSERT_NE(id, 0);
    const std::vector<float> mix = render(0.2);
    EXPECT_LT(rms(channel(mix, 0)), kSilence);
    EXPECT_GT(rms(channel(mix, 1)), 0.05);
}

TEST_F(DesktopEffectsTest, TheGeneratedEngineLoopSoundsHigherAtAHigherPitch) {
    // The generated sound may be absent from a build, in which case the test is skipped rather
    // than failed.
    if (!files()->isFileExist(WINTROVALE_GENERATED_DIR "/motor2.wav")) {
        GTEST_SKIP() << "motor2.wav has not been generated in " WINTROVALE_GENERATED_DIR;
    }
    files()->setSearchPaths({WINTROVALE_GENERATED_DIR});
    struct Measure {
        double frequency, level;
    };
    auto measure = [&](float pitch, float gain) {
        const int32_t id = playEffect("motor2.wav", true, pitch, 0.0f, gain);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // lambda that returns a Measure.
        EXPECT_NE(id, 0);
        const std::vector<float> left = channel(render(1.0), 0);
        effectCall(sound::kStopEffect, id);
        return Measure{dominantFrequency(left, kRate), rms(left)};
    };
    const Measure low = measure(0.8f, 1.0f);
    const Measure high = measure(1.4f, 1.0f);
    // Shares its pitch with the first measurement, so that the two differ in gain alone and their
    // levels can be compared.
    const Measure soft = measure(0.8f, 0.4f);
    EXPECT_GT(low.level, 0.01);
    // The expected ratio is 1.4 / 0.8 = 1.75, give or take 5 percent, a wider margin than the 1
    // percent used for pure tones.
    EXPECT_NEAR(high.frequency / low.frequency, 1.4 / 0.8, 0.05 * 1.4 / 0.8);
    EXPECT_NEAR(soft.level / low.level, 0.4, 0.01);
}
