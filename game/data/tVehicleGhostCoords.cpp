/*
 * Converts pose samples to and from the fixed 60-byte records of a race data file. Encoding and
 * decoding share the same two field tables and offsets, so both directions agree on where a value
 * lies. Words are built byte by byte, which makes the file independent of the machine's byte
 * order. Decoding also filters: it stops at the first sample that cannot be shown, whereas
 * encoding writes whatever it is given.
 */
#include "game/data/tVehicleGhostCoords.h"

#include <cmath>
#include <cstring>

// Race data files are copied between devices and kept across versions, so the layout is fixed
// here rather than left to the compiler.
static_assert(sizeof(float) == 4, "race data records hold 32-bit floats");
// Thirteen 4-byte fields and 8 reserved bytes make 60, which leaves no room for padding. Adding or
// reordering a field breaks one of these checks at build time instead of changing the files.
static_assert(sizeof(tVehicleGhostCoords) == tVehicleGhostCoords::kRecordBytes, "a record is 60 bytes");
static_assert(offsetof(tVehicleGhostCoords, bodyX) == 0, "record layout");
static_assert(offsetof(tVehicleGhostCoords, bodyY) == 4, "record layout");
static_assert(offsetof(tVehicleGhostCoords, frontX) == 8, "record layout");
static_assert(offsetof(tVehicleGhostCoords, frontY) == 12, "record layout");
static_assert(offsetof(tVehicleGhostCoords, rearX) == 16, "record layout");
static_assert(offsetof(tVehicleGhostCoords, rearY) == 20, "record layout");
static_assert(offsetof(tVehicleGhostCoords, bodyRotation) == 24, "record layout");
static_assert(offsetof(tVehicleGhostCoords, frontRotation) == 28, "record layout");
static_assert(offsetof(tVehicleGhostCoords, rearRotation) == 32, "record layout");
static_assert(offsetof(tVehicleGhostCoords, riderFrame) == 36, "record layout");
static_assert(offsetof(tVehicleGhostCoords, trackRotation) == 40, "record layout");
static_assert(offsetof(tVehicleGhostCoords, suspensionScale) == 44, "record layout");
static_assert(offsetof(tVehicleGhostCoords, raceTime) == 48, "record layout");
static_assert(offsetof(tVehicleGhostCoords, reserved) == 52, "record layout");

namespace {

// Lowest byte first: the rider frame 250 is written as FA 00 00 00.
void putWord(uint8_t* out, uint32_t word) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(word >> (8 * i));
}

uint32_t getWord(const uint8_t* in) {
    uint32_t word = 0;
    // The cast comes before the shift because a plain uint8_t would promote to int, and a top byte
    // of 128 or more shifted by 24 does not fit there.
    for (int i = 0; i < 4; ++i) word |= static_cast<uint32_t>(in[i]) << (8 * i);
    return word;
}

void putFloat(uint8_t* out, float value) {
    uint32_t word;
    // Copies the bit pattern, so the value survives exactly; a pointer cast between the two types
    // would break the aliasing rules.
    std::memcpy(&word, &value, sizeof word);
    putWord(out, word);
}

float getFloat(const uint8_t* in) {
    const uint32_t word = getWord(in);
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// The float fields in record order; the rider frame sits between rearRotation and trackRotation.
constexpr float tVehicleGhostCoords::*kFloatsBeforeRider[] = {
    &tVehicleGhostCoords::bodyX,        &tVehicleGhostCoords::bodyY,         &tVehicleGhostCoords::frontX,
    &tVehicleGhostCoords::frontY,       &tVehicleGhostCoords::rearX,         &tVehicleGhostCoords::rearY,
    &tVehicleGhostCoords::bodyRotation, &tVehicleGhostCoords::frontRotation, &tVehicleGhostCoords::rearRotation};
// The order within each table is the file order, since the offset advances by 4 per entry.
// Swapping two entries would still compile but would misread existing files.
constexpr float tVehicleGhostCoords::*kFloatsAfterRider[] = {
    &tVehicleGhostCoords::trackRotation, &tVehicleGhostCoords::suspensionScale, &tVehicleGhostCoords::raceTime};
constexpr size_t kRiderFrameOffset = 36;
constexpr size_t kReservedOffset = 52;

}  // namespace

// The nine floats fill bytes 0 to 35, the rider frame 36 to 39, the last three floats 40 to 51 and
// the reserved zeros 52 to 59. `out` needs room for all 60, with no alignment requirement.
void tVehicleGhostCoords::writeRecord(uint8_t* out) const {
    size_t offset = 0;
    for (auto field : kFloatsBeforeRider) {
        putFloat(out + offset, this->*field);
        offset += 4;
    }
    putWord(out + kRiderFrameOffset, static_cast<uint32_t>(riderFrame));
    offset = kRiderFrameOffset + 4;
    for (auto field : kFloatsAfterRider) {
        putFloat(out + offset, this->*field);
        offset += 4;
    }
    std::memset(out + kReservedOffset, 0, kRecordBytes - kReservedOffset);
}

// Mirrors writeRecord but validates nothing, and the reserved bytes are ignored: the sample keeps
// its zeros there.
tVehicleGhostCoords tVehicleGhostCoords::readRecord(const uint8_t* in) {
    tVehicleGhostCoords sample;
    size_t offset = 0;
    for (auto field : kFloatsBeforeRider) {
        sample.*field = getFloat(in + offset);
        offset += 4;
    }
    sample.riderFrame = static_cast<int32_t>(getWord(in + kRiderFrameOffset));
    offset = kRiderFrameOffset + 4;
    for (auto field : kFloatsAfterRider) {
        sample.*field = getFloat(in + offset);
        offset += 4;
    }
    return sample;
}

bool tVehicleGhostCoords::isReplayable() const {
    for (auto field : kFloatsBeforeRider) {
        if (!std::isfinite(this->*field)) return false;
    }
    for (auto field : kFloatsAfterRider) {
        if (!std::isfinite(this->*field)) return false;
    }
    // Frames 15 to 249 are refused, as are negative ones, because they name neither a driver frame
    // nor the crash marker.
    return (riderFrame >= 0 && riderFrame <= kLastRiderFrame) || riderFrame == kNoRiderFrame;
}

std::string tVehicleGhostCoords::encodeRecords(const tVehicleGhostCoords* samples, size_t count) {
    // Sized up front so each record lands at i * 60; a count of 0 gives an empty string and
    // `samples` is not touched.
    std::string bytes(count * kRecordBytes, '\0');
    for (size_t i = 0; i < count; ++i) samples[i].writeRecord(reinterpret_cast<uint8_t*>(&bytes[i * kRecordBytes]));
    return bytes;
}

std::vector<tVehicleGhostCoords> tVehicleGhostCoords::decodeReplayableRecords(const std::string& bytes) {
    std::vector<tVehicleGhostCoords> samples;
    // Integer division drops a partial tail: 130 bytes give 2 records, and the last 10 bytes are
    // not read.
    const size_t count = bytes.size() / kRecordBytes;
    samples.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const tVehicleGhostCoords sample =
            readRecord(reinterpret_cast<const uint8_t*>(bytes.data() + i * kRecordBytes));
        // A damaged record would put its NaN into a sprite or the camera: the replay ends before it.
        if (!sample.isReplayable()) break;
        samples.push_back(sample);
    }
    return samples;
}
