// Checks the files the build generated: every effect the game plays is a valid WAV, every song
// decodes, lasts at least a minute, sits at -14 LUFS under -1 dBTP as decoded, and differs from the
// others.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestFileSystem.h"
#include "engine/audio/Chromagram.h"
#include "engine/audio/LoudnessMeter.h"

namespace {

const std::string kDirectory = std::string(WINTROVALE_SOUND_DIR) + "/";

struct DecodedSong {
    bool ok = false;
    double seconds = 0;
    int errors = 0;
    std::vector<double> loudness;  // RMS of each half second, the song's rough fingerprint
    std::vector<float> stereo;     // every sample, interleaved
};

DecodedSong decode(const std::string& path) {
    DecodedSong song;
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) return song;
    mpg123_format_none(handle);
    mpg123_format(handle, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(handle, path.c_str()) != MPG123_OK) {
        mpg123_delete(handle);
        return song;
    }
    std::vector<unsigned char> buffer(1 << 16);
    long frames = 0;
    double sumSquares = 0;
    long windowFrames = 0;
    while (true) {
        size_t done = 0;
        const int result = mpg123_read(handle, buffer.data(), buffer.size(), &done);
        const auto* samples = reinterpret_cast<const short*>(buffer.data());
        // mpg123 may hand out the last samples together with MPG123_DONE: count them too.
        for (size_t i = 0; i + 1 < done / 2; i += 2) {
            song.stereo.push_back(samples[i] / 32768.0f);
            song.stereo.push_back(samples[i + 1] / 32768.0f);
            const double mid = (samples[i] + samples[i + 1]) / 65536.0;
            sumSquares += mid * mid;
            if (++windowFrames == 22050) {
                song.loudness.push_back(std::sqrt(sumSquares / windowFrames));
                sumSquares = 0;
                windowFrames = 0;
            }
            ++frames;
        }
        if (result == MPG123_DONE) break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            ++song.errors;
            if (song.errors > 10) break;
        }
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    song.ok = true;
    song.seconds = frames / 44100.0;
    return song;
}

}  // namespace

TEST(GeneratedSoundsTest, EveryEffectIsAWavFile) {
    const char* names[] = {"motor2.wav",    "bikeCrash1.wav", "bikeCrash3.wav", "bikeCrash4.wav",   "bear1.wav",
                           "bear2.wav",     "bear3.wav",      "bearOuch1.wav",  "bearOuch2.wav",    "bearOuch3.wav",
                           "bearOuch4.wav", "bearOuch5.wav",  "C5.wav",         "buttonClick_1.wav"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string bytes = readFile(kDirectory + name);
        ASSERT_GT(bytes.size(), 44u + 1000u);
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(bytes.substr(8, 4), "WAVE");
    }
}

TEST(GeneratedSoundsTest, EverySongDecodesLastsAMinuteAndIsItsOwn) {
    ASSERT_EQ(mpg123_init(), MPG123_OK);
    std::vector<DecodedSong> songs;
    for (int n = 1; n <= 18; ++n) {
        SCOPED_TRACE("race" + std::to_string(n) + ".mp3");
        songs.push_back(decode(kDirectory + "race" + std::to_string(n) + ".mp3"));
        EXPECT_TRUE(songs.back().ok);
        EXPECT_EQ(songs.back().errors, 0);
        EXPECT_GE(songs.back().seconds, 60.0);
    }
    // No two songs share their loudness contour over the first minute.
    for (size_t a = 0; a < songs.size(); ++a) {
        for (size_t b = a + 1; b < songs.size(); ++b) {
            double difference = 0;
            const size_t windows = std::min({songs[a].loudness.size(), songs[b].loudness.size(), size_t(120)});
            for (size_t w = 0; w < windows; ++w) difference += std::fabs(songs[a].loudness[w] - songs[b].loudness[w]);
            EXPECT_GT(difference, 0.5) << "race" << a + 1 << " and race" << b + 1 << " are too alike";
        }
    }
    mpg123_exit();
}

TEST(GeneratedSoundsTest, EverySongIsAtTheSameLoudnessUnderTheCeiling) {
    ASSERT_EQ(mpg123_init(), MPG123_OK);
    for (int n = 1; n <= 18; ++n) {
        SCOPED_TRACE("race" + std::to_string(n) + ".mp3");
        const DecodedSong song = decode(kDirectory + "race" + std::to_string(n) + ".mp3");
        engine::LoudnessMeter meter(44100, 2);
        meter.addSamples(song.stereo);
        EXPECT_NEAR(meter.getIntegratedLoudness(), -14.0, 0.3);
        EXPECT_LE(meter.getTruePeak(), -1.0);
    }
    mpg123_exit();
}

TEST(GeneratedSoundsTest, NoTwoSongsShareTheirHarmony) {
    // The chromagram compared frame by frame over the whole song: two songs with the same backing
    // (the same chords at the same times, only the lead different) measured 0.70, while songs that
    // merely share a tempo or a key measured 0.46 at most; 0.6 lies between.
    ASSERT_EQ(mpg123_init(), MPG123_OK);
    std::vector<engine::Chromagram> songs;
    for (int n = 1; n <= 18; ++n) {
        const DecodedSong song = decode(kDirectory + "race" + std::to_string(n) + ".mp3");
        std::vector<float> mono(song.stereo.size() / 2);
        for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (song.stereo[2 * i] + song.stereo[2 * i + 1]);
        songs.emplace_back(mono, 44100);
    }
    for (size_t a = 0; a < songs.size(); ++a) {
        for (size_t b = a + 1; b < songs.size(); ++b) {
            SCOPED_TRACE(testing::Message() << "race" << a + 1 << " and race" << b + 1);
            EXPECT_LT(engine::Chromagram::similarity(songs[a], songs[b]), 0.6);
        }
    }
    mpg123_exit();
}
