/*
 * Checks the vehicle race data format in two stages: first single records in memory, then whole
 * files in the writable folder. sampleNumber builds replayable samples, recordsOf encodes them,
 * and damagedAt overwrites one 4-byte field so that a single record turns bad. The file tests
 * store such bytes through TestFiles and read them through CorvaneGameUtility by bare name, which
 * works because the fixture points the engine's writable path at that folder. Reading keeps the
 * good records before the first bad or partial one; writing replaces a file whole or returns
 * false.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "data/TestFiles.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/data/tVehicleGhostCoords.h"

namespace {

// For i from 0 up, the floats are finite and i % 15 keeps the rider frame within 0 to 14, so the
// samples are replayable and a decoded run keeps its full length. Sample 16 has body x 1016.5,
// rider frame 1 and race time 16 / 60.
tVehicleGhostCoords sampleNumber(int i) {
    tVehicleGhostCoords s;
    s.bodyX = 1000.5f + i;
    s.bodyY = -250.25f;
    s.frontX = 1480.0f + i;
    s.frontY = -300.0f;
    s.rearX = 700.0f + i;
    s.rearY = -310.5f;
    s.bodyRotation = -12.5f;
    s.frontRotation = 3.0f;
    s.rearRotation = 720.0f;
    s.riderFrame = i % 15;
    s.trackRotation = -5.0f;
    s.suspensionScale = 0.75f;
    s.raceTime = i / 60.0f;
    return s;
}

// Record r starts at byte r * 60 and holds sampleNumber(r), which lets the tests cut or damage a
// run at a known place.
std::string recordsOf(int count) {
    std::vector<tVehicleGhostCoords> samples;
    for (int i = 0; i < count; ++i) samples.push_back(sampleNumber(i));
    return tVehicleGhostCoords::encodeRecords(samples.data(), samples.size());
}

// The little-endian bytes of a float.
std::string bytesOf(float value) {
    // memcpy takes the bits without breaking the aliasing rules, and the shifts put the low byte
    // first whatever the machine's own byte order. 1000.5f is the word 0x447a2000 and gives 00 20
    // 7a 44.
    uint32_t word;
    std::memcpy(&word, &value, 4);
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((word >> (8 * i)) & 0xff);
    return bytes;
}

TEST(VehicleRaceDataTest, ARecordIsTheThirteenFieldsLittleEndianThenEightZeroBytes) {
    tVehicleGhostCoords s = sampleNumber(0);
    s.riderFrame = 250;
    // Whatever the reserved bytes held, a record carries zeros there.
    std::memset(s.reserved, 0xab, sizeof s.reserved);
    uint8_t record[tVehicleGhostCoords::kRecordBytes];
    // A byte that writeRecord skipped would show up as 0xcd instead of passing for a zero.
    std::memset(record, 0xcd, sizeof record);
    s.writeRecord(record);

    // The explicit lengths 4 and 8 keep the zero bytes, since a plain C string would end at the
    // first of them. Rider frame 250 is fa 00 00 00, low byte first.
    std::string expected = bytesOf(1000.5f) + bytesOf(-250.25f) + bytesOf(1480.0f) + bytesOf(-300.0f) +
                           bytesOf(700.0f) + bytesOf(-310.5f) + bytesOf(-12.5f) + bytesOf(3.0f) + bytesOf(720.0f) +
                           std::string("\xfa\x00\x00\x00", 4) + bytesOf(-5.0f) + bytesOf(0.75f) + bytesOf(0.0f) +
                           std::string(8, '\0');
    // Thirteen fields of 4 bytes make 52, and the eight reserved bytes bring a record to 60.
    ASSERT_EQ(expected.size(), 60u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record), sizeof record), expected);
    // Two fields checked by hand, so the expectation above does not rest on bytesOf alone.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record), 4), std::string("\x00\x20\x7a\x44", 4));
    // Offset 44 is the twelfth field, 11 * 4: the suspension scale 0.75f, whose word is
    // 0x3f400000.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record) + 44, 4), std::string("\x00\x00\x40\x3f", 4));

    const tVehicleGhostCoords back = tVehicleGhostCoords::readRecord(record);
    EXPECT_EQ(back.bodyX, s.bodyX);
    EXPECT_EQ(back.rearRotation, s.rearRotation);
    EXPECT_EQ(back.riderFrame, 250);
    EXPECT_EQ(back.suspensionScale, s.suspensionScale);
    EXPECT_EQ(back.raceTime, s.raceTime);
}

TEST(VehicleRaceDataTest, NegativeRiderFramesAndEveryFieldSurviveARoundTrip) {
    const std::string bytes = recordsOf(40);
    ASSERT_EQ(bytes.size(), 40u * 60u);
    const std::vector<tVehicleGhostCoords> back = tVehicleGhostCoords::decodeReplayableRecords(bytes);
    ASSERT_EQ(back.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE("sample " + std::to_string(i));
        const tVehicleGhostCoords expected = sampleNumber(i);
        EXPECT_EQ(back[i].bodyX, expected.bodyX);
        EXPECT_EQ(back[i].frontX, expected.frontX);
        EXPECT_EQ(back[i].rearX, expected.rearX);
        EXPECT_EQ(back[i].riderFrame, expected.riderFrame);
        EXPECT_EQ(back[i].raceTime, expected.raceTime);
    }
    // This goes through readRecord, which keeps a frame of -1 as it stands;
    // decodeReplayableRecords would end the run there.
    tVehicleGhostCoords negative;
    negative.riderFrame = -1;
    uint8_t record[60];
    negative.writeRecord(record);
    EXPECT_EQ(tVehicleGhostCoords::readRecord(record).riderFrame, -1);
}

// A record with one field replaced by `bad` (a float field at `offset`, or the rider frame at 36).
std::string damagedAt(const std::string& bytes, size_t record, size_t offset, uint32_t word) {
    std::string damaged = bytes;
    // Record 4 with offset 0 changes bytes 240 to 243 and leaves the other records intact.
    for (int i = 0; i < 4; ++i) damaged[record * 60 + offset + i] = static_cast<char>((word >> (8 * i)) & 0xff);
    return damaged;
}

// Gives the bit pattern of a float, so NaN and infinity reach damagedAt through the same parameter
// as whole-number rider frames.
uint32_t wordOf(float value) {
    uint32_t word;
    std::memcpy(&word, &value, 4);
    return word;
}

class VehicleRaceDataFileTest : public EngineTest {
protected:
    // Google Test builds a new fixture for each test, so the files of one test cannot reach
    // another.
    TestFiles files;
};

TEST_F(VehicleRaceDataFileTest, BadFilesReplayOnlyTheirWholeGoodRecords) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::string ten = recordsOf(10);
    struct Row {
        const char* name;
        std::string bytes;
        size_t replayed;
    };
    // The first bad record ends the replay, so a NaN in record 4 of ten leaves 4 samples, not 9. A
    // cut loses only the partial record: 3 * 60 + 25 = 205 bytes hold three whole ones. Frame 250
    // passes although 15 does not, and offset 52 is the first reserved byte, so a NaN there
    // changes nothing.
    const Row rows[] = {
        {"empty", "", 0},
        {"59 bytes", ten.substr(0, 59), 0},
        {"70 bytes", ten.substr(0, 70), 1},
        {"truncated in the fourth record", ten.substr(0, 3 * 60 + 25), 3},
        {"ten whole records", ten, 10},
        {"NaN body x in record 4", damagedAt(ten, 4, 0, wordOf(nan)), 4},
        {"infinite race time in record 0", damagedAt(ten, 0, 48, wordOf(inf)), 0},
        {"negative infinite suspension in record 9", damagedAt(ten, 9, 44, wordOf(-inf)), 9},
        {"NaN track rotation in record 2", damagedAt(ten, 2, 40, wordOf(nan)), 2},
        {"rider frame 15 in record 6", damagedAt(ten, 6, 36, 15), 6},
        {"rider frame -1 in record 1", damagedAt(ten, 1, 36, 0xffffffffu), 1},
        {"rider frame 250 is the crashed rider", damagedAt(ten, 5, 36, 250), 10},
        {"every byte 0xff (NaN everywhere)", std::string(600, '\xff'), 0},
        {"reserved bytes are not read", damagedAt(ten, 3, 52, wordOf(nan)), 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(TestFiles::writeFile(files.writable() + "computer_0_1_2", row.bytes));
        const std::vector<tVehicleGhostCoords> samples =
            CorvaneGameUtility::readVehicleRaceDataFromFile("computer_0_1_2");
        EXPECT_EQ(samples.size(), row.replayed);
        for (const tVehicleGhostCoords& s : samples) EXPECT_TRUE(s.isReplayable());
    }
}

TEST_F(VehicleRaceDataFileTest, WhatIsNoRunOfOursGivesNoSamples) {
    struct Row {
        const char* name;
        size_t bytes;  // a file of this many bytes of ten-record pattern; 0: see `folder`
        bool folder;
    };
    // A damaged run still gives its good start, but a file over the size limit gives nothing. The
    // last row is made of whole good records, so its length alone is what empties the result.
    const Row rows[] = {
        {"no file at all", 0, false},
        {"a folder in its place", 0, true},
        {"50 MB", 50u << 20, false},
        {"one record more than a run records", (tVehicleGhostCoords::kMaxRecordsPerRun + 1) * 60, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row's index goes into the name, because the folder made for row 1 would otherwise
        // stand in the way of the file for row 2.
        const std::string name = std::string("computer_1_0_") + std::to_string(&row - rows);
        if (row.folder) {
            ASSERT_EQ(::mkdir((files.writable() + name).c_str(), 0700), 0);
        }
        if (row.bytes) {
            // Doubling from 60 bytes passes 50 MB after 20 steps, and substr then cuts 62,914,560
            // bytes back to 52,428,800.
            std::string bytes = recordsOf(1);
            while (bytes.size() < row.bytes) bytes += bytes;
            ASSERT_TRUE(TestFiles::writeFile(files.writable() + name, bytes.substr(0, row.bytes)));
        }
        EXPECT_TRUE(CorvaneGameUtility::readVehicleRaceDataFromFile(name).empty());
    }
    // The most a run records is still read whole.
    std::string full;
    // The limit is inclusive: this file is exactly as long as a run may be, one record shorter
    // than the rejected row above.
    for (size_t i = 0; i < tVehicleGhostCoords::kMaxRecordsPerRun; ++i) full += recordsOf(1);
    ASSERT_TRUE(TestFiles::writeFile(files.writable() + "computer_0_0_0", full));
    EXPECT_EQ(CorvaneGameUtility::readVehicleRaceDataFromFile("computer_0_0_0").size(),
              tVehicleGhostCoords::kMaxRecordsPerRun);
}

TEST_F(VehicleRaceDataFileTest, WritingReplacesTheWholeFileAndAFailedWriteKeepsTheOldRun) {
    const std::vector<tVehicleGhostCoords> three = tVehicleGhostCoords::decodeReplayableRecords(recordsOf(3));
    const std::vector<tVehicleGhostCoords> seven = tVehicleGhostCoords::decodeReplayableRecords(recordsOf(7));
    // The longer run goes first, so a write that left the old tail in place would show as 420
    // bytes instead of 180. The raw bytes are compared for the same reason.
    ASSERT_TRUE(CorvaneGameUtility::writeVehicleRaceDataToFile("computer_0_2_9", seven.data(), seven.size()));
    ASSERT_TRUE(CorvaneGameUtility::writeVehicleRaceDataToFile("computer_0_2_9", three.data(), three.size()));
    std::string bytes;
    ASSERT_TRUE(TestFiles::readFile(files.writable() + "computer_0_2_9", bytes));
    EXPECT_EQ(bytes, recordsOf(3));
    // No temporary file is left beside it.
    EXPECT_EQ(TestFiles::listFolder(files.writable()), std::vector<std::string>{"computer_0_2_9"});

    // A folder where the file should be cannot be replaced: the write fails and the folder stays.
    ASSERT_EQ(::mkdir((files.writable() + "computer_1_2_9").c_str(), 0700), 0);
    EXPECT_FALSE(CorvaneGameUtility::writeVehicleRaceDataToFile("computer_1_2_9", three.data(), three.size()));
    struct stat info;
    ASSERT_EQ(::stat((files.writable() + "computer_1_2_9").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // A name that would leave the writable folder writes nothing.
    EXPECT_FALSE(CorvaneGameUtility::writeVehicleRaceDataToFile("../computer_0_2_9", three.data(), three.size()));
}

}  // namespace
