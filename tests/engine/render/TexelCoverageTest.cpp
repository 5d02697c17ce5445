/*
 * Checks how TexelCoverage sorts a rectangle of a texture into opaque and blended regions, leaving
 * out what is transparent, and how split cuts a quad along them. Small images are written as rows
 * of characters, which image() turns into pixels, and the regions found are compared with rows
 * worked out by hand. Region edges are fractions of the rectangle, so the tests multiply them by
 * its height to get back to rows.
 */
#include "engine/render/TexelCoverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

/// A texture of `rows` (one string per row, top first): '.' transparent, '#' opaque, '+' half
/// covered, '*' additive glow (no alpha, some colour).
RefPtr<Texture2D> image(const std::vector<std::string>& rows) {
    // The first string sets the width, so `rows` must not be empty, and its strings must share one
    // length for the byte count to match width x height.
    const int width = static_cast<int>(rows[0].size());
    const int height = static_cast<int>(rows.size());
    std::vector<uint8_t> pixels;
    for (const std::string& row : rows) {
        for (char c : row) {
            const uint8_t a = c == '#' ? 255 : c == '+' ? 128 : 0;
            // Colour follows alpha, which keeps the pixels premultiplied: '+' becomes (128, 128,
            // 128, 128). Only '*' breaks the link and becomes (40, 40, 40, 0).
            const uint8_t rgb = c == '*' ? 40 : a;
            pixels.insert(pixels.end(), {rgb, rgb, rgb, a});
        }
    }
    return RefPtr<Texture2D>(Texture2D::createWithPixels(std::move(pixels), width, height));
}

std::string describe(const std::vector<TexelCoverage::Region>& regions) {
    std::string text;
    for (const TexelCoverage::Region& r : regions) {
        text += (r.opaque ? "opaque " : "blended ") + std::to_string(r.left) + ".." + std::to_string(r.right) + " x " +
                std::to_string(r.top) + ".." + std::to_string(r.bottom) + "; ";
    }
    return text;
}

// One image, the rectangle to classify and the result expected. rows[i] belongs with opaque[i];
// their order does not matter, because the test looks a region up by its top row.
struct CoverageRow {
    const char* what;
    std::vector<std::string> pixels;
    PixelRect rect;
    // Expected regions as rows of the rectangle (top, bottom) and whether they are opaque; all of
    // them span the whole width.
    std::vector<std::pair<int, int>> rows;
    std::vector<bool> opaque;
};

// Row ends are exclusive. Bilinear sampling mixes neighbouring texels, so a change between rows
// blends one row on either side: with ground from row 4 of 8, rows 3 and 4 are blended, 5 to 7
// opaque, and 0 to 2 give no region. In the sheet frame the padding also touches the left and
// right sides, which makes all four rows blended.
const CoverageRow kRows[] = {
    {"all transparent: nothing to draw", {"....", "....", "...."}, {0, 0, 4, 3}, {}, {}},
    {"all opaque up to the texture's edge, which clamps: one opaque region",
     {"####", "####"},
     {0, 0, 4, 2},
     {{0, 2}},
     {true}},
    {"sky over ground: the row either side of the horizon samples both",
     {"....", "....", "....", "....", "####", "####", "####", "####"},
     {0, 0, 4, 8},
     {{3, 5}, {5, 8}},
     {false, true}},
    {"a half covered row is blended, and so are its neighbours",
     {"####", "####", "++++", "####", "####"},
     {0, 0, 4, 5},
     {{1, 4}, {0, 1}, {4, 5}},
     {false, true, true}},
    {"glow without alpha still adds colour: not transparent", {"****", "****"}, {0, 0, 4, 2}, {{0, 2}}, {false}},
    {"a frame of a sheet samples the transparent padding around it",
     {"......", ".####.", ".####.", ".####.", ".####.", "......"},
     {1, 1, 4, 4},
     {{0, 4}},
     {false}},
};

TEST(TexelCoverageTest, ClassifiesRowsAsBilinearSamplingSeesThem) {
    for (const CoverageRow& row : kRows) {
        SCOPED_TRACE(row.what);
        RefPtr<Texture2D> texture = image(row.pixels);
        const TexelCoverage coverage(*texture, row.rect);
        ASSERT_TRUE(coverage.isKnown());
        const std::vector<TexelCoverage::Region>& regions = coverage.getRegions();
        ASSERT_EQ(regions.size(), row.rows.size()) << describe(regions);
        // Top to bottom, then left to right.
        std::vector<std::pair<int, int>> expected = row.rows;
        std::vector<bool> expectedOpaque = row.opaque;
        for (size_t i = 0; i < regions.size(); ++i) {
            size_t j = 0;
            // Adding 0.5 before the cast rounds to the nearest row, so a top that comes back as
            // 2.9999 still matches row 3.
            while (
                j < expected.size() &&
                !(expected[j].first == static_cast<int>(regions[i].top * static_cast<float>(row.rect.height) + 0.5f)))
                ++j;
            // Stops the test when no expected region starts at this row, since expected[j] below
            // would then lie past the end.
            ASSERT_LT(j, expected.size()) << describe(regions);
            EXPECT_FLOAT_EQ(regions[i].bottom * static_cast<float>(row.rect.height),
                            static_cast<float>(expected[j].second))
                << describe(regions);
            EXPECT_EQ(regions[i].opaque, expectedOpaque[j]) << describe(regions);
            EXPECT_EQ(regions[i].left, 0.0f);
            EXPECT_EQ(regions[i].right, 1.0f);
        }
    }
}

TEST(TexelCoverageTest, ColumnsFollowTheImageWhereItsTopDiffers) {
    // Three columns of regions: the ground of the first reaches four rows higher than the others'.
    std::vector<std::string> rows(10, std::string(192, '.'));
    // Texels 0 to 63 are ground from row 2 down, and 64 to 191 from row 6 down.
    for (int r = 2; r < 10; ++r) rows[static_cast<size_t>(r)].replace(0, 64, 64, '#');
    for (int r = 6; r < 10; ++r) rows[static_cast<size_t>(r)].replace(64, 128, 128, '#');
    RefPtr<Texture2D> texture = image(rows);
    const TexelCoverage coverage(*texture, {0, 0, 192, 10});
    ASSERT_TRUE(coverage.isKnown());
    // The first row drawn over a column of the image: the row before its first covered row, where
    // sampling starts to reach it. The middle column samples the first one's edge texels.
    auto firstDrawnRow = [&](float x) {
        // Starting from the bottom edge, an x that no region covers gives row 10.
        float top = 1;
        for (const TexelCoverage::Region& r : coverage.getRegions()) {
            if (r.left <= x && x < r.right) top = std::min(top, r.top);
        }
        return top * 10;
    };
    EXPECT_FLOAT_EQ(firstDrawnRow(0.1f), 1) << describe(coverage.getRegions());
    // x = 0.5 is texel 96, whose own ground starts at row 6. Its region is as wide as the column,
    // though, so the texels at the column's left edge pull the start up to row 1.
    EXPECT_FLOAT_EQ(firstDrawnRow(0.5f), 1) << describe(coverage.getRegions());
    EXPECT_FLOAT_EQ(firstDrawnRow(0.9f), 5) << describe(coverage.getRegions());
}

// The first rectangle runs past the right edge, the second starts left of the texture and the
// third has no width. With unknown coverage split returns false and adds nothing to either list,
// so the caller knows that no parts were made.
TEST(TexelCoverageTest, RectanglesOutsideTheTextureAreUnknown) {
    RefPtr<Texture2D> texture = image({"####", "####"});
    for (const PixelRect& rect : {PixelRect{0, 0, 5, 2}, PixelRect{-1, 0, 2, 2}, PixelRect{0, 0, 0, 2}}) {
        SCOPED_TRACE(std::to_string(rect.x) + "," + std::to_string(rect.width));
        const TexelCoverage coverage(*texture, rect);
        EXPECT_FALSE(coverage.isKnown());
        Quad quad;
        std::vector<Quad> opaque, blended;
        EXPECT_FALSE(coverage.split(quad, opaque, blended));
        EXPECT_TRUE(opaque.empty() && blended.empty());
    }
}

// v is 1 at the bottom and 0 at the top, in step with pixels stored top row first. Mirroring swaps
// u between left and right and leaves the positions alone.
Quad uprightQuad(float left, float bottom, float right, float top, bool mirrored) {
    Quad q;
    q.bl = {left, bottom, 0, Color4B(255, 255, 255, 255), mirrored ? 1.0f : 0.0f, 1};
    q.br = {right, bottom, 0, Color4B(255, 255, 255, 255), mirrored ? 0.0f : 1.0f, 1};
    q.tl = {left, top, 0, Color4B(255, 255, 255, 255), mirrored ? 1.0f : 0.0f, 0};
    q.tr = {right, top, 0, Color4B(255, 255, 255, 255), mirrored ? 0.0f : 1.0f, 0};
    return q;
}

TEST(TexelCoverageTest, SplitsAnUprightQuadIntoItsDrawnPartsKeepingItsEdges) {
    RefPtr<Texture2D> texture = image({"....", "....", "....", "....", "####", "####", "####", "####"});
    const TexelCoverage coverage(*texture, {0, 0, 4, 8});
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "as it is");
        // The quad is 80 high for 8 rows, so a row is 10 units: rows 5 to 7 cover y 20 to 50, and
        // rows 3 and 4 cover y 50 to 70.
        const Quad quad = uprightQuad(10, 20, 50, 100, mirrored);
        std::vector<Quad> opaque, blended;
        ASSERT_TRUE(coverage.split(quad, opaque, blended));
        ASSERT_EQ(opaque.size(), 1u);
        ASSERT_EQ(blended.size(), 1u);
        // The ground's lower three rows (of eight) are opaque, from the bottom edge up to 30 of 80.
        EXPECT_EQ(opaque[0].bl.x, 10);
        EXPECT_EQ(opaque[0].br.x, 50);
        EXPECT_EQ(opaque[0].bl.y, 20);
        EXPECT_FLOAT_EQ(opaque[0].tl.y, 50);
        // Comparing with the quad's own corners serves both passes, as the left edge has u = 1
        // when mirrored.
        EXPECT_EQ(opaque[0].bl.u, quad.bl.u);
        EXPECT_EQ(opaque[0].br.u, quad.br.u);
        EXPECT_EQ(opaque[0].bl.v, 1);
        EXPECT_FLOAT_EQ(opaque[0].tl.v, 5.0f / 8);
        // The two rows around the horizon are blended; the sky above them is left out.
        EXPECT_FLOAT_EQ(blended[0].bl.y, 50);
        EXPECT_FLOAT_EQ(blended[0].tl.y, 70);
        EXPECT_FLOAT_EQ(blended[0].tl.v, 3.0f / 8);
        // Parts that meet share their edge exactly, so no pixel falls between them.
        EXPECT_EQ(blended[0].bl.y, opaque[0].tl.y);
    }
}

TEST(TexelCoverageTest, LeavesSlantedQuadsAndOddTextureMappingsWhole) {
    RefPtr<Texture2D> texture = image({"....", "####"});
    const TexelCoverage coverage(*texture, {0, 0, 4, 2});
    Quad slanted = uprightQuad(0, 0, 10, 10, false);
    // Moving both top corners by 2 makes a parallelogram, which cannot be cut into upright parts.
    slanted.tl.x = 2;
    slanted.tr.x = 12;
    Quad oddMapping = uprightQuad(0, 0, 10, 10, false);
    // The shape stays upright, but the left edge now has u = 0 at the bottom and 0.5 at the top,
    // so u no longer depends on x alone.
    oddMapping.tl.u = 0.5f;
    for (const Quad& quad : {slanted, oddMapping}) {
        std::vector<Quad> opaque, blended;
        EXPECT_FALSE(coverage.split(quad, opaque, blended));
        EXPECT_TRUE(opaque.empty() && blended.empty());
    }
}

}  // namespace
