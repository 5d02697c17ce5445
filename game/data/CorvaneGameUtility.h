#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Geometry.h"
#include "game/data/tVehicleGhostCoords.h"

namespace engine {
class Dictionary;
class LabelBMFont;
class Node;
class Sprite;
class String;
}  // namespace engine

/// Static conveniences for the player's files, text and the engine. File names given here are bare
/// names inside the writable directory; a name that would leave it (absolute, "..") is refused with
/// a log line and treated as missing.
class CorvaneGameUtility {
public:
    /// Player files are small; anything larger is refused so a damaged disk cannot exhaust memory.
    static constexpr size_t kMaxFileBytes = engine::FileUtils::kDefaultMaxBytes;

    // --- files ---------------------------------------------------------------------------------
    /// What readDataFromFile found at writable-path + name.
    enum class PlayerFile { kAbsent, kRead, kUnreadable };
    /// The bytes of writable-path + name when that file can be read (even an empty one), otherwise
    /// of the resource `name`; empty when neither gives anything within `maxBytes`. A player's file
    /// that is there but cannot be read (or is too large) falls back to the resource with a log
    /// line; `found` (optional) tells which case it was, so a caller that writes the file back can
    /// first move the player's one aside.
    static std::string readDataFromFile(const std::string& name, size_t maxBytes = kMaxFileBytes,
                                        PlayerFile* found = nullptr);
    /// True when nothing is left at writable-path + name: there was nothing, or it was moved
    /// aside (engine::FileUtils::keepAside) with one log line naming `component`. False, also with
    /// one line, when it is still there: then nothing may be written over it.
    static bool moveUnreadableFileAside(const std::string& name, const char* component);
    /// Replaces writable-path + name with exactly `length` bytes, atomically: on failure the old
    /// file stays as it was. False when nothing was written.
    static bool writeDataToFile(const void* bytes, size_t length, const std::string& name);
    /// Writes the text's bytes (no terminating zero); an empty text writes nothing.
    static bool writeStringToFile(const std::string& text, const std::string& name);
    /// readDataFromFile as text, embedded zeros kept; empty when nothing was found.
    static std::string getStringFromFile(const std::string& name);
    /// Reads writable-path + name as a property list: an autoreleased dictionary, or null when the
    /// file is missing or holds no dictionary.
    static engine::Dictionary* createCCDictionaryWithContentsOfFile(const std::string& name);
    /// Writes `dictionary` to writable-path + name as an XML property list, atomically.
    static bool saveDictionaryToFile(const engine::Dictionary* dictionary, const std::string& name);
    /// Replaces writable-path + name with the `count` samples as a race data file, atomically (a
    /// failed write leaves the old run in place). False when nothing was written.
    static bool writeVehicleRaceDataToFile(const std::string& name, const tVehicleGhostCoords* samples, size_t count);
    /// The replayable samples of the race data file writable-path + name (whole records up to the
    /// first damaged one); empty when it is missing, unreadable, not a file, or holds more records
    /// than one run can record.
    static std::vector<tVehicleGhostCoords> readVehicleRaceDataFromFile(const std::string& name);
    /// The same for a file at `path` (the tools' paths); false, with `error` set, when it cannot be read.
    static bool readVehicleRaceDataFromPath(const std::string& path, std::vector<tVehicleGhostCoords>& samples,
                                            std::string& error);
    /// writable-path + name, or empty (with a log line) when `name` would leave the writable folder.
    static std::string writablePathForName(const std::string& name);

    // --- text ----------------------------------------------------------------------------------
    /// The pieces between occurrences of `delimiter` (any length), left to right, empty pieces
    /// dropped. An empty delimiter gives the whole text as one piece.
    static std::vector<std::string> split(const std::string& text, const std::string& delimiter);
    /// Lines split at "\n", blank lines kept; no empty last line after a final "\n"; "\r" is kept.
    static std::vector<std::string> getTextLinesKeepBlankLines(const std::string& text);
    /// printf-style, cut at 1023 characters.
    static std::string stringWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    /// Every occurrence of `find` replaced, scanning on behind each replacement. Autoreleased. An
    /// empty `find` leaves the text unchanged.
    static engine::String* replaceString(const std::string& text, const std::string& find,
                                         const std::string& replacement);
    /// Equal characters up to the first zero byte; false when either is null.
    static bool compareCCStrings(const engine::String* a, const engine::String* b);
    /// A uniformly drawn integer in [min, max], both included, from lrand48; min when max <= min.
    static unsigned getRandomNumberWithMinMax(unsigned min, unsigned max);

    // --- engine conveniences -------------------------------------------------------------------
    /// A label in the game's bitmap font ("corvaneFont-hd.fnt" above content scale 1.99, else
    /// "corvaneFont.fnt"), scaled by size / 32. Autoreleased; null when the font cannot be loaded.
    static engine::LabelBMFont* createLabelWithString(const std::string& text, float size);
    /// Gives a label of createLabelWithString the text size `size` (null: nothing).
    static void setLabelSize(engine::LabelBMFont* label, float size);
    /// A sprite of the image, with the "-hd" name above content scale 1.99. Autoreleased or null.
    static engine::Sprite* sprite(const std::string& fileName);
    /// "button.png" becomes "button-hd.png" when the content scale factor is above 1.99 and the name
    /// has exactly one dot-separated extension; other names stay as they are.
    static std::string hdFileNameAdjustedIfContentIsScaled(const std::string& fileName);
    /// The node's scaled content rectangle around its anchor in its parent's space; rotation and
    /// the parent's transform are ignored.
    static engine::Rect getRectForNode(const engine::Node* node);
};
