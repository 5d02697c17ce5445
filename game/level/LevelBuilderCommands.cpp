// The level script's commands: a command runs only when its name and its exact field count (name
// included) match; everything else is passed over without a word, so blank lines, free text and
// the vocabulary the race does not use (bgImage1, levelGroundType, ...) are harmless.

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Number.h"
#include "engine/base/String.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelLookSettings.h"
#include "game/level/LevelVertices.h"

namespace {

// Many script words can share one kind: "vsp" and "vehicleStartPoint" do the same thing, and the
// look settings fall into three kinds whose cases use the command's name to find the member to
// write.
enum class CommandKind {
    Point,
    SmoothJump,
    HillSegments,
    Crevas,
    VehicleStartPoint,
    Sign,
    Script,
    VehicleShadowAlpha,
    FloatSetting,
    TerrainColor,
    Tint,
};

// The field count includes the name, so "point" with dx and dy is 3.
struct CommandEntry {
    size_t fieldCount;
    CommandKind kind;
};

// Built on the first call and read-only afterwards.
const std::unordered_map<std::string, CommandEntry>& commandTable() {
    static const std::unordered_map<std::string, CommandEntry> table = [] {
        std::unordered_map<std::string, CommandEntry> entries = {
            {"point", {3, CommandKind::Point}},
            {"smoothJump", {3, CommandKind::SmoothJump}},
            {"hillSegments", {19, CommandKind::HillSegments}},
            {"crevas", {4, CommandKind::Crevas}},
            {"vehicleStartPoint", {1, CommandKind::VehicleStartPoint}},
            {"vsp", {1, CommandKind::VehicleStartPoint}},
            {"sign", {9, CommandKind::Sign}},
            {"script", {2, CommandKind::Script}},
            {"vehicleShadow_a", {2, CommandKind::VehicleShadowAlpha}},
        };
        // Registering straight from the settings' own key tables makes a key added there a script
        // command with no change here. It also guarantees that a name of these three kinds is
        // found by the matching lookup.
        for (const char* key : LevelLookSettings::kFloatSettingKeys) entries[key] = {2, CommandKind::FloatSetting};
        for (const char* key : LevelLookSettings::kTerrainColorKeys) entries[key] = {5, CommandKind::TerrainColor};
        for (const char* key : LevelLookSettings::kTintKeys) entries[key] = {4, CommandKind::Tint};
        return entries;
    }();
    return table;
}

// The C library's conversions, as the game always read its scripts: leading blanks skipped,
// reading stops at the first character that cannot belong to the number, no number is 0.
unsigned long unsignedField(const std::string& field) {
    // A minus sign is accepted and wraps around, so "-1" ends up as 4294967295 rather than a
    // negative number.
    const unsigned long value = std::strtoul(field.c_str(), nullptr, 10);
    return value > UINT_MAX ? UINT_MAX : value;
}

// Saturates instead of wrapping, so "3000000000" gives 2147483647 whether long has 32 or 64 bits.
int integerField(const std::string& field) {
    const long value = std::strtol(field.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Keeps the value modulo 256: 300 becomes 44 and -1 becomes 255.
uint8_t lowByte(long long value) { return static_cast<uint8_t>(static_cast<unsigned long long>(value) & 0xffu); }

}  // namespace

// The index must lie within the command; the field count check before dispatch ensures that. Text
// without a number reads as 0 and is not logged.
float LevelBuilder::realField(const LevelScriptCommand& command, size_t index) {
    // Parsed as double so that a number such as 1e39, finite here but too large for float, can be
    // caught before the narrowing cast.
    const double value = std::strtod(command[index].c_str(), nullptr);
    // "nan", "inf" and numbers beyond float read as 0: no non-finite value may reach the track
    // or the physics.
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) {
        report("LevelBuilder: a number in a \"" + command[0] + "\" line is not finite; it reads as 0");
        return 0.0f;
    }
    return static_cast<float>(value);
}

engine::Color4B LevelBuilder::getColorFromCommandArray(const LevelScriptCommand& command) {
    // Callers outside the command switch may pass a shorter command; it gives transparent black
    // instead of reading past the end.
    if (command.size() < 5) return engine::Color4B(0, 0, 0, 0);
    // Each field is clamped to int before its low byte is taken, so "256" gives 0 but "3000000000"
    // gives 255, the low byte of 2147483647.
    return engine::Color4B(lowByte(integerField(command[1])), lowByte(integerField(command[2])),
                           lowByte(integerField(command[3])), lowByte(integerField(command[4])));
}

void LevelBuilder::executeLevelScriptCommands(const LevelScriptCommandList& commands) {
    for (const LevelScriptCommand& command : commands) {
        // Tested before each command because the previous one may have been a sub-script that
        // spent the budget; the flag then ends the enclosing lists too.
        if (passBudgetSpent_) return;
        // An empty command has no name to look up.
        if (command.empty()) continue;
        executeLevelScriptCommand(command);
    }
}

void LevelBuilder::executeLevelScriptCommand(const LevelScriptCommand& command) {
    const auto found = commandTable().find(command[0]);
    if (found == commandTable().end()) return;
    const size_t fieldCount = found->second.fieldCount;
    // "point,200,0," means the point: no command takes both n and n + 1 fields, and a command
    // that fits with its empty last field ("vehicleShadow_a,") keeps reading it as 0.
    if (command.size() != fieldCount && !(command.size() == fieldCount + 1 && command.back().empty())) return;
    // Only commands that matched are counted, so comments and unknown words use none of the
    // budget. The test comes before the increment, so exactly kMaxCommandsPerPass commands run.
    if (commandsThisPass_ >= kMaxCommandsPerPass) {
        spendPassBudget("LevelBuilder: the track's scripts hold more than " + std::to_string(kMaxCommandsPerPass) +
                        " commands; the rest are left out");
        return;
    }
    ++commandsThisPass_;
    const std::string& name = command[0];

    // Past the count check, each field up to fieldCount - 1 exists, so the cases index without
    // further tests.
    switch (found->second.kind) {
        case CommandKind::Point:
            createRaceTrackVertPoint(engine::Point(realField(command, 1), realField(command, 2)));
            break;
        case CommandKind::SmoothJump: createSmoothConcaveJump(realField(command, 1), realField(command, 2)); break;
        case CommandKind::HillSegments: {
            // A count of n makes n - 1 points, so 0 and 1 add nothing. A huge or wrapped negative
            // count is stopped by the point budget.
            const float count = static_cast<float>(unsignedField(command[1]));
            const float slope = realField(command, 2);
            float magnitude[8];
            float frequency[8];
            // The script interleaves each wave's magnitude and half period after the slope: wave 0
            // reads fields 3 and 4, wave 7 reads 17 and 18, the last of the 19. The call below
            // wants them grouped, with the slope at the end.
            for (size_t k = 0; k < 8; ++k) {
                magnitude[k] = realField(command, 3 + 2 * k);
                frequency[k] = realField(command, 4 + 2 * k);
            }
            createHillsWithSegmentCount(count, magnitude[0], magnitude[1], magnitude[2], magnitude[3], magnitude[4],
                                        magnitude[5], magnitude[6], magnitude[7], frequency[0], frequency[1],
                                        frequency[2], frequency[3], frequency[4], frequency[5], frequency[6],
                                        frequency[7], slope);
            break;
        }
        case CommandKind::Crevas:
            createCrevas(realField(command, 1), realField(command, 2), realField(command, 3));
            break;
        // Replaces the point the start platform set; when a script has several of these, the last
        // one wins. The sizing pass stores its fixed point here, which the filling pass
        // overwrites.
        case CommandKind::VehicleStartPoint: levelVertices->vehicleStartPoint = lastTrackPoint(); break;
        case CommandKind::Sign:
            // Field order: sign sprite, scale x, scale y, rotation, then the same four for the
            // post.
            addSign(command[1], engine::Vec2(realField(command, 2), realField(command, 3)), realField(command, 4),
                    command[5], engine::Vec2(realField(command, 6), realField(command, 7)), realField(command, 8));
            break;
        case CommandKind::Script: parseSubScriptFile(command[1]); break;
        case CommandKind::VehicleShadowAlpha:
            // The colour stays black and only the alpha comes from the script; an empty field
            // gives 0, a fully transparent shadow.
            levelVertices->vehicleShadowColor = engine::Color4B(0, 0, 0, lowByte(unsignedField(command[1])));
            break;
        case CommandKind::FloatSetting:
            // The lookup result needs no null test, since the name entered the command table from
            // the same keys. Both passes write the setting, with the same value.
            if (levelLookSettings_) *levelLookSettings_->floatSettingForKey(name) = realField(command, 1);
            break;
        case CommandKind::TerrainColor:
            if (levelLookSettings_) *levelLookSettings_->terrainColorForKey(name) = getColorFromCommandArray(command);
            break;
        case CommandKind::Tint:
            if (levelLookSettings_) {
                *levelLookSettings_->tintForKey(name) =
                    engine::Color3B(lowByte(integerField(command[1])), lowByte(integerField(command[2])),
                                    lowByte(integerField(command[3])));
            }
            break;
    }
}

void LevelBuilder::addSign(const std::string& signSpriteName, engine::Vec2 signScale, float signRotation,
                           const std::string& postSpriteName, engine::Vec2 postScale, float rotation) {
    // In the sizing pass the last track point is a fixed placeholder, and a sign added there would
    // appear again in the filling pass.
    if (calculatingArraySizes || !levelVertices) return;
    if (levelVertices->signs && levelVertices->signs->count() >= static_cast<size_t>(kMaxSigns)) {
        report("LevelBuilder: more than " + std::to_string(kMaxSigns) + " signs; the rest are left out");
        return;
    }
    // A sign stands where the track has got to, so its line must follow the terrain it belongs to.
    const engine::Point at = lastTrackPoint();
    engine::Dictionary* sign = engine::Dictionary::create();
    sign->setObject(engine::Float::create(at.x), "x");
    sign->setObject(engine::Float::create(at.y), "y");
    sign->setObject(engine::String::create(signSpriteName), "signSpriteName");
    sign->setObject(engine::Float::create(signScale.x), "signScaleX");
    sign->setObject(engine::Float::create(signScale.y), "signScaleY");
    sign->setObject(engine::Float::create(signRotation), "signRotation");
    sign->setObject(engine::String::create(postSpriteName), "postSpriteName");
    sign->setObject(engine::Float::create(postScale.x), "postScaleX");
    sign->setObject(engine::Float::create(postScale.y), "postScaleY");
    sign->setObject(engine::Float::create(rotation), "rotation");
    // The array is made with the first sign, so a track without signs may leave it null and
    // readers must allow for that.
    if (!levelVertices->signs) levelVertices->signs = engine::Array::create();
    levelVertices->signs->addObject(sign);
}
