/*
 * Tests how small images come to share large textures. ShelfPacker hands out rectangles,
 * Texture2D::writePixels records which area changed, TexturePage copies an image into its
 * rectangle, and SharedTexturePages opens another page when an image no longer fits. Space comes
 * back when a placed texture goes away or gets new pixels. Most checks compare exact rectangles,
 * counts and generations, so the numbers in them depend on the sizes chosen here.
 */
#include "engine/render/TexturePage.h"

#include <cstdint>
#include <vector>

#include "EngineTest.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/SharedTexturePages.h"
#include "engine/render/ShelfPacker.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

using TexturePageTest = EngineTest;

bool overlap(const PixelRect& a, const PixelRect& b) {
    // The right and bottom edges are exclusive, so rectangles that merely touch do not overlap: x
    // 0 to 40 and x 40 to 64 fail on 40 < 40.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

/// A texture whose every pixel is distinct: (x, y, x ^ y, 255 - x) at column x, row y.
Texture2D* numberedTexture(int width, int height) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The casts keep the low eight bits, so pixels are distinct only while width and
            // height are at most 256.
            pixels.insert(pixels.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y),
                                         static_cast<uint8_t>(255 - x)});
        }
    }
    return Texture2D::createWithPixels(std::move(pixels), width, height);
}

std::vector<uint8_t> pixelAt(const Texture2D& texture, int x, int y) {
    // Four bytes a pixel, row by row: (5, 7) in a texture 32 wide starts at byte (7 * 32 + 5) * 4
    // = 916. Nothing is range checked, so x and y must lie inside the texture.
    const auto at = texture.getPixels().begin() + (static_cast<std::ptrdiff_t>(y) * texture.getPixelsWide() + x) * 4;
    return {at, at + 4};
}

}  // namespace

TEST_F(TexturePageTest, PackerHandsOutDisjointRectanglesInsideItsAreaUntilItIsFull) {
    struct Row {
        int width, height;
        bool fits;
    };
    // A 64 x 32 area: shelves of 16, 10 and 6 fill it; what is empty, negative or too large is refused.
    const Row rows[] = {{40, 16, true}, {24, 16, true}, {64, 10, true}, {1, 16, false}, {64, 7, false}, {0, 4, false},
                        {4, 0, false},  {-3, 4, false}, {65, 1, false}, {1, 33, false}, {64, 6, true},  {1, 1, false}};
    // The widths 40 + 24 fill the first shelf, and the next one takes 10 rows, leaving 32 - 16 -
    // 10 = 6. That refuses 1 x 16 and 64 x 7, yet 64 x 6 still fits afterwards, so refused
    // requests must not use up space.
    ShelfPacker packer(64, 32);
    std::vector<PixelRect> given;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
        PixelRect rect;
        ASSERT_EQ(packer.allocate(row.width, row.height, rect), row.fits);
        if (!row.fits) continue;
        EXPECT_EQ(rect.width, row.width);
        EXPECT_EQ(rect.height, row.height);
        EXPECT_GE(rect.x, 0);
        EXPECT_GE(rect.y, 0);
        EXPECT_LE(rect.x + rect.width, 64);
        EXPECT_LE(rect.y + rect.height, 32);
        for (const PixelRect& other : given) EXPECT_FALSE(overlap(rect, other));
        given.push_back(rect);
    }
    EXPECT_EQ(packer.getAllocatedCount(), given.size());
}

TEST_F(TexturePageTest, PackerReusesWhatIsGivenBackAndIgnoresWhatItNeverGave) {
    // a and b lie side by side in 16 rows and c takes the other 16, so not even 8 x 8 is left.
    ShelfPacker packer(64, 32);
    PixelRect a, b, c, d;
    ASSERT_TRUE(packer.allocate(32, 16, a));
    ASSERT_TRUE(packer.allocate(32, 16, b));
    ASSERT_TRUE(packer.allocate(64, 16, c));
    EXPECT_FALSE(packer.allocate(8, 8, d));

    // A release counts only if the whole rectangle matches. One shifted by a pixel and one a row
    // too short both leave the count at 3.
    packer.release({a.x + 1, a.y, a.width, a.height});  // not one it gave
    packer.release({a.x, a.y, a.width, a.height - 1});
    EXPECT_EQ(packer.getAllocatedCount(), 3u);
    EXPECT_FALSE(packer.allocate(8, 8, d));

    // The gap fills with a rectangle of the same or a smaller size.
    packer.release(a);
    EXPECT_EQ(packer.getAllocatedCount(), 2u);
    // The gap left by a is 32 wide, one short of this request.
    EXPECT_FALSE(packer.allocate(33, 8, d));
    ASSERT_TRUE(packer.allocate(20, 10, d));
    EXPECT_TRUE(overlap(d, a));

    // Once everything is back the whole area serves one rectangle of its own size.
    for (const PixelRect& rect : {b, c, d}) packer.release(rect);
    EXPECT_EQ(packer.getAllocatedCount(), 0u);
    PixelRect whole;
    // This works only if the emptied shelves join into one area again; two separate shelves of 16
    // rows could not hold a height of 32.
    ASSERT_TRUE(packer.allocate(64, 32, whole));
    EXPECT_EQ(whole, (PixelRect{0, 0, 64, 32}));
}

TEST_F(TexturePageTest, PackerGivesAnEmptiedBottomShelfToAnyHeight) {
    // top and low use 8 + 4 rows, and the 20 left are too few for 24. Once low is back, its 4 rows
    // must join the free ones below: 32 - 8 = 24, starting at y = 8.
    ShelfPacker packer(16, 32);
    PixelRect top, low, tall;
    ASSERT_TRUE(packer.allocate(16, 8, top));
    ASSERT_TRUE(packer.allocate(16, 4, low));
    EXPECT_FALSE(packer.allocate(16, 24, tall));
    packer.release(low);
    ASSERT_TRUE(packer.allocate(16, 24, tall));
    EXPECT_EQ(tall, (PixelRect{0, 8, 16, 24}));
}

TEST_F(TexturePageTest, WritesAreRememberedSoTheRendererCanUploadJustTheirRectangle) {
    Texture2D* texture = numberedTexture(32, 32);
    // Each successful write raises the generation by one, so start + 1 stands for the state
    // between the two writes below.
    const unsigned start = texture->getGeneration();
    ASSERT_TRUE(texture->writePixels({2, 3, 4, 5}, std::vector<uint8_t>(4 * 5 * 4, 7)));
    ASSERT_TRUE(texture->writePixels({10, 1, 2, 2}, std::vector<uint8_t>(2 * 2 * 4, 7)));
    EXPECT_EQ(pixelAt(*texture, 5, 7), (std::vector<uint8_t>{7, 7, 7, 7}));
    // The first write covers x 2 to 5 and y 3 to 7. This pixel is just right of it and keeps its
    // number: 6 ^ 7 = 1 and 255 - 6 = 249.
    EXPECT_EQ(pixelAt(*texture, 6, 7), (std::vector<uint8_t>{6, 7, 1, 249}));
    struct Row {
        const char* what;
        unsigned since;
        bool known;
        PixelRect rect;
    };
    // Both writes together give the smallest rectangle around them: x 2 to 12 and y 1 to 8, hence
    // 10 x 7. The result is false when there is no change to report as well as when the generation
    // is out of range.
    const Row rows[] = {
        {"both writes", start, true, {2, 1, 10, 7}},
        {"the second write", start + 1, true, {10, 1, 2, 2}},
        {"nothing changed", start + 2, false, {}},
        {"before the texture was made", start - 1, false, {}},
        {"a generation still to come", start + 3, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PixelRect rect;
        ASSERT_EQ(texture->changedRectSince(row.since, rect), row.known);
        if (row.known) {
            EXPECT_EQ(rect, row.rect);
        }
    }
    // Writes outside the pixels, or with too few bytes, change nothing.
    EXPECT_FALSE(texture->writePixels({30, 0, 3, 1}, std::vector<uint8_t>(3 * 4, 0)));
    EXPECT_FALSE(texture->writePixels({0, -1, 1, 1}, std::vector<uint8_t>(4, 0)));
    EXPECT_FALSE(texture->writePixels({0, 0, 2, 2}, std::vector<uint8_t>(4, 0)));
    EXPECT_EQ(texture->getGeneration(), start + 2);

    // Past the remembered writes, or after new pixels, only a whole upload will do.
    const unsigned beforeMany = texture->getGeneration();
    // With <= the loop makes one write more than is remembered. The oldest has dropped out, so
    // beforeMany can no longer be answered, while beforeMany + 1 needs just the writes still held.
    for (size_t i = 0; i <= Texture2D::kRememberedWrites; ++i)
        ASSERT_TRUE(texture->writePixels({0, 0, 1, 1}, std::vector<uint8_t>(4, 1)));
    PixelRect rect;
    EXPECT_FALSE(texture->changedRectSince(beforeMany, rect));
    EXPECT_TRUE(texture->changedRectSince(beforeMany + 1, rect));
    const unsigned beforeInit = texture->getGeneration();
    ASSERT_TRUE(texture->init(std::vector<uint8_t>(32 * 32 * 4, 0), 32, 32));
    EXPECT_FALSE(texture->changedRectSince(beforeInit, rect));
}

TEST_F(TexturePageTest, PlacedPixelsSitOnThePageInsideACopyOfTheirEdges) {
    TexturePage* page = TexturePage::create(64);
    ASSERT_NE(page, nullptr);
    Texture2D* texture = numberedTexture(5, 3);
    ASSERT_TRUE(page->place(*texture));
    ASSERT_EQ(texture->getPage(), page);
    const PixelRect rect = texture->getPageRect();
    EXPECT_EQ(rect.width, 5);
    EXPECT_EQ(rect.height, 3);
    const Texture2D& pixels = *page->getTexture();
    // The loops go one pixel beyond the image on each side, so a 5 x 3 image is checked as a block
    // of 7 x 5. Clamping picks the nearest image pixel: (-1, -1) must equal (0, 0). This copy is
    // what smooth sampling at an edge reads instead of a neighbouring image.
    for (int y = -1; y <= 3; ++y) {
        for (int x = -1; x <= 5; ++x) {
            SCOPED_TRACE(testing::Message() << "image pixel " << x << ", " << y);
            const int clampedX = x < 0 ? 0 : (x > 4 ? 4 : x);
            const int clampedY = y < 0 ? 0 : (y > 2 ? 2 : y);
            EXPECT_EQ(pixelAt(pixels, rect.x + x, rect.y + y), pixelAt(*texture, clampedX, clampedY));
        }
    }
    // The texture keeps its own pixels and is not placed twice.
    EXPECT_EQ(pixelAt(*texture, 4, 2), (std::vector<uint8_t>{4, 2, 6, 251}));
    EXPECT_FALSE(page->place(*texture));
    EXPECT_EQ(page->getImageCount(), 1u);
}

TEST_F(TexturePageTest, ATextureGivesItsSpaceBackWhenItGoesOrItsPixelsChange) {
    TexturePage* page = TexturePage::create(16);
    ASSERT_NE(page, nullptr);
    page->retain();
    // 14 x 14 with its border fills the page: each one placed below needs the last one's space.
    Texture2D* first = numberedTexture(14, 14);
    ASSERT_TRUE(page->place(*first));
    const unsigned generation = page->getTexture()->getGeneration();
    EXPECT_FALSE(page->place(*numberedTexture(1, 1)));

    // New pixels make the copy on the page stale, so init takes the texture off its page even
    // though the size is the same.
    ASSERT_TRUE(first->init(std::vector<uint8_t>(14 * 14 * 4, 9), 14, 14));
    EXPECT_EQ(first->getPage(), nullptr);
    EXPECT_EQ(page->getImageCount(), 0u);
    {
        // The inner pool releases `second` at the end of the block, which must free its space;
        // otherwise `first` could not be placed again.
        AutoreleasePool::Scope scope;
        Texture2D* second = numberedTexture(14, 14);
        ASSERT_TRUE(page->place(*second));
        EXPECT_NE(page->getTexture()->getGeneration(), generation);  // the renderer uploads the page again
    }
    EXPECT_EQ(page->getImageCount(), 0u);
    ASSERT_TRUE(page->place(*first));
    // A placed texture keeps its page alive.
    page->release();
    EXPECT_EQ(first->getPage()->getImageCount(), 1u);
}

TEST_F(TexturePageTest, SharedPagesStartANewPageWhenFullAndLeaveLargeImagesAlone) {
    SharedTexturePages* pages = SharedTexturePages::getInstance();
    // The pages are shared by whoever uses the instance, so the counts below hold only from an
    // empty start.
    pages->clear();
    const int side = SharedTexturePages::kPageSize;
    const int border = 2 * TexturePage::kBorder;
    struct Row {
        int width, height;
        bool placed;
        size_t pagesAfter;
    };
    // side - border is the largest size that fits with a border on both sides. One pixel more in
    // either direction is refused and opens no page.
    const Row rows[] = {
        {side - border, side - border, true, 1},  // fills the first page
        {10, 10, true, 2},
        {side - border + 1, 4, false, 2},
        {4, side - border + 1, false, 2},
        {20, 10, true, 2},
    };
    std::vector<Texture2D*> kept;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
        Texture2D* texture = Texture2D::createWithPixels(
            std::vector<uint8_t>(static_cast<size_t>(row.width) * row.height * 4, 255), row.width, row.height);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(pages->place(texture), row.placed);
        EXPECT_EQ(texture->getPage() != nullptr, row.placed);
        EXPECT_EQ(pages->getPageCount(), row.pagesAfter);
        // A second attempt fails for both kinds of row: a placed texture is already on a page, and
        // a refused one is still too large.
        EXPECT_FALSE(pages->place(texture));
        kept.push_back(texture);
    }
    // The last image joins the second on page two, as the refusals in between changed nothing.
    EXPECT_EQ(kept[1]->getPage(), kept[4]->getPage());
    EXPECT_NE(kept[0]->getPage(), kept[1]->getPage());
    EXPECT_FALSE(pages->place(nullptr));
    pages->clear();
}
