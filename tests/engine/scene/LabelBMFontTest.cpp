/*
 * Lays out text with a small bitmap font whose metrics are known, and compares content size,
 * quads, colours and log lines with sums done by hand. The fixture directs file lookups to the
 * test fonts and purges the font cache before and after a test, since parsed fonts are shared
 * between labels. Tests create a label, possibly change it, and read the result through a recorder
 * or the size getter. A few raise the content scale to show that a font with doubled pixels gives
 * the same layout in points.
 */
#include "engine/scene/LabelBMFont.h"

#include <string>
#include <vector>

#include "EngineTest.h"
#include "QuadRecorder.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/BMFontConfiguration.h"

using namespace engine;

namespace {

// The fixture font (tests/fixtures/engine/labels/make_fixtures.py), in pixels at scale 1:
// line height 14; "A" 8 x 10 at yoffset 2, advance 9; "B" 7 x 10 at xoffset 1, yoffset 2, advance 8;
// "i" 3 x 12, advance 4; "W" 12 x 10, advance 11; space advance 4; kerning A then B: -1.
class LabelBMFontTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedSearchPaths_ = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({std::string(WINTROVALE_FIXTURES) + "/engine/labels"});
        // Parsed fonts are cached by file name, and missing glyphs are logged once per font rather
        // than per label. Starting without cached fonts keeps the log counts below independent of
        // the tests that ran before.
        LabelBMFont::purgeCachedData();
    }
    void TearDown() override {
        LabelBMFont::purgeCachedData();
        FileUtils::getInstance()->setSearchPaths(savedSearchPaths_);
        // The cache would keep the fixture pages for the whole run; labels still using them keep theirs.
        TextureCache::getInstance()->removeAllTextures();
        EngineTest::TearDown();
    }

    static std::vector<Quad> drawn(LabelBMFont* label) {
        QuadRecorder recorder;
        label->draw(recorder);
        return recorder.allQuads();
    }

private:
    std::vector<std::string> savedSearchPaths_;
};

// Checks the four corners and not just two opposite ones, so a skewed or flipped quad is caught as
// well. Arguments are in points with y growing upwards, hence bottom comes before top.
void expectRect(const Quad& quad, float left, float bottom, float right, float top) {
    EXPECT_FLOAT_EQ(quad.bl.x, left);
    EXPECT_FLOAT_EQ(quad.bl.y, bottom);
    EXPECT_FLOAT_EQ(quad.tr.x, right);
    EXPECT_FLOAT_EQ(quad.tr.y, top);
    EXPECT_FLOAT_EQ(quad.tl.x, left);
    EXPECT_FLOAT_EQ(quad.tl.y, top);
    EXPECT_FLOAT_EQ(quad.br.x, right);
    EXPECT_FLOAT_EQ(quad.br.y, bottom);
}

}  // namespace

TEST_F(LabelBMFontTest, ContentSizeFollowsTheGlyphMetrics) {
    struct Row {
        const char* text;
        float width, height;
        size_t quads;
    };
    // A line is as wide as the larger of its final pen position and the right edge of its glyphs:
    // "A" gives max(9, 8) = 9, "W" gives max(11, 12) = 12. A line break opens a new line even with
    // nothing after it, so "\n" is two lines or 28 high, while the empty string has no line and no
    // height.
    const Row rows[] = {
        {"A", 9, 14, 1},       // the advance is wider than the glyph
        {"W", 12, 14, 1},      // the glyph reaches past its advance
        {"AB", 16, 14, 2},     // 9 - 1 (kerning) + 1 + 7
        {"i i", 12, 14, 2},    // the blank advances but draws nothing
        {"AB\ni", 16, 28, 3},  // widest line by two line heights
        {"i\nAB\nW", 16, 42, 4}, {"\n", 0, 28, 0}, {"", 0, 0, 0},
    };
    // The same label goes through the rows, so a quad or a width left over from the previous text
    // would show up as a failure.
    LabelBMFont* label = LabelBMFont::create("", "fixture.fnt");
    ASSERT_NE(label, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        label->setString(row.text);
        EXPECT_EQ(label->getString(), row.text);
        EXPECT_FLOAT_EQ(label->getContentSize().width, row.width);
        EXPECT_FLOAT_EQ(label->getContentSize().height, row.height);
        EXPECT_EQ(drawn(label).size(), row.quads);
    }
}

TEST_F(LabelBMFontTest, GlyphQuadsSitOnTheirLinesWithTheirPageRectangles) {
    LabelBMFont* label = LabelBMFont::create("AB\ni", "fixture.fnt");
    ASSERT_NE(label, nullptr);
    QuadRecorder recorder;
    label->draw(recorder);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].texture, label->getTexture());
    EXPECT_EQ(recorder.calls[0].blend, BlendFunc::premultipliedAlpha());
    const std::vector<Quad>& quads = recorder.calls[0].quads;
    ASSERT_EQ(quads.size(), 3u);
    // Label height 28; the first line's top is at 28, the second's at 14; y grows upwards.
    expectRect(quads[0], 0, 16, 8, 26);
    // After "A" the pen is at 9, kerning takes it back to 8 and the xoffset of 1 puts the left
    // edge at 9. The top is 28 - 2 = 26 and the bottom 26 - 10 = 16.
    expectRect(quads[1], 9, 16, 16, 26);
    // "i" starts at the top of the second line, 14, and is 12 high, so it ends at 2.
    expectRect(quads[2], 0, 2, 3, 14);
    // Texture coordinates from the top-left of the 32 x 16 page.
    EXPECT_FLOAT_EQ(quads[1].tl.u, 8.0f / 32);
    // "B" occupies pixels 8 to 15 across and 0 to 10 down on the page; v is 0 at the top, opposite
    // to the y axis of the positions.
    EXPECT_FLOAT_EQ(quads[1].tl.v, 0);
    EXPECT_FLOAT_EQ(quads[1].br.u, 15.0f / 32);
    EXPECT_FLOAT_EQ(quads[1].br.v, 10.0f / 16);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(LabelBMFontTest, ShorterLinesFollowTheAlignment) {
    struct Row {
        TextHAlignment alignment;
        float iLeft;  // "i" (3 wide, line width 4) under "AB" (16 wide)
    };
    // The free space is taken from the line width of 4, not from the glyph's 3: the centre is (16
    // - 4) / 2 = 6 and the right is 16 - 4 = 12.
    const Row rows[] = {{TextHAlignment::Left, 0}, {TextHAlignment::Center, 6}, {TextHAlignment::Right, 12}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.alignment));
        LabelBMFont* label = LabelBMFont::create("AB\ni", "fixture.fnt", row.alignment);
        ASSERT_NE(label, nullptr);
        const std::vector<Quad> quads = drawn(label);
        ASSERT_EQ(quads.size(), 3u);
        EXPECT_FLOAT_EQ(quads[0].bl.x, 0);  // the widest line does not move
        EXPECT_FLOAT_EQ(quads[2].bl.x, row.iLeft);
        EXPECT_FLOAT_EQ(label->getContentSize().width, 16);
    }
    LabelBMFont* label = LabelBMFont::create("AB\ni", "fixture.fnt");
    // Changing the alignment of an existing label has to move its glyphs without a new setString.
    label->setAlignment(TextHAlignment::Right);
    EXPECT_FLOAT_EQ(drawn(label)[2].bl.x, 12);
}

TEST_F(LabelBMFontTest, HighResolutionFontKeepsThePointSizeAtScaleTwo) {
    const char* texts[] = {"A", "AB\ni", "i\nAB\nW", "W i"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The previous round leaves the factor at 2, so it must go back to 1 before the normal
        // label is created.
        director()->setContentScaleFactor(1);
        LabelBMFont* normal = LabelBMFont::create(text, "fixture.fnt");
        director()->setContentScaleFactor(2);
        LabelBMFont* hd = LabelBMFont::create(text, "fixture-hd.fnt");
        ASSERT_NE(normal, nullptr);
        ASSERT_NE(hd, nullptr);
        EXPECT_EQ(hd->getContentSize(), normal->getContentSize());
        const std::vector<Quad> a = drawn(normal), b = drawn(hd);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_FLOAT_EQ(b[i].bl.x, a[i].bl.x);
            EXPECT_FLOAT_EQ(b[i].bl.y, a[i].bl.y);
            EXPECT_FLOAT_EQ(b[i].tr.x, a[i].tr.x);
            EXPECT_FLOAT_EQ(b[i].tr.y, a[i].tr.y);
            // Glyph rectangle and page both double in pixels, so the ratio, and with it the
            // texture coordinate, stays the same.
            EXPECT_FLOAT_EQ(b[i].tr.u, a[i].tr.u);
            EXPECT_FLOAT_EQ(b[i].bl.v, a[i].bl.v);
        }
        // Shows that the second label really uses the larger page; equal layouts alone would not
        // tell the two fonts apart.
        EXPECT_EQ(hd->getTexture()->getPixelsWide(), 2 * normal->getTexture()->getPixelsWide());
    }
}

TEST_F(LabelBMFontTest, MissingOrMalformedFontGivesNoLabelAndOneReason) {
    struct Row {
        const char* file;
        const char* reason;
    };
    const Row rows[] = {
        {"nowhere.fnt", "not found"},       {"no_common.fnt", "lineHeight"},
        {"missing_page.fnt", "page image"}, {"escaping_page.fnt", "unsafe page file"},
        {"garbage.fnt", "not a BMFont"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // A new capture per row makes sure the reason found belongs to this file and not to an
        // earlier one.
        LogCapture capture;
        EXPECT_EQ(LabelBMFont::create("AB", row.file), nullptr);
        EXPECT_TRUE(capture.contains("LabelBMFont")) << capture.text();
        EXPECT_TRUE(capture.contains(row.file)) << capture.text();
        EXPECT_TRUE(capture.contains(row.reason)) << capture.text();
    }
}

TEST_F(LabelBMFontTest, GlyphsTheFontLacksAreSkippedAndLoggedOnce) {
    LogCapture capture;
    LabelBMFont* label = LabelBMFont::create("AzB", "fixture.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(drawn(label).size(), 2u);
    // "z" adds no advance and does not separate its neighbours, so the width is 9 - 1 + 8 = 16.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 16);  // as "AB": the kerning pair still applies
    EXPECT_EQ(capture.lineCount(), 1);
    EXPECT_TRUE(capture.contains("U+007A"));
    // "z" has been logged already, and 0xFF cannot occur in UTF-8, so it is decoded as U+FFFD and
    // adds the second line. The new label with "z" on the next line adds none, because the record
    // belongs to the shared font.
    label->setString("zz\xff");  // the invalid byte is a missing glyph too
    LabelBMFont::create("z", "fixture.fnt");
    EXPECT_EQ(capture.lineCount(), 2) << capture.text();
    EXPECT_TRUE(capture.contains("U+FFFD"));
    EXPECT_FLOAT_EQ(label->getContentSize().width, 0);
    // A line without a drawable glyph still has its line height, unlike the empty string.
    EXPECT_FLOAT_EQ(label->getContentSize().height, 14);
}

// The bytes C3 AB must be read as the single code point U+00EB, not as two characters, and
// likewise for the longer sequences. The literal is split before "B" because B is a hex digit and
// would otherwise be taken into the \x82 escape.
TEST_F(LabelBMFontTest, MultiByteCharactersAreLookedUpByTheirCodePoints) {
    LogCapture capture;
    // A, then e with diaeresis, L with stroke, a three-byte and a four-byte character, then B.
    LabelBMFont* label = LabelBMFont::create(
        "A\xC3\xAB\xC5\x81\xE9\x9B\xAA\xF0\x9F\x8F\x82"
        "B",
        "fixture.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(drawn(label).size(), 2u);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 16);  // as "AB"
    for (const char* codePoint : {"U+00EB", "U+0141", "U+96EA", "U+1F3C2"}) {
        SCOPED_TRACE(codePoint);
        EXPECT_TRUE(capture.contains(codePoint)) << capture.text();
    }
    // Four characters, four lines: a sequence broken into its bytes would add more, and would also
    // bring up U+FFFD.
    EXPECT_EQ(capture.lineCount(), 4) << capture.text();
    EXPECT_FALSE(capture.contains("U+FFFD"));
}

TEST_F(LabelBMFontTest, ColourAndOpacityArePremultipliedIntoEveryVertex) {
    LabelBMFont* label = LabelBMFont::create("AB", "fixture.fnt");
    ASSERT_NE(label, nullptr);
    label->setColor(Color3B(255, 100, 0));
    label->setOpacity(128);
    for (const Quad& quad : drawn(label)) {
        for (const Vertex& vertex : {quad.bl, quad.br, quad.tl, quad.tr}) {
            // At opacity 128 red is 255 * 128 / 255 = 128 and green 100 * 128 / 255 = 50.2, stored
            // as 50.
            EXPECT_EQ(vertex.color, Color4B(128, 50, 0, 128));
        }
    }
}

TEST_F(LabelBMFontTest, FontFilesAreParsedOncePerFile) {
    BMFontConfiguration* first = BMFontConfiguration::configurationForFile("fixture.fnt");
    ASSERT_NE(first, nullptr);
    // Comparing pointers proves that the second request returns the cached object and not an equal
    // copy.
    EXPECT_EQ(BMFontConfiguration::configurationForFile("fixture.fnt"), first);
    EXPECT_NE(BMFontConfiguration::configurationForFile("fixture-hd.fnt"), first);
    EXPECT_EQ(first->getLineHeight(), 14);
    EXPECT_EQ(first->getBase(), 11);
    EXPECT_EQ(first->kerning(U'A', U'B'), -1);
    // Kerning pairs are ordered, and a pair the font does not list counts as 0.
    EXPECT_EQ(first->kerning(U'B', U'A'), 0);
    ASSERT_NE(first->glyph(U'W'), nullptr);
    EXPECT_EQ(first->glyph(U'W')->xAdvance, 11);
    EXPECT_EQ(first->glyph(U'z'), nullptr);
}
