// The race data files the computer racers replay: any bytes give whole, replayable records only
// (never more than one run holds), and what is given back encodes to the same bytes it came from.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/tVehicleGhostCoords.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<tVehicleGhostCoords> samples = tVehicleGhostCoords::decodeReplayableRecords(bytes);
    check(samples.size() <= size / tVehicleGhostCoords::kRecordBytes);
    for (const tVehicleGhostCoords& sample : samples) {
        check(sample.isReplayable());
        check(std::isfinite(sample.bodyX) && std::isfinite(sample.raceTime));
        check((sample.riderFrame >= 0 && sample.riderFrame <= tVehicleGhostCoords::kLastRiderFrame) ||
              sample.riderFrame == tVehicleGhostCoords::kNoRiderFrame);
    }
    // The records kept are the file's first ones, byte for byte but for the reserved bytes.
    const std::string again = tVehicleGhostCoords::encodeRecords(samples.data(), samples.size());
    check(again.size() == samples.size() * tVehicleGhostCoords::kRecordBytes);
    for (size_t record = 0; record < samples.size(); ++record) {
        const size_t at = record * tVehicleGhostCoords::kRecordBytes;
        check(again.compare(at, 52, bytes, at, 52) == 0);
    }
    return 0;
}
