/*
 * Reads the generated normal and -hd bitmap fonts as text and checks that they can draw what the
 * game prints. parse goes line by line through fields, which splits a line into key/value pairs,
 * and builds a Font. The test then decodes the page picture the font names, looks up each printed
 * character and checks its box against the page. Both fonts are kept so their line heights can be
 * compared at the end.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "GeneratedAssets.h"

using assetgen_test::generatedFile;
using assetgen_test::generatedImage;

namespace {

struct Char {
    int x, y, width, height, xadvance;
};

struct Font {
    std::map<std::string, std::string> common;
    std::string pageFile;
    // Keyed by the numeric id of the character; a repeated id keeps the last line read.
    std::map<int, Char> chars;
};

std::map<std::string, std::string> fields(const std::string& line) {
    std::map<std::string, std::string> out;
    std::istringstream in(line);
    std::string token;
    in >> token;  // the line's tag
    while (in >> token) {
        const size_t eq = token.find('=');
        if (eq == std::string::npos) continue;
        std::string value = token.substr(eq + 1);
        // Strips the quotes by dropping the first and last character: "a.png" with quotes is 7
        // long, so substr(1, 5) leaves a.png.
        if (!value.empty() && value.front() == '"') value = value.substr(1, value.size() - 2);
        out[token.substr(0, eq)] = value;
    }
    return out;
}

Font parse(const std::string& text) {
    Font font;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto f = fields(line);
        if (line.rfind("common ", 0) == 0) font.common = f;
        // at() throws when the key is absent, so a malformed line fails the test instead of
        // yielding a default value.
        if (line.rfind("page ", 0) == 0) font.pageFile = f.at("file");
        // The trailing space in the prefix keeps a "chars count=..." line out of this branch.
        if (line.rfind("char ", 0) == 0)
            font.chars[std::stoi(f.at("id"))] = {std::stoi(f.at("x")), std::stoi(f.at("y")), std::stoi(f.at("width")),
                                                 std::stoi(f.at("height")), std::stoi(f.at("xadvance"))};
    }
    return font;
}

// Texts the game's bitmap-font labels show: titles, area names, popover captions, track numbers,
// times and player names.
// clang-format off
const char* const kPrintedTexts[] = {
    "Select Area", "Select Track", "Canterbury", "Spirit\nMountain", "Buffalo\nRiver", "Sound Effect Volume",
    "Music Volume", "Tilt Sensitivity", "Balance Control", "Tilt", "Touch", "Spirit Mountain 10", "0123456789",
    "83.46", "Me", "Black Computer", "Red Computer",
};
// clang-format on

TEST(GeneratedFonts, BitmapFontsParseAndCoverWhatTheGamePrints) {
    std::map<std::string, Font> fonts;
    for (const char* name : {"corvaneFont.fnt", "corvaneFont-hd.fnt"}) {
        SCOPED_TRACE(name);
        const std::string text = generatedFile(name);
        ASSERT_FALSE(text.empty());
        const Font font = parse(text);
        ASSERT_FALSE(font.common.empty());
        const assetgen::Image page = generatedImage(font.pageFile);
        ASSERT_GT(page.width, 0) << font.pageFile << " does not decode";
        EXPECT_EQ(std::stoi(font.common.at("scaleW")), page.width);
        EXPECT_EQ(std::stoi(font.common.at("scaleH")), page.height);
        EXPECT_EQ(font.common.at("pages"), "1");
        for (const char* printed : kPrintedTexts) {
            for (const char c : std::string(printed)) {
                if (c == '\n') continue;
                SCOPED_TRACE(std::string("character '") + c + "' of \"" + printed + "\"");
                // Going through unsigned char keeps a byte above 127 from becoming a negative id.
                auto found = font.chars.find(static_cast<unsigned char>(c));
                ASSERT_NE(found, font.chars.end());
                const Char& ch = found->second;
                EXPECT_GT(ch.xadvance, 0);
                EXPECT_TRUE(ch.x >= 0 && ch.y >= 0 && ch.x + ch.width <= page.width && ch.y + ch.height <= page.height);
                // A space has no ink, so its box may be empty, but it must still advance the pen.
                if (c != ' ') {
                    EXPECT_GT(ch.width * ch.height, 0);
                }
            }
        }
        // A failed ASSERT leaves the test, so the at() calls after the loop run only when both
        // fonts were stored.
        fonts[name] = font;
    }
    // Labels scale the font by size / 32 at either content scale, so the -hd font is drawn twice as big.
    const int line = std::stoi(fonts["corvaneFont.fnt"].common.at("lineHeight"));
    const int lineHd = std::stoi(fonts["corvaneFont-hd.fnt"].common.at("lineHeight"));
    // With a line height of 38, the -hd font may have 74 to 78.
    EXPECT_NEAR(lineHd, 2 * line, 2);
    EXPECT_NEAR(line, 38, 4) << "a 32-pixel face";
}

}  // namespace
