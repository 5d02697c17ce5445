/*
 * Loads text BMFont descriptions and answers glyph and kerning lookups from them.
 * configurationForFile resolves the name, looks in a cache keyed by full path, and on a miss reads
 * the file and has init feed it line by line to parseLine, which fills the tables through
 * splitPairs and readInt. One malformed entry in a line that is parsed rejects the whole font, and
 * a rejected font is not cached, so the next request reads it again.
 */
#include "engine/scene/BMFontConfiguration.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// A real font has a few hundred glyphs; the caps keep a corrupt file from taking unbounded memory.
constexpr size_t kMaxGlyphs = 1u << 16;
constexpr size_t kMaxKernings = 1u << 18;
// Bounds every number readInt accepts, in both directions, so the later casts from long to int
// keep their value.
constexpr long kMaxCoordinate = 1 << 16;

// The cache owns one reference to each configuration and gives it up through release, so an object
// retained elsewhere outlives its cache entry.
struct ReleaseDeleter {
    void operator()(BMFontConfiguration* configuration) const { configuration->release(); }
};
using ConfigurationCache = std::map<std::string, std::unique_ptr<BMFontConfiguration, ReleaseDeleter>>;

ConfigurationCache& cache() {
    static ConfigurationCache* configurations = new ConfigurationCache();  // outlives every label
    return *configurations;
}

/// The key=value pairs of one line after its tag; values may be quoted and then hold blanks.
std::map<std::string, std::string> splitPairs(const std::string& line, size_t from) {
    // For example, id=65 file="a b.png" gives id -> 65 and file -> a b.png, without the quotes. A
    // key that occurs twice keeps its last value.
    std::map<std::string, std::string> pairs;
    size_t i = from;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        if (i >= line.size() || line[i] != '=') continue;  // a bare word: ignored
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line as the value; i then ends past the
            // line's size, which stops the loop.
            const size_t end = close == std::string::npos ? line.size() : close;
            value = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const size_t valueStart = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        if (!key.empty()) pairs[std::move(key)] = std::move(value);
    }
    return pairs;
}

/// Reads an integer value; false if the key is absent (when required) or the value is not a number in range.
bool readInt(const std::map<std::string, std::string>& pairs, const char* key, long& out, bool required) {
    const auto found = pairs.find(key);
    // An absent optional key counts as success and leaves out untouched, so the caller's initial
    // value is the default.
    if (found == pairs.end()) return !required;
    const char* text = found->second.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // end == text catches an empty or non-numeric value, and the test of *end refuses trailing
    // characters, as in 12px.
    if (end == text || *end != '\0' || errno == ERANGE || value < -kMaxCoordinate || value > kMaxCoordinate) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace

// Returns a pointer the cache owns, or null on failure. A caller that keeps it must retain it, or
// purgeCache may free it.
BMFontConfiguration* BMFontConfiguration::configurationForFile(const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(fntFile);
    if (fullPath.empty()) {
        log("LabelBMFont: font file \"%s\" not found", fntFile.c_str());
        return nullptr;
    }
    auto cached = cache().find(fullPath);
    if (cached != cache().end()) return cached->second.get();

    std::string data;
    if (!files->getFileData(fullPath, data, kMaxFileBytes)) {
        log("LabelBMFont: font file \"%s\" could not be read", fntFile.c_str());
        return nullptr;
    }
    auto* configuration = new BMFontConfiguration();
    const size_t slash = fullPath.rfind('/');
    // Keeps the trailing slash so a page name can be appended directly: fonts/a.fnt gives fonts/,
    // and a path without a slash gives an empty prefix.
    const std::string directory = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
    if (!configuration->init(data, directory, fntFile)) {
        configuration->release();
        return nullptr;
    }
    // Hands the reference from new over to the cache, so there is no release on this path, unlike
    // the failure path above.
    cache()[fullPath].reset(configuration);
    return configuration;
}

void BMFontConfiguration::purgeCache() { cache().clear(); }

bool BMFontConfiguration::init(const std::string& data, const std::string& directory, const std::string& nameForLog) {
    nameForLog_ = nameForLog;
    directory_ = directory;
    if (data.find('\0') != std::string::npos) {
        log("LabelBMFont: \"%s\" is not a BMFont text file", nameForLog.c_str());
        return false;
    }
    size_t start = 0;
    int lineNumber = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        // The last line may lack a newline; end + 1 then lies past the data and ends the loop.
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++lineNumber;
        if (!parseLine(line, lineNumber)) return false;
        start = end + 1;
    }
    // Checked after all lines are read, so the entries may come in any order in the file.
    if (!hasCommon_ || lineHeight_ <= 0) {
        log("LabelBMFont: \"%s\" has no \"common\" line with a positive lineHeight", nameForLog.c_str());
        return false;
    }
    if (pageFile_.empty()) {
        log("LabelBMFont: \"%s\" names no page 0 image", nameForLog.c_str());
        return false;
    }
    if (glyphs_.empty()) {
        log("LabelBMFont: \"%s\" has no glyphs on page 0", nameForLog.c_str());
        return false;
    }
    return true;
}

bool BMFontConfiguration::parseLine(const std::string& line, int lineNumber) {
    const size_t tagEnd = line.find_first_of(" \t");
    const std::string tag = line.substr(0, tagEnd);
    // Tags are compared whole, so the count line "chars" is skipped and does not pass for "char".
    if (tag != "common" && tag != "page" && tag != "char" && tag != "kerning") return true;  // info, chars, ...
    const auto pairs = splitPairs(line, tagEnd == std::string::npos ? line.size() : tagEnd);
    auto malformed = [&]() {
        log("LabelBMFont: \"%s\" line %d: malformed \"%s\" entry", nameForLog_.c_str(), lineNumber, tag.c_str());
        return false;
    };

    if (tag == "common") {
        long lineHeight = 0, base = 0;
        if (!readInt(pairs, "lineHeight", lineHeight, true) || !readInt(pairs, "base", base, false)) return malformed();
        lineHeight_ = static_cast<int>(lineHeight);
        base_ = static_cast<int>(base);
        hasCommon_ = true;
        return true;
    }
    if (tag == "page") {
        long id = 0;
        const auto file = pairs.find("file");
        if (!readInt(pairs, "id", id, true) || file == pairs.end()) return malformed();
        if (id != 0) return true;  // only page 0 is drawn; its glyphs are the ones kept
        // The page name comes from the font file: it must stay inside the font's folder.
        if (!FileUtils::isSafeRelativeName(file->second)) {
            log("LabelBMFont: \"%s\" names an unsafe page file \"%s\"", nameForLog_.c_str(), file->second.c_str());
            return false;
        }
        pageFile_ = directory_ + file->second;
        return true;
    }
    if (tag == "char") {
        long id = 0, x = 0, y = 0, width = 0, height = 0, xOffset = 0, yOffset = 0, xAdvance = 0, page = 0;
        // Offsets are optional and may be negative, while position and size may not. A zero width
        // or height is accepted, which lets a blank such as a space carry just an advance.
        if (!readInt(pairs, "id", id, true) || !readInt(pairs, "x", x, true) || !readInt(pairs, "y", y, true) ||
            !readInt(pairs, "width", width, true) || !readInt(pairs, "height", height, true) ||
            !readInt(pairs, "xoffset", xOffset, false) || !readInt(pairs, "yoffset", yOffset, false) ||
            !readInt(pairs, "xadvance", xAdvance, true) || !readInt(pairs, "page", page, false) || id < 0 || x < 0 ||
            y < 0 || width < 0 || height < 0) {
            return malformed();
        }
        if (page != 0) return true;
        if (glyphs_.size() >= kMaxGlyphs) {
            log("LabelBMFont: \"%s\" has more than %zu glyphs", nameForLog_.c_str(), kMaxGlyphs);
            return false;
        }
        // A repeated id overwrites the earlier glyph, as every field is assigned below.
        Glyph& glyph = glyphs_[static_cast<char32_t>(id)];
        glyph.x = static_cast<int>(x);
        glyph.y = static_cast<int>(y);
        glyph.width = static_cast<int>(width);
        glyph.height = static_cast<int>(height);
        glyph.xOffset = static_cast<int>(xOffset);
        glyph.yOffset = static_cast<int>(yOffset);
        glyph.xAdvance = static_cast<int>(xAdvance);
        return true;
    }
    // kerning
    long first = 0, second = 0, amount = 0;
    if (!readInt(pairs, "first", first, true) || !readInt(pairs, "second", second, true) ||
        !readInt(pairs, "amount", amount, true) || first < 0 || second < 0) {
        return malformed();
    }
    if (kernings_.size() >= kMaxKernings) {
        log("LabelBMFont: \"%s\" has more than %zu kerning pairs", nameForLog_.c_str(), kMaxKernings);
        return false;
    }
    // Packs the pair into one key, first in the upper 32 bits and second in the lower: 65 and 86
    // give 65 * 2^32 + 86. kerning must build its key the same way. The order counts, so 86
    // followed by 65 is a separate entry.
    kernings_[(static_cast<uint64_t>(first) << 32) | static_cast<uint64_t>(second)] = static_cast<int>(amount);
    return true;
}

// Null means the font lacks the character. Otherwise the pointer leads into this configuration's
// own table and must not be used after the configuration is freed.
const BMFontConfiguration::Glyph* BMFontConfiguration::glyph(char32_t codePoint) const {
    const auto found = glyphs_.find(codePoint);
    return found == glyphs_.end() ? nullptr : &found->second;
}

int BMFontConfiguration::kerning(char32_t first, char32_t second) const {
    if (kernings_.empty()) return 0;
    const auto found = kernings_.find((static_cast<uint64_t>(first) << 32) | static_cast<uint64_t>(second));
    return found == kernings_.end() ? 0 : found->second;
}

// True just the first time a code point is passed, since insert reports whether it was new; a
// caller can use this to report each missing glyph once.
bool BMFontConfiguration::noteMissingGlyph(char32_t codePoint) { return reportedMissing_.insert(codePoint).second; }

}  // namespace engine
