/*
 * Follows images from files or raw bytes into Texture2D and TextureCache, checking sizes, pixel
 * layout, failures, caching and preloading. addImage returns a cached texture, uses up a waiting
 * preload or loads the file; when that fails it gives null and logs one line. The cache is shared
 * state, so tests that need a fresh decode empty it first, and LogCapture objects are kept to
 * short scopes so that each counts just its own lines.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "scene/SpriteTestSupport.h"

using namespace engine;

namespace {

using TextureTest = SpriteFixtureTest;

/// The first 33 bytes of a PNG: signature and a header chunk claiming `width` x `height` RGBA pixels.
std::string pngHeader(uint32_t width, uint32_t height) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    auto be32 = [&bytes](uint32_t v) {
        // Writes the highest byte first, the order PNG uses: 16 becomes the bytes 0, 0, 0, 16.
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xff);
    };
    // The length of the chunk's data: two sizes of 4 bytes and the 5 bytes after them.
    be32(13);
    bytes += "IHDR";
    be32(width);
    be32(height);
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    bytes += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0);  // the decoder does not check the CRC before it has read the size
    return bytes;
}

const uint8_t* pixelAt(const Texture2D& texture, int x, int y) {
    // Points into the texture's own pixels, so it is good only while the texture lives and keeps
    // them.
    return &texture.getPixels()[(static_cast<size_t>(y) * texture.getPixelsWide() + x) * 4];
}

}  // namespace

TEST_F(TextureTest, SizeInPixelsAndPointsFollowsTheContentScale) {
    struct Row {
        const char* file;
        float scale;
        int pixelsWide, pixelsHigh;
        Size contentSize;
    };
    // The content size is the pixel size divided by the scale: 20 x 12 at scale 2 gives 10 x 6,
    // and 10 x 6 at scale 2 gives 5 x 3.
    const Row rows[] = {
        {"image.png", 1, 10, 6, {10, 6}},
        {"image-hd.png", 2, 20, 12, {10, 6}},
        {"image.png", 2, 10, 6, {5, 3}},
        {"photo.jpg", 1, 8, 4, {8, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " at scale " + std::to_string(row.scale));
        director()->setContentScaleFactor(row.scale);
        // image.png appears at scale 1 and again at scale 2. Without emptying the cache, the later
        // row would get the texture made for the earlier one.
        TextureCache::getInstance()->removeAllTextures();
        Texture2D* texture = TextureCache::getInstance()->addImage(row.file);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), row.pixelsWide);
        EXPECT_EQ(texture->getPixelsHigh(), row.pixelsHigh);
        EXPECT_EQ(texture->getContentSize(), row.contentSize);
        EXPECT_EQ(texture->getContentScaleFactor(), row.scale);
        EXPECT_EQ(texture->getPixels().size(), static_cast<size_t>(row.pixelsWide * row.pixelsHigh * 4));
    }
}

TEST_F(TextureTest, PixelsAreRgbaWithPremultipliedAlphaTopRowFirst) {
    Texture2D* texture = TextureCache::getInstance()->addImage("image.png");
    ASSERT_NE(texture, nullptr);
    // (200, 100, 50) at alpha 128 in the file.
    const uint8_t* corner = pixelAt(*texture, 0, 0);
    // Each colour is multiplied by alpha / 255: 200 * 128 / 255 is about 100.4, 100 gives 50.2 and
    // 50 gives 25.1.
    EXPECT_EQ(corner[0], 100);
    EXPECT_EQ(corner[1], 50);
    EXPECT_EQ(corner[2], 25);
    EXPECT_EQ(corner[3], 128);
    // Opaque pixels are kept as they are: (10 x, 20 y, 255).
    const uint8_t* opaque = pixelAt(*texture, 3, 2);
    EXPECT_EQ(opaque[0], 30);
    EXPECT_EQ(opaque[1], 40);
    EXPECT_EQ(opaque[2], 255);
    EXPECT_EQ(opaque[3], 255);

    Texture2D* photo = TextureCache::getInstance()->addImage("photo.jpg");
    ASSERT_NE(photo, nullptr);
    const uint8_t* p = pixelAt(*photo, 4, 2);
    // JPEG is lossy, so the colours may be off by up to 4. It stores no alpha, so that is filled
    // in and must be exactly 255.
    EXPECT_NEAR(p[0], 0, 4);
    EXPECT_NEAR(p[1], 128, 4);
    EXPECT_NEAR(p[2], 255, 4);
    EXPECT_EQ(p[3], 255);
}

TEST_F(TextureTest, UnusableFilesGiveNullAndOneLogLine) {
    struct Row {
        const char* name;
        const char* logged;
    };
    const Row rows[] = {
        {"no_such_image.png", "no_such_image.png"},
        {"not_an_image.png", "not_an_image.png"},
        {"../sprites/image.png", "../sprites/image.png"},
        {"", "TextureCache"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture capture;
        EXPECT_EQ(TextureCache::getInstance()->addImage(row.name), nullptr);
        EXPECT_EQ(capture.lineCount(), 1) << capture.text();
        EXPECT_TRUE(capture.contains(row.logged)) << capture.text();
    }
    // A failed load must leave no entry behind.
    EXPECT_TRUE(TextureCache::getInstance()->getTextures().empty());
}

TEST_F(TextureTest, ImageDataThatWouldNeedTooMuchMemoryIsRefused) {
    LogCapture capture;
    // The data is a header without pixels, so the test can claim 100000 x 100000 x 4 bytes, or 40
    // billion, without holding them.
    EXPECT_EQ(Texture2D::createWithImageData(pngHeader(100000, 100000), "huge.png"), nullptr);
    EXPECT_EQ(Texture2D::createWithImageData(pngHeader(16, 9000), "tall.png"), nullptr);
    EXPECT_EQ(Texture2D::createWithImageData(std::string(), "empty.png"), nullptr);
    EXPECT_EQ(capture.lineCount(), 3) << capture.text();
    EXPECT_TRUE(capture.contains("huge.png"));
    EXPECT_TRUE(capture.contains("tall.png"));
}

TEST_F(TextureTest, PixelsOfTheWrongLengthAreRefused) {
    LogCapture capture;
    // One byte short of 4 x 4 x 4 = 64. The next call has a length that does match, 0 x 0 x 4 = 0,
    // and is refused all the same.
    EXPECT_EQ(Texture2D::createWithPixels(std::vector<uint8_t>(4 * 4 * 4 - 1), 4, 4), nullptr);
    EXPECT_EQ(Texture2D::createWithPixels({}, 0, 0), nullptr);
    EXPECT_EQ(capture.lineCount(), 2);
    Texture2D* texture = Texture2D::createWithPixels(std::vector<uint8_t>(2 * 3 * 4, 255), 2, 3);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(2, 3));
}

TEST_F(TextureTest, CacheDecodesOnceAndKeepsTexturesUntilRemoved) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* first = cache->addImage("image.png");
    ASSERT_NE(first, nullptr);
    // The same file by its absolute path is the same texture.
    EXPECT_EQ(cache->addImage(fixtures() + "image.png"), first);
    EXPECT_EQ(cache->textureForKey("image.png"), first);
    EXPECT_EQ(cache->textureForKey("other.png"), nullptr);

    Texture2D* used = cache->addImage("other.png");
    ASSERT_NE(used, nullptr);
    used->retain();
    // Drops the references the pool holds. `first` is left with the cache's alone and so counts as
    // unused, while `used` also has the one retained above.
    AutoreleasePool::current().drain();
    EXPECT_EQ(first->getReferenceCount(), 1u);  // the cache's own reference

    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey("image.png"), nullptr);
    EXPECT_EQ(cache->textureForKey("other.png"), used);
    // Gives up the cache's reference only; the texture lives on through the test's own until the
    // release below.
    cache->removeTexture(used);
    EXPECT_EQ(cache->textureForKey("other.png"), nullptr);
    EXPECT_EQ(used->getReferenceCount(), 1u);
    used->release();
}

TEST_F(TextureTest, CustomLoaderSuppliesImagesThatAreNotOnDisk) {
    std::string bytes;
    ASSERT_TRUE(FileUtils::getInstance()->getFileData("image.png", bytes));
    FileUtils::getInstance()->setLoader([&bytes](const std::string& path, std::string& out) {
        // Compares the last 10 characters, the length of "packed.png", so that a directory in
        // front does not matter. The size check comes first because path.size() - 10 would wrap
        // around on a shorter path.
        if (path.size() < 10 || path.compare(path.size() - 10, 10, "packed.png") != 0) return false;
        out = bytes;
        return true;
    });
    Texture2D* texture = TextureCache::getInstance()->addImage("packed.png");
    // The loader refers to the local `bytes`, so it has to go before the function ends. Doing it
    // ahead of the assertion covers an early return too.
    FileUtils::getInstance()->setLoader(nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 10);
    EXPECT_EQ(TextureCache::getInstance()->textureForKey("packed.png"), texture);
}

TEST_F(TextureTest, PreloadedImagesComeOutAsTheyWouldDecodeOnTheSpot) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* direct = cache->addImage("image.png");
    ASSERT_NE(direct, nullptr);
    // A copy, because removeAllTextures below drops the cache's hold on `direct`.
    const std::vector<uint8_t> expected = direct->getPixels();
    const int width = direct->getPixelsWide();
    cache->removeAllTextures();

    cache->preloadImages({"image.png", "image.png", "photo.jpg"});
    EXPECT_EQ(cache->getPreloadCount(), 2u) << "one preload a file";
    Texture2D* preloaded = cache->addImage("image.png");
    ASSERT_NE(preloaded, nullptr);
    EXPECT_EQ(preloaded->getPixelsWide(), width);
    EXPECT_EQ(preloaded->getPixels(), expected);
    // Taking image.png uses up its preload and leaves the one for photo.jpg.
    EXPECT_EQ(cache->getPreloadCount(), 1u);
    EXPECT_EQ(cache->addImage(fixtures() + "image.png"), preloaded) << "the preload went into the cache";
    // A preload nobody took ends with the cache's textures.
    cache->removeAllTextures();
    EXPECT_EQ(cache->getPreloadCount(), 0u);
}

TEST_F(TextureTest, PreloadsOfUnusableFilesFailAsLoadsDoAndCachedImagesAreNotPreloaded) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* cached = cache->addImage("other.png");
    ASSERT_NE(cached, nullptr);
    {
        LogCapture capture;
        cache->preloadImages({"other.png", "no_such_image.png", "../sprites/image.png", "not_an_image.png"});
        EXPECT_EQ(capture.lineCount(), 0) << "nothing is said until the image is asked for: " << capture.text();
    }
    // other.png is already cached, and the missing file and the "../" path give nothing to read.
    // That leaves not_an_image.png, which still counts because its failure shows only when it is
    // asked for.
    EXPECT_EQ(cache->getPreloadCount(), 1u) << "only the readable file that is not cached yet";
    struct Row {
        const char* name;
        const char* logged;
    };
    const Row rows[] = {
        {"no_such_image.png", "no_such_image.png"},
        {"not_an_image.png", "not_an_image.png"},
        {"../sprites/image.png", "../sprites/image.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture capture;
        EXPECT_EQ(cache->addImage(row.name), nullptr);
        EXPECT_EQ(capture.lineCount(), 1) << capture.text();
        EXPECT_TRUE(capture.contains(row.logged)) << capture.text();
    }
    // A preload that fails to decode is used up as well, not kept for another try.
    EXPECT_EQ(cache->getPreloadCount(), 0u);
    EXPECT_EQ(cache->addImage("other.png"), cached);
}
