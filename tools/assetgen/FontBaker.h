#pragma once

#include <string>

#include "OutputFolder.h"

namespace assetgen {

/// Bakes the game's lettering with FreeType.
class FontBaker {
public:
    /// Printable ASCII, the characters the game's labels show.
    static constexpr int kFirstChar = 32;
    static constexpr int kLastChar = 126;
    /// Character-map cells in points and their characters, from "." (code 46) on.
    static constexpr int kCellWidth = 32;
    static constexpr int kCellHeight = 44;
    static constexpr const char* kCharMapCharacters = "./0123456789";

    /// "<base>.fnt" + "<base>.png" at `pixelSize`, "<base>-hd.fnt" + "<base>-hd.png" at twice that:
    /// BMFont text format with one page, white glyphs with a dark outline.
    static void bakeTextFont(const std::string& base, int pixelSize, OutputFolder& out);
    /// "<base>.png" and "<base>-hd.png": one row of equal cells holding kCharMapCharacters.
    static void bakeCharacterMap(const std::string& base, OutputFolder& out);
};

}  // namespace assetgen
