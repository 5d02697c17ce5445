#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// One pose sample of the player's vehicle, taken once per frame: what a computer racer replays and
/// what a race data file holds, record after record (no header). Positions are world units, the
/// rotations sprite degrees (clockwise).
struct tVehicleGhostCoords {
    /// A record on disk: the fields below in order, little-endian, then 8 reserved zero bytes.
    static constexpr size_t kRecordBytes = 60;
    /// The rider frame of a sample taken after the crash: no rider is shown.
    static constexpr int32_t kNoRiderFrame = 250;
    /// The highest index into the 15 driver frames.
    static constexpr int32_t kLastRiderFrame = 14;
    /// The most samples one run records (about 158 s at 60 frames per second); a race data file
    /// holding more was not written by the game.
    static constexpr size_t kMaxRecordsPerRun = 9500;

    float bodyX = 0;
    float bodyY = 0;
    float frontX = 0;
    float frontY = 0;
    float rearX = 0;
    float rearY = 0;
    float bodyRotation = 0;
    float frontRotation = 0;
    float rearRotation = 0;
    int32_t riderFrame = 0;
    float trackRotation = 0;
    float suspensionScale = 0;
    /// Seconds on the race clock when the sample was taken.
    float raceTime = 0;
    uint8_t reserved[8] = {};

    /// The record's 60 bytes at `out`, reserved bytes zero.
    void writeRecord(uint8_t* out) const;
    /// The sample held by the 60 bytes at `in`.
    static tVehicleGhostCoords readRecord(const uint8_t* in);
    /// Every float finite and the rider frame 0 to 14 or 250: a sample that can be shown.
    bool isReplayable() const;

    /// The records of `count` samples, back to back.
    static std::string encodeRecords(const tVehicleGhostCoords* samples, size_t count);
    /// The whole records of `bytes` (a trailing partial record is dropped), up to the first one that
    /// is not replayable.
    static std::vector<tVehicleGhostCoords> decodeReplayableRecords(const std::string& bytes);
};
