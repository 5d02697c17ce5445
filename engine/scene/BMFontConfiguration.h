#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Ref.h"

namespace engine {

/// A parsed BMFont text file (.fnt): the line metrics, the file of its page image and each glyph's
/// rectangle in that page. All values are in the font's pixels. Only page 0 is drawn.
class BMFontConfiguration : public Ref {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;  ///< rectangle in the page, pixels from the top left
        int xOffset = 0;                          ///< from the pen to the glyph's left edge
        int yOffset = 0;                          ///< from the line's top down to the glyph's top edge
        int xAdvance = 0;                         ///< pen movement after the glyph
    };

    /// The configuration of a font resource, parsed once per resolved file and kept for the process
    /// (until purgeCache). Null, with one log line, if the file is missing or malformed.
    static BMFontConfiguration* configurationForFile(const std::string& fntFile);
    /// Forgets every cached configuration (labels keep the ones they hold).
    static void purgeCache();

    /// Parses `data`; `directory` (ending in '/') is where the page file is looked for.
    bool init(const std::string& data, const std::string& directory, const std::string& nameForLog);

    int getLineHeight() const { return lineHeight_; }
    int getBase() const { return base_; }
    /// Full path of the page image.
    const std::string& getPageFile() const { return pageFile_; }
    const std::string& getNameForLog() const { return nameForLog_; }

    /// The glyph for a code point, or null if the font has none.
    const Glyph* glyph(char32_t codePoint) const;
    /// Extra pen movement between two glyphs (usually negative), 0 if the pair has none.
    int kerning(char32_t first, char32_t second) const;
    /// True the first time a code point is reported as missing, so that each is logged once.
    bool noteMissingGlyph(char32_t codePoint);

    /// Files larger than this are refused: a font of the game's size is a few kilobytes.
    static constexpr size_t kMaxFileBytes = 4u << 20;

private:
    bool parseLine(const std::string& line, int lineNumber);

    std::string nameForLog_;
    std::string directory_;
    std::string pageFile_;
    int lineHeight_ = 0;
    int base_ = 0;
    bool hasCommon_ = false;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, int> kernings_;
    std::unordered_set<char32_t> reportedMissing_;
};

}  // namespace engine
