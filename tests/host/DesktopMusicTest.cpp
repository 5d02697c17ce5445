/*
 * Plays a short generated MP3 through the host bridge, as the game does, and judges the result
 * from rendered samples: level as RMS, pitch as the dominant frequency. Song time is counted in
 * rendered seconds, so each render moves the song on, including those made only to measure a
 * level. The tests cover a song's whole life, its volume, unusable files and the mix with an
 * effect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AudioAnalysis.h"
#include "LoopbackAudioTest.h"
#include "engine/base/Log.h"
#include "host/desktop/audio/WavFile.h"

using audio_test::channel;
using audio_test::dominantFrequency;
using audio_test::rms;
using bridge::HostValue;
namespace music = contract::corvaneMusic;

namespace {

// Songs are encoded and pitches measured at this rate, while render() sizes its buffers by the
// device's own rate. The two must agree: at 48000 a 440 Hz note would be measured as about 404 Hz.
constexpr int kRate = 44100;
constexpr double kSilence = 1e-4;

class DesktopMusicTest : public LoopbackAudioTest {
protected:
    void SetUp() override {
        LoopbackAudioTest::SetUp();
        // Half a second at amplitude 0.5, so its RMS is about 0.35, well clear of the 0.1 the
        // tests ask for. The timings below all count on this length.
        const std::string song = audio_test::encodeMp3(audio_test::sine(440, 0.5, kRate, 0.5, 2), 2, kRate);
        ASSERT_FALSE(song.empty());
        writeResource("song.mp3", song);
    }
    // Looks at the left channel only, and uses up `seconds` of the song.
    double level(double seconds) { return rms(channel(render(seconds), 0)); }
    float volume() { return bridge().callFloat(music::kGetBackgroundMusicVolume); }
};

}  // namespace

TEST_F(DesktopMusicTest, ASongPlayedOnceSoundsAndThenEnds) {
    EXPECT_FALSE(isMusicPlaying());
    playMusic("song.mp3", false);
    EXPECT_TRUE(isMusicPlaying());
    const std::vector<float> left = channel(render(0.3), 0);
    EXPECT_NEAR(dominantFrequency(left, kRate), 440, 5);
    EXPECT_GT(rms(left), 0.1);
    // 0.3 s and 0.3 s make 0.6 s, past the song's 0.5 s, so the end falls inside this piece.
    render(0.3);
    EXPECT_FALSE(isMusicPlaying());
    EXPECT_LT(level(0.2), kSilence);
}

TEST_F(DesktopMusicTest, ALoopingSongGoesOnPastItsEnd) {
    playMusic("song.mp3", true);
    // Six pieces of 0.25 s are 1.5 s, three times through the song.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(level(0.25), 0.1);
        EXPECT_TRUE(isMusicPlaying());
    }
}

TEST_F(DesktopMusicTest, PauseResumeRewindAndStop) {
    playMusic("song.mp3", false);
    render(0.1);
    call(music::kPauseBackgroundMusic);
    EXPECT_FALSE(isMusicPlaying());
    // A full second is twice the song's length: a song that ran on unheard while paused would be
    // over before the resume.
    EXPECT_LT(level(1.0), kSilence);
    call(music::kResumeBackgroundMusic);
    EXPECT_TRUE(isMusicPlaying());
    // The pause kept the place: the 0.4 s that were left still come, and then the song is over.
    EXPECT_GT(level(0.3), 0.1);
    // 0.3 s and 0.2 s exceed the 0.4 s that were left.
    render(0.2);
    EXPECT_FALSE(isMusicPlaying());
    // A song that ended by itself can be started again by a rewind, unlike one that was stopped.
    call(music::kRewindBackgroundMusic);
    EXPECT_TRUE(isMusicPlaying());
    EXPECT_GT(level(0.3), 0.1);
    call(music::kStopBackgroundMusic);
    EXPECT_FALSE(isMusicPlaying());
    EXPECT_LT(level(0.1), kSilence);
    // After a stop there is nothing to resume or rewind.
    call(music::kResumeBackgroundMusic);
    call(music::kRewindBackgroundMusic);
    EXPECT_FALSE(isMusicPlaying());
    EXPECT_LT(level(0.1), kSilence);
}

TEST_F(DesktopMusicTest, TheVolumeScalesTheSong) {
    EXPECT_FLOAT_EQ(volume(), 1.0f);
    // Looped, because the two measurements and the glide take 0.65 s, longer than the song.
    playMusic("song.mp3", true);
    const double full = level(0.3);
    call(music::kSetBackgroundMusicVolume, {HostValue::ofFloat(0.25f)});
    EXPECT_FLOAT_EQ(volume(), 0.25f);
    render(0.05);  // OpenAL glides to a new gain rather than jump (which would click)
    EXPECT_NEAR(level(0.3) / full, 0.25, 0.01);
    struct Row {
        float set, got;
    };
    // Out of range values are clamped to 0..1 and NaN counts as 0; a value inside the range comes
    // back unchanged.
    const Row rows[] = {{3.0f, 1.0f}, {-0.5f, 0.0f}, {std::nanf(""), 0.0f}, {0.0625f, 0.0625f}};
    for (const Row& row : rows) {
        call(music::kSetBackgroundMusicVolume, {HostValue::ofFloat(row.set)});
        EXPECT_FLOAT_EQ(volume(), row.got) << row.set;
    }
}

TEST_F(DesktopMusicTest, APreloadedSongPlaysEvenAfterItsFileIsGone) {
    call(music::kPreloadBackgroundMusic, {HostValue::ofString("song.mp3")});
    // With the file gone, the song can only come from what the preload kept.
    std::remove(dir_.file("song.mp3").c_str());
    playMusic("song.mp3", false);
    EXPECT_TRUE(isMusicPlaying());
    EXPECT_GT(level(0.2), 0.1);
}

TEST_F(DesktopMusicTest, MissingOrBrokenSongsGiveSilenceAndALogLineAndStopTheOldOne) {
    writeResource("garbage.mp3", std::string(5000, '\x11'));
    writeResource("wave.mp3", host::WavFile::encode(audio_test::sine(440, 0.2, kRate, 0.5), 1, kRate));
    writeResource("empty.mp3", "");
    const std::string song = audio_test::encodeMp3(audio_test::sine(440, 0.5, kRate, 0.5, 2), 2, kRate);
    writeResource("cut.mp3", song.substr(0, 300));
    struct Row {
        const char* name;
        const char* logged;
    };
    // wave.mp3 holds a proper WAV, so the refusal has to come from the bytes and not from the
    // file's extension.
    const Row rows[] = {{"noSuchSong.mp3", "noSuchSong.mp3"}, {"garbage.mp3", "not an MP3"},
                        {"wave.mp3", "not an MP3"},           {"empty.mp3", "not an MP3"},
                        {"../outside.mp3", "refusing"},       {"", "no file name"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a sounding loop, so the silence afterwards shows that the failed
        // call stopped it.
        playMusic("song.mp3", true);
        ASSERT_TRUE(isMusicPlaying());
        engine::LogCapture log;
        playMusic(row.name, false);
        EXPECT_TRUE(log.contains(row.logged)) << log.text();
        EXPECT_FALSE(isMusicPlaying());
        EXPECT_LT(level(0.2), kSilence);
    }
    // A song cut short plays what there is and ends.
    playMusic("cut.mp3", false);
    // Longer than the uncut song, so whatever the 300 bytes yield has ended by now.
    render(0.6);
    EXPECT_FALSE(isMusicPlaying());
}

TEST_F(DesktopMusicTest, EffectsAndMusicMixTogether) {
    writeResource("high.wav", host::WavFile::encode(audio_test::sine(1320, 1.0, kRate, 0.5), 1, kRate));
    playMusic("song.mp3", true);
    const double musicAlone = level(0.2);
    const int32_t id = playEffect("high.wav", true, 1.0f, 0.0f, 1.0f);
    ASSERT_NE(id, 0);
    const std::vector<float> left = channel(render(0.2), 0);
    // Two notes of other pitches add their powers: about 1.18 times the music's level here.
    EXPECT_GT(rms(left), musicAlone * 1.1);
    // Music is the quieter one after the volume is turned down: the effect's note dominates.
    call(music::kSetBackgroundMusicVolume, {HostValue::ofFloat(0.1f)});
    EXPECT_NEAR(dominantFrequency(channel(render(0.3), 0), kRate), 1320, 10);
}
