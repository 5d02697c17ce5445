/*
 * Turns a recorded ghost file into one line of JSON on standard output. The game's own reader
 * fills a list of samples, and one string is built from them and printed only once complete, so a
 * file that cannot be read yields an error and no partial JSON.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "ToolArguments.h"
#include "ToolCommands.h"
#include "engine/base/FileUtils.h"
#include "game/data/CorvaneGameUtility.h"

namespace {

// Nine significant digits are enough to tell any two 32-bit floats apart: 0.1f comes out as
// 0.100000001. The longest result, sign and exponent included, fits well within the 32 characters.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

}  // namespace

int runGhostCommand(const std::vector<std::string>& arguments) {
    static const char* kUsage = "usage: wintrovale-tool ghost FILE";
    ToolArguments parsed;
    if (!parseToolArguments(arguments, {}, parsed)) return fail(kUsage);
    std::vector<tVehicleGhostCoords> samples;
    std::string error;
    const std::string path = engine::FileUtils::absoluteFromWorkingFolder(parsed.file);
    if (!CorvaneGameUtility::readVehicleRaceDataFromPath(path, samples, error)) {
        return fail("cannot read " + parsed.file + ": " + error);
    }
    // The samples the game would replay: whole records up to the first damaged one.
    std::string json = "{\"count\":" + std::to_string(samples.size()) + ",\"samples\":[";
    // With no samples the loop is skipped and the array closes as [], beside a count of 0.
    for (size_t i = 0; i < samples.size(); ++i) {
        const tVehicleGhostCoords& s = samples[i];
        if (i) json += ",";
        json += "{\"bodyX\":" + number(s.bodyX) + ",\"bodyY\":" + number(s.bodyY) + ",\"frontX\":" + number(s.frontX) +
                ",\"frontY\":" + number(s.frontY) + ",\"rearX\":" + number(s.rearX) + ",\"rearY\":" + number(s.rearY) +
                ",\"bodyRotation\":" + number(s.bodyRotation) + ",\"frontRotation\":" + number(s.frontRotation) +
                ",\"rearRotation\":" + number(s.rearRotation) + ",\"riderFrame\":" + std::to_string(s.riderFrame) +
                ",\"trackRotation\":" + number(s.trackRotation) + ",\"suspensionScale\":" + number(s.suspensionScale) +
                ",\"raceTime\":" + number(s.raceTime) + "}";
    }
    json += "]}";
    std::printf("%s\n", json.c_str());
    return 0;
}
