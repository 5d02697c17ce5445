/*
 * Encodes sine tones to MP3, decodes them again and compares length, pitch and level with the
 * source. Decoding is done in pieces through decodeAll(), which the tests call with different
 * piece sizes, since the result must not depend on them. Bytes that are no MP3 must leave the
 * decoder closed but still callable, and a song generated by the build is tried if present.
 */
#include "host/desktop/audio/Mp3Decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "AudioAnalysis.h"
#include "engine/base/FileUtils.h"

using host::Mp3Decoder;

namespace {

constexpr int kRate = 44100;

// Reads until the end or until `maxFrames`. The limit is checked between pieces, so the result can
// run over by part of a piece: 441000 frames read in full pieces of 4096 come to 442368.
std::vector<float> decodeAll(Mp3Decoder& decoder, size_t pieceFrames, size_t maxFrames = 1u << 24) {
    std::vector<int16_t> piece(pieceFrames * static_cast<size_t>(decoder.getChannels()));
    std::vector<float> out;
    while (!decoder.isAtEnd() && out.size() < maxFrames * static_cast<size_t>(decoder.getChannels())) {
        // read() counts in frames, the buffer in samples, so a stereo piece holds twice as many
        // values. A short read near the end adds only the frames it returned.
        const size_t frames = decoder.read(piece.data(), pieceFrames);
        for (size_t i = 0; i < frames * static_cast<size_t>(decoder.getChannels()); ++i) {
            // Dividing by 32768 maps 16-bit samples to -1 up to just under 1.
            out.push_back(piece[i] / 32768.0f);
        }
    }
    return out;
}

}  // namespace

TEST(Mp3Decoder, DecodesAnEncodedToneGaplesslyInAnyPieceSize) {
    const std::vector<int16_t> tone = audio_test::sine(440, 0.5, kRate, 0.5, 2);
    const std::string song = audio_test::encodeMp3(tone, 2, kRate);
    ASSERT_FALSE(song.empty());
    // One frame at a time is the smallest piece; at 8192 the tone's 22050 frames do not divide
    // evenly and leave 5666 for the last piece.
    for (size_t piece : {1u, 735u, 8192u}) {
        SCOPED_TRACE(piece);
        Mp3Decoder decoder;
        std::string error;
        ASSERT_TRUE(decoder.open(song, error)) << error;
        EXPECT_EQ(decoder.getChannels(), 2);
        EXPECT_EQ(decoder.getSampleRate(), kRate);
        const std::vector<float> samples = decodeAll(decoder, piece);
        EXPECT_FALSE(decoder.isFailed()) << decoder.getError();
        // The encoder's delay and padding are cut off: exactly the frames that were encoded.
        EXPECT_EQ(samples.size(), tone.size());
        const std::vector<float> left = audio_test::channel(samples, 0);
        EXPECT_NEAR(audio_test::dominantFrequency(left, kRate), 440, 3);
        // A sine's RMS is its amplitude over the square root of 2, here about 0.354.
        EXPECT_NEAR(audio_test::rms(left), 0.5 / std::sqrt(2.0), 0.02);
    }
}

TEST(Mp3Decoder, RewindStartsTheSongAgainWithTheSameSamples) {
    const std::string song = audio_test::encodeMp3(audio_test::sine(330, 0.3, kRate, 0.5, 2), 2, kRate);
    Mp3Decoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(song, error)) << error;
    const std::vector<float> first = decodeAll(decoder, 4096);
    EXPECT_TRUE(decoder.isAtEnd());
    // Room for 8 stereo frames, yet a read at the end returns 0 frames.
    EXPECT_EQ(decoder.read(std::vector<int16_t>(16).data(), 8), 0u);
    ASSERT_TRUE(decoder.rewind());
    EXPECT_FALSE(decoder.isAtEnd());
    // Compared sample for sample although the piece size differs, so a rewind must also clear what
    // the decoder carries over from earlier audio.
    EXPECT_EQ(decodeAll(decoder, 1000), first);
}

TEST(Mp3Decoder, BytesWithoutMpegAudioAreRefused) {
    struct Row {
        const char* what;
        std::string bytes;
    };
    const Row rows[] = {{"empty", ""},
                        {"zeros", std::string(10000, '\0')},
                        {"text", std::string(3000, 'a')},
                        {"wave", "RIFF\x24\0\0\0WAVEfmt "}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Mp3Decoder decoder;
        std::string error;
        EXPECT_FALSE(decoder.open(row.bytes, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(decoder.isOpen());
        // After a failed open, read and rewind must report nothing rather than touch a song that
        // is not there.
        int16_t sample = 0;
        EXPECT_EQ(decoder.read(&sample, 1), 0u);
        EXPECT_FALSE(decoder.rewind());
    }
}

TEST(Mp3Decoder, DecodesAGeneratedSong) {
    std::string song;
    // The song is a product of the build, so its absence skips the test and does not fail it.
    if (!engine::FileUtils::getInstance()->getFileData(WINTROVALE_GENERATED_DIR "/race1.mp3", song)) {
        GTEST_SKIP() << "race1.mp3 has not been generated in " WINTROVALE_GENERATED_DIR;
    }
    Mp3Decoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(song, error)) << error;
    EXPECT_EQ(decoder.getChannels(), 2);
    EXPECT_EQ(decoder.getSampleRate(), kRate);
    // Ten seconds are enough. Stopping there is the caller's choice, so the decoder must not
    // report a failure.
    const std::vector<float> opening = decodeAll(decoder, 4096, 10u * kRate);
    EXPECT_FALSE(decoder.isFailed()) << decoder.getError();
    // 441000 stereo frames are 882000 samples.
    EXPECT_GE(opening.size(), 2u * 10 * kRate);
    EXPECT_GT(audio_test::rms(opening), 0.01);
}
