/*
 * Compares the players' mix, taken with render(), with what leaves the output stage, taken with
 * renderOutput(). Both calls move the same looping sounds on, so steady tones are used and
 * successive stretches can be compared. The tests check exact silence, the fixed make-up gain on
 * quiet mixes, and the limiter's ceiling on loud ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "AudioAnalysis.h"
#include "LoopbackAudioTest.h"
#include "engine/audio/LoudnessMeter.h"
#include "host/desktop/audio/OutputStage.h"
#include "host/desktop/audio/WavFile.h"

using audio_test::channel;
using audio_test::rms;
using bridge::HostValue;
using engine::LoudnessMeter;
using host::OutputStage;
namespace sound = contract::corvaneSound;
namespace music = contract::corvaneMusic;

namespace {

constexpr int kRate = 44100;

class DesktopOutputStageTest : public LoopbackAudioTest {
protected:
    void SetUp() override {
        LoopbackAudioTest::SetUp();
        // 440 whole cycles in one second: the tone loops without a seam.
        writeResource("tone.wav", host::WavFile::encode(audio_test::sine(440, 1.0, kRate, 0.5), 1, kRate));
        // An octave below the effect's tone, so the two remain separate notes when they sound
        // together; 2 s at 220 Hz are again 440 whole cycles.
        const std::string song = audio_test::encodeMp3(audio_test::sine(220, 2.0, kRate, 0.5, 2), 2, kRate);
        writeResource("song.mp3", song);
    }
    void setEffectsVolume(float volume) { call(sound::kSetEffectsVolume, {HostValue::ofFloat(volume)}); }
    void setMusicVolume(float volume) { call(music::kSetBackgroundMusicVolume, {HostValue::ofFloat(volume)}); }

    // Starts a new meter on each call, so a reading covers only these seconds and nothing from an
    // earlier row.
    LoudnessMeter measureOutput(double seconds) {
        LoudnessMeter meter(kRate, 2);
        meter.addSamples(renderOutput(seconds));
        return meter;
    }
};

}  // namespace

TEST_F(DesktopOutputStageTest, GainZeroIsSilence) {
    struct Row {
        const char* name;
        float effectGain, effectsVolume, musicVolume;
    };
    // The music volume is 0 in each row, while the effect is silenced either by its own gain or by
    // the volume shared by all effects.
    const Row rows[] = {{"effect gain 0", 0, 1, 0}, {"effects volume 0", 1, 0, 0}, {"music volume 0", 0, 1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setEffectsVolume(row.effectsVolume);
        setMusicVolume(row.musicVolume);
        playMusic("song.mp3", true);
        const int32_t id = playEffect("tone.wav", true, 1.0f, 0.0f, row.effectGain);
        ASSERT_NE(id, 0);
        renderOutput(0.1);  // past OpenAL's glide to the new gains
        const std::vector<float> out = renderOutput(0.5);
        // Compared with exactly 0, not a threshold: the stage raises quiet signals, so any residue
        // in the mix would come out louder.
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
        // Both sounds loop and would otherwise play on into the next row.
        effectCall(sound::kStopEffect, id);
        call(music::kStopBackgroundMusic);
    }
}

TEST_F(DesktopOutputStageTest, QuietMixesAreRaisedByTheMakeUpGainAndKeepTheirRatios) {
    // The tone's peak is at most 0.5 * 0.02 = 0.01 in the mix, quiet enough for the make-up gain
    // to act without the limiter.
    const int32_t id = playEffect("tone.wav", true, 1.0f, 0.0f, 0.02f);
    ASSERT_NE(id, 0);
    render(0.1);
    const double mix = rms(channel(render(0.5), 0));
    const double out = rms(channel(renderOutput(0.5), 0));
    // Output over mix must equal the make-up gain to within 1 %.
    EXPECT_NEAR(out / mix, OutputStage::getMakeUpGain(), 0.01 * OutputStage::getMakeUpGain());
    effectCall(sound::kSetEffectVolume, id, 0.04f);
    renderOutput(0.1);
    EXPECT_NEAR(rms(channel(renderOutput(0.5), 0)) / out, 2.0, 0.02) << "twice the gain, twice the level";
}

TEST_F(DesktopOutputStageTest, LouderGainsAreLouderAndNeverClip) {
    // From well under the ceiling to far past it (the loudest options, an effect and a song at once).
    // Under the ceiling a louder mix is louder out; past it the limiter holds it there, pushing
    // nothing down further than a louder crest needs.
    struct Row {
        float effectGain, musicVolume;
        bool underCeiling;
    };
    const Row rows[] = {{0.005f, 0, true},   {0.02f, 0, true},     {0.05f, 0.05f, true},
                        {0.2f, 0.1f, false}, {0.5f, 0.25f, false}, {1.0f, 1.0f, false}};
    // One effect and one song run through all rows; only their gains change, starting from
    // silence.
    const int32_t id = playEffect("tone.wav", true, 1.0f, 0.0f, 0.0f);
    ASSERT_NE(id, 0);
    playMusic("song.mp3", true);
    // Starting at the meter's silence value makes the first row prove that it is heard at all.
    double previous = LoudnessMeter::kSilence;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.effectGain << ", music " << row.musicVolume);
        effectCall(sound::kSetEffectVolume, id, row.effectGain);
        setMusicVolume(row.musicVolume);
        renderOutput(0.3);  // past the glide and the limiter's release
        const LoudnessMeter meter = measureOutput(1.0);
        if (row.underCeiling) {
            // A margin of 1 is modest: from the first row to the second the gain grows fourfold,
            // about 12 dB.
            EXPECT_GT(meter.getIntegratedLoudness(), previous + 1.0);
        } else {
            // Once the limiter works, a louder mix need not come out louder, but it may lose less
            // than 1 against the row before.
            EXPECT_GT(meter.getIntegratedLoudness(), previous - 1.0);
        }
        EXPECT_LE(meter.getTruePeak(), OutputStage::kCeilingDb);
        previous = meter.getIntegratedLoudness();
    }
}
