// track FILE [--resources DIR]: builds the track of a level script the way a race does (both
// passes and the ground covering, without a physics space) and prints what came out.

#include <cmath>
#include <cstdio>

#include "BuiltTrack.h"
#include "JsonWriter.h"
#include "ToolArguments.h"
#include "ToolCommands.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Number.h"
#include "engine/base/String.h"
#include "game/level/LevelLookSettings.h"
#include "game/level/LevelVertices.h"

namespace {

std::string number(double value) {
    // JSON has no notation for NaN or infinity, so null keeps the output line parseable.
    if (!std::isfinite(value)) return "null";
    char text[32];
    // Nine significant digits are enough to restore a float exactly, and the longest result, sign
    // and exponent included, fits well within 32 characters.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

std::string point(engine::Point p) { return "[" + number(p.x) + "," + number(p.y) + "]"; }

std::string points(const std::vector<engine::Point>& list, int count) {
    std::string json = "[";
    // A negative count is raised to 0 before the cast, since it would otherwise wrap to a huge
    // size. The list's own size is the other limit: 5 points with count 3 give 3, with count 8
    // give 5, and with count -1 give "[]".
    const size_t n = std::min(list.size(), static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < n; ++i) {
        if (i) json += ",";
        json += point(list[i]);
    }
    return json + "]";
}

std::string color(engine::Color4B c) {
    return "[" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + "]";
}

std::string color(engine::Color3B c) {
    return "[" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "]";
}

// Tries text first, then number. dynamic_cast of a null pointer yields null, so a null value ends
// as "null" just like an object of another type.
std::string signValue(const engine::Ref* value) {
    if (const auto* text = dynamic_cast<const engine::String*>(value)) return JsonWriter::quoted(text->getString());
    if (const auto* numeric = dynamic_cast<const engine::Number*>(value)) return number(numeric->doubleValue());
    return "null";
}

std::string signs(const engine::Array* list) {
    std::string json = "[";
    // A flag rather than an index decides the comma, because entries that are not dictionaries are
    // skipped. If the first entry is skipped, the second must still be written without a leading
    // comma.
    bool firstSign = true;
    // A null list is written as "[]", so the "signs" key always holds an array.
    if (list) {
        for (const engine::Ref* object : *list) {
            const auto* sign = dynamic_cast<const engine::Dictionary*>(object);
            if (!sign) continue;
            if (!firstSign) json += ",";
            firstSign = false;
            json += "{";
            bool firstKey = true;
            for (const auto& [key, value] : *sign) {
                if (!firstKey) json += ", ";
                firstKey = false;
                json += JsonWriter::quoted(key) + ": " + signValue(value);
            }
            json += "}";
        }
    }
    return json + "]";
}

// Writes the look as one flat object, with each key taken from the table that matches the getter's
// index. Key tables and getters must therefore stay in the same order, or values would appear
// under the wrong names.
std::string settings(const LevelLookSettings& look) {
    std::string json = "{";
    bool first = true;
    // Captures json and first by reference, so the comma state carries over from one group of
    // settings to the next.
    const auto add = [&](const char* key, const std::string& value) {
        if (!first) json += ", ";
        first = false;
        json += JsonWriter::quoted(key) + ": " + value;
    };
    for (size_t i = 0; i < LevelLookSettings::kFloatSettingCount; ++i)
        add(LevelLookSettings::kFloatSettingKeys[i], number(look.floatSettingAt(i)));
    // Tint 0 goes ahead of the terrain colours and the other tints follow them. The later loop
    // starts at 1 so that this key is not written twice.
    add(LevelLookSettings::kTintKeys[0], color(look.tintAt(0)));
    for (size_t i = 0; i < LevelLookSettings::kTerrainColorCount; ++i)
        add(LevelLookSettings::kTerrainColorKeys[i], color(look.terrainColorAt(i)));
    for (size_t i = 1; i < LevelLookSettings::kTintCount; ++i)
        add(LevelLookSettings::kTintKeys[i], color(look.tintAt(i)));
    return json + "}";
}

}  // namespace

// The whole object is collected in one string and printed at the end, so a usage or build failure
// leaves standard output empty and returns 1 through fail().
int runTrackCommand(const std::vector<std::string>& arguments) {
    static const char* kUsage = "usage: wintrovale-tool track FILE [--resources DIR]";
    ToolArguments parsed;
    if (!parseToolArguments(arguments, {"--resources"}, parsed)) return fail(kUsage);
    const std::string& path = parsed.file;
    // Sub-scripts resolve where the game finds its resources.
    useResourceFolders(parsed.option("--resources"));

    BuiltTrack built;
    std::string error;
    // The search paths have to be in place before this call, because sub-scripts are looked up
    // while the track is being built.
    if (!buildTrackScript(path, built, error)) return fail(error);
    const LevelVertices* vertices = built.vertices;
    const LevelLookSettings& look = built.look;

    const CorvanePoint& board = vertices->scoreBoardPoint;
    std::string json = "{";
    json += "\"track\": " + points(vertices->raceTrackVerts, vertices->raceTrackVertCount);
    json += ", \"cover\": " + points(vertices->groundCoverVerts, vertices->groundCoverVertsCount);
    json += ", \"min\": " + point(vertices->getMinWorldCoords());
    json += ", \"max\": " + point(vertices->getMaxWorldCoords());
    json += ", \"vehicleStartPoint\": " + point(vertices->vehicleStartPoint);
    json += ", \"vehicleFinishPoint\": " + point(vertices->vehicleFinishPoint);
    json += ", \"startMarkPoint\": " + point(vertices->startMarkPoint);
    // This point has a z as well, so it is written out here as three numbers instead of going
    // through point().
    json += ", \"scoreBoardPoint\": [" + number(board.x) + "," + number(board.y) + "," + number(board.z) + "]";
    json += ", \"vehicleShadowColor\": " + color(vertices->vehicleShadowColor);
    json += ", \"signs\": " + signs(vertices->signs.get());
    json += ", \"settings\": " + settings(look);
    json += "}";
    std::printf("%s\n", json.c_str());
    return 0;
}
