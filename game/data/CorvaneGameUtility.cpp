/*
 * Stateless helpers for the player's files, recorded race data, text, random numbers, and labels
 * and sprites that suit the screen scale. File functions that take a name first turn it into a
 * path in the writable folder through writablePathForName, and an empty path means the name was
 * refused. General reads try the player's copy and then the shipped resource, while writes go only
 * to the writable folder. The drawing helpers choose between normal and "-hd" assets by the
 * director's content scale factor.
 */
#include "game/data/CorvaneGameUtility.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/PlistWriter.h"
#include "engine/base/String.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/data/CorvaneDictionaryMaker.h"

namespace {

// The factor must be above this, so 2 selects the "-hd" assets and 1.5 does not.
constexpr float kHdContentScaleThreshold = 1.99f;
// The font is drawn at 32 points; a label's size is its scale relative to that.
constexpr float kLabelScalePerPoint = 0.03125f;

}  // namespace

std::string CorvaneGameUtility::writablePathForName(const std::string& name) {
    if (!engine::FileUtils::isSafeRelativeName(name)) {
        engine::log("CorvaneGameUtility: refusing file name \"%s\": it would leave the writable folder", name.c_str());
        return std::string();
    }
    // The two parts are joined without a separator, so the writable path has to end with one.
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

// `found` describes the player's file, not the returned bytes: with kAbsent or kUnreadable the
// bytes may still come from the shipped resource. It is set first so that every return leaves it
// defined.
std::string CorvaneGameUtility::readDataFromFile(const std::string& name, size_t maxBytes, PlayerFile* found) {
    if (found) *found = PlayerFile::kAbsent;
    const std::string path = writablePathForName(name);
    if (path.empty()) return std::string();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string bytes;
    // A player's file that reads, even an empty one, overrides the resource.
    const engine::FileUtils::ReadResult result = files->readFileData(path, bytes, maxBytes);
    if (result == engine::FileUtils::ReadResult::kOk) {
        if (found) *found = PlayerFile::kRead;
        return bytes;
    }
    // Any failure other than a missing file counts, so a caller can tell that a player's file
    // exists and should not simply be overwritten; moveUnreadableFileAside handles that case.
    const bool unreadable = result != engine::FileUtils::ReadResult::kMissing;
    if (unreadable && found) *found = PlayerFile::kUnreadable;
    if (!files->getFileData(name, bytes, maxBytes)) {
        // Drops anything a failed read may have left in the buffer, so failure returns an empty
        // string.
        bytes.clear();
    } else if (unreadable) {
        engine::log("CorvaneGameUtility: \"%s\" in the writable folder cannot be read; using the shipped one",
                    name.c_str());
    }
    return bytes;
}

// True means nothing stands in the way of writing this name. A refused name gives true as well,
// but writeDataToFile turns it down on its own. False tells the caller not to write, because the
// unreadable file is still in place.
bool CorvaneGameUtility::moveUnreadableFileAside(const std::string& name, const char* component) {
    const std::string path = writablePathForName(name);
    if (path.empty() || !engine::FileUtils::isAnythingAt(path)) return true;
    const std::string aside = engine::FileUtils::keepAside(path);
    if (aside.empty()) {
        engine::log("%s: \"%s\" cannot be read or moved aside (%s); it is left as it is and not written", component,
                    name.c_str(), std::strerror(errno));
        return false;
    }
    // Only the last path component is logged. Without a slash, rfind gives npos, and npos + 1
    // wraps to 0, so the whole string is kept.
    engine::log("%s: \"%s\" cannot be read; kept as \"%s\"", component, name.c_str(),
                aside.substr(aside.rfind('/') + 1).c_str());
    return true;
}

// Length 0 writes an empty file, and `bytes` may then be null.
bool CorvaneGameUtility::writeDataToFile(const void* bytes, size_t length, const std::string& name) {
    const std::string path = writablePathForName(name);
    if (path.empty()) return false;
    const std::string data = length ? std::string(static_cast<const char*>(bytes), length) : std::string();
    return engine::FileUtils::writeFileAtomically(path, data);
}

bool CorvaneGameUtility::writeStringToFile(const std::string& text, const std::string& name) {
    // Empty text is refused because an empty player's file would override the shipped resource in
    // readDataFromFile.
    if (text.empty()) return false;
    return writeDataToFile(text.data(), text.size(), name);
}

bool CorvaneGameUtility::writeVehicleRaceDataToFile(const std::string& name, const tVehicleGhostCoords* samples,
                                                    size_t count) {
    // Null samples are accepted with a count of 0, which stores a run without records.
    if (!samples && count) return false;
    const std::string bytes = tVehicleGhostCoords::encodeRecords(samples, count);
    return writeDataToFile(bytes.data(), bytes.size(), name);
}

std::vector<tVehicleGhostCoords> CorvaneGameUtility::readVehicleRaceDataFromFile(const std::string& name) {
    const std::string path = writablePathForName(name);
    std::vector<tVehicleGhostCoords> samples;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // A missing file is the usual case (no run saved yet) and says nothing.
    if (path.empty() || !files->isFileExist(path)) {
        if (files->isDirectoryExist(path)) {
            engine::log("CorvaneGameUtility: race data \"%s\" is a folder; that racer has no run", name.c_str());
        }
        return samples;
    }
    // A file too large or unreadable has been reported by the file access already.
    std::string error;
    // The result and the error text can be ignored: the callee clears `samples` first, so a
    // failure returns an empty run.
    readVehicleRaceDataFromPath(path, samples, error);
    return samples;
}

// `samples` is emptied even on failure, while `error` is written only on failure and otherwise
// keeps its old content.
bool CorvaneGameUtility::readVehicleRaceDataFromPath(const std::string& path, std::vector<tVehicleGhostCoords>& samples,
                                                     std::string& error) {
    samples.clear();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        error = files->isDirectoryExist(path) ? "it is a folder, not a file" : "no such file";
        return false;
    }
    // No run records more than this; a larger file is not one of ours and is not worth the memory.
    constexpr size_t kMaxBytes = tVehicleGhostCoords::kMaxRecordsPerRun * tVehicleGhostCoords::kRecordBytes;
    std::string bytes;
    // The limit is one byte short of an extra full record, so a complete run with a partial record
    // at its end still fits.
    switch (files->readFileData(path, bytes, kMaxBytes + tVehicleGhostCoords::kRecordBytes - 1)) {
        case engine::FileUtils::ReadResult::kOk: break;
        case engine::FileUtils::ReadResult::kTooLarge: error = "larger than one run can record"; return false;
        default: error = "unreadable"; return false;
    }
    samples = tVehicleGhostCoords::decodeReplayableRecords(bytes);
    return true;
}

std::string CorvaneGameUtility::getStringFromFile(const std::string& name) { return readDataFromFile(name); }

// Passes on only the writable path, without the fallback to a shipped resource that
// readDataFromFile has. Null means a refused name or no <dict> in the file.
engine::Dictionary* CorvaneGameUtility::createCCDictionaryWithContentsOfFile(const std::string& name) {
    const std::string path = writablePathForName(name);
    if (path.empty()) return nullptr;
    CorvaneDictionaryMaker maker;
    engine::Dictionary* dictionary = maker.dictionaryWithContentsOfFile(path);
    // Hands the reference owned by this function to the autorelease pool; a caller that keeps the
    // dictionary longer has to retain it.
    if (dictionary) dictionary->autorelease();
    return dictionary;
}

bool CorvaneGameUtility::saveDictionaryToFile(const engine::Dictionary* dictionary, const std::string& name) {
    if (!dictionary) return false;
    const std::string path = writablePathForName(name);
    if (path.empty()) return false;
    return engine::PlistWriter::writeToFile(dictionary, path);
}

// Empty pieces are dropped: "a,,b," split at "," gives "a" and "b". Callers therefore cannot rely
// on a piece's position when fields may be blank.
std::vector<std::string> CorvaneGameUtility::split(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> pieces;
    // An empty delimiter matches at `start` without moving it forward, so the loop below would
    // never end.
    if (delimiter.empty()) {
        if (!text.empty()) pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    for (size_t match = text.find(delimiter); match != std::string::npos; match = text.find(delimiter, start)) {
        if (match > start) pieces.push_back(text.substr(start, match - start));
        start = match + delimiter.size();
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

// A final newline ends the last line and does not add a blank one: "a\n\nb\n" gives "a", "" and
// "b". A carriage return stays part of its line.
std::vector<std::string> CorvaneGameUtility::getTextLinesKeepBlankLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string CorvaneGameUtility::stringWithFormat(const char* format, ...) {
    char buffer[1024] = {};
    va_list arguments;
    va_start(arguments, format);
    // Output is cut to 1023 characters plus the terminator. A longer result still returns its full
    // length, which is positive, so only a formatting error takes the branch below.
    const int written = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (written < 0) return std::string();
    return std::string(buffer);
}

engine::String* CorvaneGameUtility::replaceString(const std::string& text, const std::string& find,
                                                  const std::string& replacement) {
    // An empty search text would match at the same place forever, so the text is returned
    // unchanged.
    if (find.empty()) return engine::String::create(text);
    std::string result;
    size_t start = 0;
    for (size_t match = text.find(find); match != std::string::npos; match = text.find(find, start)) {
        result.append(text, start, match - start);
        result += replacement;
        // The search resumes after the match in the original text, so inserted text is not
        // searched again: replacing "a" with "aa" in "aa" gives "aaaa" and stops.
        start = match + find.size();
    }
    result.append(text, start, std::string::npos);
    return engine::String::create(result);
}

// Null equals nothing, not even another null. The comparison ends at the first NUL byte.
bool CorvaneGameUtility::compareCCStrings(const engine::String* a, const engine::String* b) {
    if (!a || !b) return false;
    return std::strcmp(a->getCString(), b->getCString()) == 0;
}

unsigned CorvaneGameUtility::getRandomNumberWithMinMax(unsigned min, unsigned max) {
    // An empty or reversed range gives `min` without drawing a number, so the random sequence does
    // not advance.
    if (max <= min) return min;
    // lrand48 gives 31 bits, r = value / 2^31 in [0, 1). Scaling the count of values by r in
    // integers gives the same floor(r * count) without a rounding step that could reach max + 1.
    const uint64_t count = static_cast<uint64_t>(max) - min + 1;
    const uint64_t value = static_cast<uint64_t>(lrand48()) & 0x7FFFFFFFu;
    // Both ends can occur. For 1 to 6 the count is 6: value 0 gives 1, and 2147483647 gives 1 + 5
    // = 6. The count needs 64 bits because the full unsigned range has 2^32 values, which would
    // wrap to 0 in 32 bits; the product stays below 2^63.
    return min + static_cast<unsigned>((value * count) >> 31);
}

engine::LabelBMFont* CorvaneGameUtility::createLabelWithString(const std::string& text, float size) {
    const bool hd = engine::Director::getInstance()->getContentScaleFactor() > kHdContentScaleThreshold;
    engine::LabelBMFont* label = engine::LabelBMFont::create(text, hd ? "corvaneFont-hd.fnt" : "corvaneFont.fnt");
    // A label that could not be created passes through as null, since setLabelSize ignores null.
    setLabelSize(label, size);
    return label;
}

void CorvaneGameUtility::setLabelSize(engine::LabelBMFont* label, float size) {
    // Size 32 gives scale 1 and size 16 gives 0.5. This replaces any scale set on the label
    // before.
    if (label) label->setScale(size * kLabelScalePerPoint);
}

engine::Sprite* CorvaneGameUtility::sprite(const std::string& fileName) {
    return engine::Sprite::create(hdFileNameAdjustedIfContentIsScaled(fileName));
}

std::string CorvaneGameUtility::hdFileNameAdjustedIfContentIsScaled(const std::string& fileName) {
    if (engine::Director::getInstance()->getContentScaleFactor() <= kHdContentScaleThreshold) return fileName;
    const std::vector<std::string> pieces = split(fileName, ".");
    // Only a name with one stem and one extension is changed: "car.png" becomes "car-hd.png",
    // while "car" and "car.v2.png" stay as they are.
    if (pieces.size() != 2) return fileName;
    return pieces[0] + "-hd." + pieces[1];
}

// The rectangle is in the parent's coordinates and takes scale and anchor into account, but not
// rotation. A 100 by 50 node at scale 2, anchored at its middle and placed at (300, 200), gives
// size 200 by 100 and origin (200, 150).
engine::Rect CorvaneGameUtility::getRectForNode(const engine::Node* node) {
    if (!node) return engine::Rect();
    const engine::Size size(node->getContentSize().width * node->getScaleX(),
                            node->getContentSize().height * node->getScaleY());
    const engine::Vec2 anchor = node->getAnchorPoint();
    const engine::Vec2 origin = node->getPosition() - engine::Vec2(anchor.x * size.width, anchor.y * size.height);
    return engine::Rect(origin, size);
}
