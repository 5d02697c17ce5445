/*
 * Renders text from outline fonts and checks the label's size, pixels, quad and texture storage.
 * Expected sizes come from a separate measurement made directly with FreeType, so the label is not
 * compared with its own arithmetic. Other tests read the alpha of the rendered pixels to find
 * where the ink lies, or capture the drawn quad with a recorder. The last test follows a label's
 * image on the shared texture pages, where autorelease scopes decide when a replaced texture gives
 * up its space.
 */
#include "engine/scene/LabelTTF.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "QuadRecorder.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/SharedTexturePages.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TexturePage.h"

using namespace engine;

namespace {

const char* const kLiberationSans = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

/// What FreeType itself says about a text in a font file at a pixel size: the widest line's advance
/// sum (with kerning) and the line spacing.
struct FreeTypeMeasure {
    float widest = 0;
    float lineHeight = 0;
};

// Repeats the label's layout sum with plain FreeType calls. If the library or the font cannot be
// opened the measure stays at zero, which the caller rejects by requiring a positive line height.
// The face is released before the library that owns it.
FreeTypeMeasure measureWithFreeType(const std::string& path, const std::vector<std::u32string>& lines, float pixels) {
    FreeTypeMeasure measure;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) return measure;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
        // The size is in 26.6 fixed point, so 13.5 becomes 864. At 72 dpi a point equals a pixel,
        // and a width of 0 means the same as the height.
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixels * 64)), 72, 72);
        measure.lineHeight = face->size->metrics.height / 64.0f;
        for (const std::u32string& line : lines) {
            FT_Pos width = 0;
            FT_UInt previous = 0;
            for (const char32_t c : line) {
                const FT_UInt index = FT_Get_Char_Index(face, c);
                FT_Vector kern{0, 0};
                // The first character has no left neighbour, so there is nothing to kern. Unfitted
                // kerning keeps fractions of a pixel, which would otherwise be rounded at each
                // pair and add up over a long line.
                if (previous && FT_HAS_KERNING(face)) FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &kern);
                width += kern.x;
                if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
                    width += face->glyph->advance.x;
                previous = index;
            }
            // Advances are in 1/64 pixel and are added up as integers, so the division happens
            // once per line.
            measure.widest = std::max(measure.widest, width / 64.0f);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return measure;
}

/// Highest pixel row (from the top) that has any ink, -1 for none.
int lowestInkedRow(const Texture2D& texture) {
    const std::vector<uint8_t>& pixels = texture.getPixels();
    // Goes upwards from the bottom row and stops at the first ink, so the result is the row
    // nearest the bottom edge.
    for (int y = texture.getPixelsHigh() - 1; y >= 0; --y) {
        for (int x = 0; x < texture.getPixelsWide(); ++x) {
            // Pixels are four bytes with alpha last: in a texture 10 wide, x = 3 and y = 2 give (2
            // * 10 + 3) * 4 + 3 = 95. The cast makes the product size_t from the start.
            if (pixels[(static_cast<size_t>(y) * texture.getPixelsWide() + x) * 4 + 3] != 0) return y;
        }
    }
    return -1;
}

using LabelTTFTest = EngineTest;

}  // namespace

TEST_F(LabelTTFTest, UnknownFontNamesMapToAMetricCompatibleSans) {
    // Most expectations here rest on this font being installed, so the test stops at once with a
    // hint when it is not.
    ASSERT_TRUE(FileUtils::getInstance()->isFileExist(kLiberationSans)) << "install fonts-liberation";
    EXPECT_EQ(LabelTTF::fontFileForName("Arial"), kLiberationSans);
    EXPECT_EQ(LabelTTF::fontFileForName("Helvetica"), kLiberationSans);
    // The style in the name selects the matching file of the family, while a path to an existing
    // font file, as below, comes back unchanged.
    EXPECT_EQ(LabelTTF::fontFileForName("Arial Bold"), "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf");
    EXPECT_EQ(LabelTTF::fontFileForName("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    LogCapture capture;
    EXPECT_EQ(LabelTTF::fontFileForName("NoSuchFont.ttf"), kLiberationSans);
    EXPECT_TRUE(capture.contains("NoSuchFont.ttf"));
}

TEST_F(LabelTTFTest, ContentSizeIsTheFontsOwnMetrics) {
    struct Row {
        const char* text;
        std::vector<std::u32string> lines;
        float fontSize;
    };
    // The lines hold the same text as the UTF-8 string, already decoded and split at the line
    // breaks, so the reference measurement depends neither on the label's decoder nor on its line
    // splitting.
    const Row rows[] = {
        {"More", {U"More"}, 32},
        {"More\nGames", {U"More", U"Games"}, 32},
        {"Black Computer", {U"Black Computer"}, 32},
        {"AVAVA", {U"AVAVA"}, 20},  // a kerning pair in most fonts
        {"1:23.45", {U"1:23.45"}, 13.5f},
        // Players' names from game services: two- and three-byte UTF-8 (the sizes large enough that a
        // wrong glyph would show in the width).
        {"Zo\xC3\xAB", {U"Zo\u00EB"}, 64},
        {"\xC5\x81ukasz", {U"\u0141ukasz"}, 64},
        {"\xC3\x85sa Nystr\xC3\xB6m \xE2\x80\x93 1\xC2\xBD\nZo\xC3\xAB",
         {U"\u00C5sa Nystr\u00F6m \u2013 1\u00BD", U"Zo\u00EB"},
         48},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        LabelTTF* label = LabelTTF::create(row.text, "Arial", row.fontSize);
        ASSERT_NE(label, nullptr);
        const FreeTypeMeasure expected = measureWithFreeType(kLiberationSans, row.lines, row.fontSize);
        // A zero here means that FreeType could not open the font, and the comparisons below would
        // have nothing to compare with.
        ASSERT_GT(expected.lineHeight, 0);
        EXPECT_NEAR(label->getContentSize().width, expected.widest, 1.0f);
        // The tolerance grows with the number of lines, as the line height may be rounded for each
        // of them.
        EXPECT_NEAR(label->getContentSize().height, expected.lineHeight * row.lines.size(), row.lines.size() * 1.0f);
        // Sane for a sans-serif: the line spacing is a little more than the font size.
        EXPECT_GT(label->getContentSize().height / row.lines.size(), row.fontSize);
        EXPECT_LT(label->getContentSize().height / row.lines.size(), row.fontSize * 1.5f);
    }
}

TEST_F(LabelTTFTest, SizeGrowsWithTheTextAndTheFontSize) {
    LabelTTF* label = LabelTTF::create("More", "Arial", 32);
    ASSERT_NE(label, nullptr);
    // Copied before the label changes, because the same label is reused for the longer texts.
    const Size more = label->getContentSize();
    label->setString("More Games");
    const Size moreGames = label->getContentSize();
    EXPECT_GT(moreGames.width, more.width);
    EXPECT_FLOAT_EQ(moreGames.height, more.height);
    label->setString("More\nGames");
    // The width is that of the widest line, so breaking the text makes it narrower than the same
    // words on one line.
    EXPECT_LT(label->getContentSize().width, moreGames.width);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 2 * more.height);

    label->setString("More");
    // The text is back to "More" first, so the font size is the one difference from the size saved
    // at the start. The tolerance is 2 because doubling also doubles the rounding in the saved
    // size.
    label->setFontSize(64);
    EXPECT_NEAR(label->getContentSize().width, 2 * more.width, 2.0f);
    EXPECT_NEAR(label->getContentSize().height, 2 * more.height, 2.0f);
}

TEST_F(LabelTTFTest, RendersWhitePremultipliedGlyphsAtTheContentScale) {
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        director()->setContentScaleFactor(scale);
        LabelTTF* label = LabelTTF::create("More\nGames", "Arial", 32);
        ASSERT_NE(label, nullptr);
        Texture2D* texture = label->getTexture();
        ASSERT_NE(texture, nullptr);
        // The content size is in points and the texture in pixels, so at scale 2 the texture has
        // twice the numbers.
        EXPECT_NEAR(texture->getPixelsWide(), label->getContentSize().width * scale, 1.0f);
        EXPECT_NEAR(texture->getPixelsHigh(), label->getContentSize().height * scale, 1.0f);
        size_t inked = 0;
        bool white = true;
        const std::vector<uint8_t>& pixels = texture->getPixels();
        for (size_t i = 0; i < pixels.size(); i += 4) {
            if (pixels[i + 3]) ++inked;
            // Premultiplied white has red, green and blue equal to alpha. An edge pixel with half
            // coverage is therefore (128, 128, 128, 128), and an empty one is four zeros.
            white =
                white && pixels[i] == pixels[i + 3] && pixels[i + 1] == pixels[i + 3] && pixels[i + 2] == pixels[i + 3];
        }
        EXPECT_TRUE(white);
        // There are size / 4 pixels, of which more than one in twenty must have ink; the next line
        // rules out a completely filled box.
        EXPECT_GT(inked, pixels.size() / 4 / 20);  // text covers a good part of its box
        EXPECT_LT(inked, pixels.size() / 4);
        // The second line is drawn too: ink in the lower half.
        EXPECT_GT(lowestInkedRow(*texture), texture->getPixelsHigh() / 2);
    }
    director()->setContentScaleFactor(1);
    const Size normal = LabelTTF::create("More\nGames", "Arial", 32)->getContentSize();
    director()->setContentScaleFactor(2);
    const Size hd = LabelTTF::create("More\nGames", "Arial", 32)->getContentSize();
    // Glyphs are rendered separately for each scale, so the two sizes in points may differ by
    // rounding.
    EXPECT_NEAR(hd.width, normal.width, 1.0f);
    EXPECT_NEAR(hd.height, normal.height, 1.0f);
}

TEST_F(LabelTTFTest, DrawsOneQuadOverTheContentWithItsTexture) {
    LabelTTF* label = LabelTTF::create("Red Computer", "Arial", 32);
    ASSERT_NE(label, nullptr);
    label->setColor(Color3B(255, 255, 0));
    label->setOpacity(128);
    QuadRecorder recorder;
    label->draw(recorder);
    ASSERT_EQ(recorder.calls.size(), 1u);
    ASSERT_EQ(recorder.calls[0].quads.size(), 1u);
    EXPECT_EQ(recorder.calls[0].texture, label->getTexture());
    EXPECT_EQ(recorder.calls[0].blend, BlendFunc::premultipliedAlpha());
    const Quad& quad = recorder.calls[0].quads[0];
    EXPECT_FLOAT_EQ(quad.bl.x, 0);
    EXPECT_FLOAT_EQ(quad.bl.y, 0);
    EXPECT_FLOAT_EQ(quad.tr.x, label->getContentSize().width);
    EXPECT_FLOAT_EQ(quad.tr.y, label->getContentSize().height);
    EXPECT_FLOAT_EQ(quad.tl.v, 0);
    EXPECT_FLOAT_EQ(quad.tl.u, 0);
    // The glyphs are white in the texture and get their colour from the vertices: yellow at
    // opacity 128 is premultiplied to (128, 128, 0, 128).
    EXPECT_EQ(quad.br.color, Color4B(128, 128, 0, 128));

    label->setString("");
    // Empty text drops the texture, and drawing then makes no call instead of one with an empty
    // quad.
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    QuadRecorder empty;
    label->draw(empty);
    EXPECT_TRUE(empty.calls.empty());
}

TEST_F(LabelTTFTest, DimensionsFixTheBoxAndWrapLongText) {
    const std::string text = "Games Games Games Games";
    LabelTTF* free = LabelTTF::create(text, "Arial", 20);
    LabelTTF* boxed = LabelTTF::create(text, "Arial", 20, Size(100, 200), TextHAlignment::Left);
    ASSERT_NE(free, nullptr);
    ASSERT_NE(boxed, nullptr);
    // Confirms that the text really is wider than the box; otherwise nothing would need to wrap.
    EXPECT_GT(free->getContentSize().width, 100);
    EXPECT_EQ(boxed->getContentSize(), Size(100, 200));
    const float lineHeight = free->getContentSize().height;
    // Wrapped into several lines, starting at the top of the box.
    const int lowest = lowestInkedRow(*boxed->getTexture());
    // Ink below one and a half line heights means there is at least a second line, and ink ending
    // above row 150 of 200 means the block hangs from the top.
    EXPECT_GT(lowest, lineHeight * 1.5f);
    EXPECT_LT(lowest, 200 * 0.75f);

    boxed->setVerticalAlignment(TextVAlignment::Bottom);
    // With bottom alignment the last line must have ink within one line height of the lower edge.
    EXPECT_GT(lowestInkedRow(*boxed->getTexture()), 200 - lineHeight);
}

TEST_F(LabelTTFTest, FontFilesThatAreMissingFallBackAndOnesThatAreNoFontAreRefused) {
    const std::string folder = std::string(WINTROVALE_FIXTURES) + "/engine/labels/";
    {
        LogCapture capture;
        LabelTTF* label = LabelTTF::create("x", folder + "nowhere.ttf", 12);
        ASSERT_NE(label, nullptr);
        // A file that cannot be found is replaced by the default font and logged. A file that
        // exists but does not parse as a font, tested below, gives no label at all.
        EXPECT_EQ(label->getFontFile(), kLiberationSans);
        EXPECT_TRUE(capture.contains("nowhere.ttf"));
    }
    LogCapture capture;
    EXPECT_EQ(LabelTTF::create("x", folder + "not_a_font.ttf", 12), nullptr);
    EXPECT_TRUE(capture.contains("LabelTTF"));
    EXPECT_TRUE(capture.contains("not_a_font.ttf"));
}

TEST_F(LabelTTFTest, WildSizesAndVeryLongTextStayBounded) {
    LogCapture capture;
    LabelTTF* huge = LabelTTF::create("W", "Arial", 1e30f);
    ASSERT_NE(huge, nullptr);
    ASSERT_NE(huge->getTexture(), nullptr);
    // The requested size is far beyond what a texture can hold, so it has to be limited before
    // rendering, and the resulting size must stay finite.
    EXPECT_LE(huge->getTexture()->getPixelsHigh(), LabelTTF::kMaxTexturePixels);
    EXPECT_TRUE(std::isfinite(huge->getContentSize().width));

    std::string longText;
    for (int i = 0; i < 500; ++i) longText += "Games ";
    LabelTTF* clipped = LabelTTF::create(longText, "Arial", 32);
    ASSERT_NE(clipped, nullptr);
    EXPECT_GT(clipped->getContentSize().width, LabelTTF::kMaxTexturePixels);  // the size still tells the truth
    // The 3000 characters are measured in full, but the texture stops at the limit. The quad below
    // covers just that part, so the glyphs are not stretched to the full content width.
    EXPECT_EQ(clipped->getTexture()->getPixelsWide(), LabelTTF::kMaxTexturePixels);
    EXPECT_TRUE(capture.contains("clipped"));
    QuadRecorder recorder;
    clipped->draw(recorder);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_FLOAT_EQ(recorder.calls[0].quads[0].tr.x, LabelTTF::kMaxTexturePixels);  // only what was drawn
    EXPECT_FLOAT_EQ(recorder.calls[0].quads[0].tr.u, 1);
}

TEST_F(LabelTTFTest, TextSitsOnASharedPageAndGivesItsSpaceBackWhenItChanges) {
    SharedTexturePages* pages = SharedTexturePages::getInstance();
    // The pages are shared by the whole process, so images left by other labels would upset the
    // counts below.
    pages->clear();
    auto imagesOnPages = [pages] {
        size_t images = 0;
        for (const TexturePage* page : pages->getPages()) images += page->getImageCount();
        return images;
    };
    LabelTTF* label = nullptr;
    {
        AutoreleasePool::Scope scope;  // the label's textures go as soon as it lets them go
        label = LabelTTF::create("1st Bear", "Arial", 32);
        ASSERT_NE(label, nullptr);
        // Keeps the label alive when the scope drains its pool; the matching release is after the
        // loop.
        label->retain();
    }
    ASSERT_NE(label->getTexture()->getPage(), nullptr);
    EXPECT_EQ(imagesOnPages(), 1u);
    for (const char* text : {"2nd Bear 0:41.20", "3rd", "", "1st Bear", "1st Bear\n2nd Bear"}) {
        SCOPED_TRACE(text);
        {
            // The replaced texture may wait in the pool, so without a scope around the change its
            // image could still be counted next to the new one.
            AutoreleasePool::Scope scope;
            label->setString(text);
        }
        EXPECT_EQ(imagesOnPages(), *text ? 1u : 0u);
        // The page remains even when the empty text leaves it without images, and later texts go
        // back onto it.
        EXPECT_EQ(pages->getPageCount(), 1u);
    }
    label->release();
    // The release drops the last reference, and the label's image leaves the page with it.
    EXPECT_EQ(imagesOnPages(), 0u);

    // Text larger than a page keeps a texture of its own.
    std::string longText;
    for (int i = 0; i < 100; ++i) longText += "Games ";
    LabelTTF* wide = LabelTTF::create(longText, "Arial", 32);
    ASSERT_NE(wide, nullptr);
    // Makes sure the text really exceeds a page, as the next check is about that case.
    ASSERT_GT(wide->getTexture()->getPixelsWide(), SharedTexturePages::kPageSize);
    EXPECT_EQ(wide->getTexture()->getPage(), nullptr);
    pages->clear();
}
