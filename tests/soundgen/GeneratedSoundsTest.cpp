// Checks the files the build generated: every effect the game plays is a valid WAV, every song
// decodes, lasts at least a minute and differs from the others.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestFileSystem.h"

namespace {

const std::string kDirectory = std::string(WINTROVALE_SOUND_DIR) + "/";

struct DecodedSong {
    bool ok = false;
    double seconds = 0;
    int errors = 0;
    std::vector<double> loudness;  // RMS of each half second, the song's rough fingerprint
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
