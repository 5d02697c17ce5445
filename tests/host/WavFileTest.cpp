/*
 * Checks reading and writing of 16-bit PCM WAV data. The reading tests start from the bytes
 * WavFile::encode makes, alter them at fixed offsets and decode the result, so they depend on
 * encode's layout: a 12-byte RIFF header, a 24-byte format chunk, then the data chunk with its
 * samples from byte 44. The writer tests take floats through WavWriter in the order open, append,
 * finish, and read the finished file back with the same decoder.
 */
#include "host/desktop/audio/WavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "TestFileSystem.h"
#include "engine/base/Log.h"
#include "host/desktop/audio/WavWriter.h"

using host::WavFile;
using host::WavWriter;

namespace {

// Overwrites two existing bytes, low byte first as WAV stores numbers. The string is not grown, so
// at + 1 must lie inside it.
void putU16(std::string& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void putU32(std::string& bytes, size_t at, uint32_t value) {
    putU16(bytes, at, static_cast<uint16_t>(value & 0xFFFF));
    putU16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

// Holds both ends of the 16-bit range, and has six values so that it divides evenly into mono or
// stereo frames.
const std::vector<int16_t> kSamples = {0, 1000, -1000, 32767, -32768, 7};

}  // namespace

TEST(WavFile, EncodedSamplesDecodeToTheSame) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        WavFile wav;
        std::string error;
        ASSERT_TRUE(WavFile::decode(WavFile::encode(kSamples, channels, 22050), wav, error)) << error;
        EXPECT_EQ(wav.getChannels(), channels);
        EXPECT_EQ(wav.getSampleRate(), 22050);
        EXPECT_EQ(wav.getSamples(), kSamples);
        EXPECT_EQ(wav.getFrameCount(), kSamples.size() / static_cast<size_t>(channels));
    }
}

TEST(WavFile, ChunksBeforeTheSamplesAreSkippedWithTheirPadding) {
    // Byte 36 is where the format chunk ends. The inserted chunk states 3 bytes but takes 4 with
    // its padding, so a reader that skipped just 3 would miss the data chunk's header.
    const std::string plain = WavFile::encode(kSamples, 1, 44100);
    // An odd-sized "LIST" chunk (padded to even) between the format and the samples.
    std::string withList = plain.substr(0, 36) + "LIST" + std::string("\x03\0\0\0abc\0", 8) + plain.substr(36);
    WavFile wav;
    std::string error;
    ASSERT_TRUE(WavFile::decode(withList, wav, error)) << error;
    EXPECT_EQ(wav.getSamples(), kSamples);
}

TEST(WavFile, AnExtensibleFormatChunkWithPcmIsRead) {
    std::string bytes = WavFile::encode(kSamples, 2, 44100);
    // A 40-byte extensible format chunk: the usual 16 bytes, a 2-byte size, 22 bytes whose GUID starts with 1.
    std::string format = bytes.substr(20, 16) + std::string(24, '\0');
    // 0xFFFE marks the extensible form. The 22 at offset 16 is the size of the extension, and the
    // real format code sits at 24, after the valid bits and the channel mask.
    putU16(format, 0, 0xFFFE);
    putU16(format, 16, 22);
    putU16(format, 24, 1);
    std::string extensible = bytes.substr(0, 12) + "fmt " + std::string(4, '\0') + format + bytes.substr(36);
    // Fills in the chunk size left as zeros above: it follows the 12-byte header and the four
    // letters of "fmt ".
    putU32(extensible, 16, 40);
    WavFile wav;
    std::string error;
    ASSERT_TRUE(WavFile::decode(extensible, wav, error)) << error;
    EXPECT_EQ(wav.getSamples(), kSamples);
}

TEST(WavFile, WhatIsNotSixteenBitPcmIsRefusedWithAReason) {
    const std::string good = WavFile::encode(kSamples, 1, 44100);
    // Patches a copy of the good file, so each row differs from it in one field. Offset 24 is only
    // the low half of the sample rate, but 44100 fits in it, so clearing it gives 0.
    auto with = [&](size_t at, uint16_t value) {
        std::string bytes = good;
        putU16(bytes, at, value);
        return bytes;
    };
    struct Row {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Row rows[] = {
        {"empty", "", "not a RIFF/WAVE"},
        {"not RIFF", "RIFX" + good.substr(4), "not a RIFF/WAVE"},
        {"float samples", with(20, 3), "format 3"},
        {"8-bit", with(34, 8), "8 bits"},
        {"three channels", with(22, 3), "3 channels"},
        {"no sample rate", with(24, 0), "sample rate 0"},
        {"short format", good.substr(0, 30), "short format chunk"},
        {"no data chunk", good.substr(0, 36), "no data chunk"},
        {"data first", good.substr(0, 12) + good.substr(36), "before the format"},
        {"no samples", good.substr(0, 44), "no samples"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WavFile wav;
        std::string error;
        EXPECT_FALSE(WavFile::decode(row.bytes, wav, error));
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    }
}

TEST(WavFile, ADataChunkLongerThanTheFileKeepsWhatIsThere) {
    std::string bytes = WavFile::encode(kSamples, 2, 44100);
    // The six stereo samples take 12 bytes, of which 9 remain. That is two whole 4-byte frames and
    // one stray byte, so four samples survive.
    bytes.resize(bytes.size() - 3);  // the last frame is cut inside
    WavFile wav;
    std::string error;
    ASSERT_TRUE(WavFile::decode(bytes, wav, error)) << error;
    EXPECT_EQ(wav.getSamples(), std::vector<int16_t>(kSamples.begin(), kSamples.begin() + 4));
}

TEST(WavWriter, FloatsAreRoundedAndClippedToSixteenBits) {
    struct Row {
        float value;
        int16_t pcm;
    };
    // Full scale is 32767 on both sides, so -1 gives -32767 and never -32768. Halves round away
    // from zero: 0.5 gives 16383.5, stored as 16384. NaN becomes silence.
    const Row rows[] = {{0.0f, 0},     {1.0f, 32767},      {-1.0f, -32767}, {4.0f, 32767},  {-4.0f, -32767},
                        {0.5f, 16384}, {std::nanf(""), 0}, {1e-6f, 0},      {-0.25f, -8192}};
    for (const Row& row : rows) EXPECT_EQ(WavWriter::toPcm16(row.value), row.pcm) << row.value;
}

TEST(WavWriter, AppendedSamplesMakeAWholeWavFile) {
    TempDirectory dir;
    WavWriter writer;
    ASSERT_TRUE(writer.open(dir.file("out.wav"), 2, 44100));
    const float first[] = {0.0f, 0.5f, -0.5f, 1.0f};
    const float second[] = {2.0f, -2.0f};
    // The count is in samples, not frames: 4 and then 2 samples over two channels make the 3
    // frames expected below.
    writer.append(first, 4);
    writer.append(second, 2);
    EXPECT_EQ(writer.getFrameCount(), 3u);
    ASSERT_TRUE(writer.finish());
    WavFile wav;
    std::string error;
    ASSERT_TRUE(WavFile::decode(readFile(dir.file("out.wav")), wav, error)) << error;
    EXPECT_EQ(wav.getChannels(), 2);
    EXPECT_EQ(wav.getSampleRate(), 44100);
    EXPECT_EQ(wav.getSamples(), (std::vector<int16_t>{0, 16384, -16384, 32767, 32767, -32767}));
}

TEST(WavWriter, AFileThatCannotBeWrittenIsALogLine) {
    engine::LogCapture log;
    WavWriter writer;
    EXPECT_FALSE(writer.open("/nonexistent-folder/out.wav", 2, 44100));
    EXPECT_TRUE(log.contains("cannot write"));
    const float samples[] = {0.5f, 0.5f};
    // Appending after a failed open must do no harm; the failure is reported again by finish.
    writer.append(samples, 2);
    EXPECT_FALSE(writer.finish());
}
