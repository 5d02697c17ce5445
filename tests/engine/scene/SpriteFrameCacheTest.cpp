/*
 * Checks the cache that reads frames files and hands out sprite frames by name. The tests load
 * fixture sheets, look frames up, remove them and load again, and watch the returned counts, the
 * log and the record of which files are loaded. spriteFrameByName() logs a missing name, whereas
 * findSpriteFrame() stays silent, so the latter serves to probe for absence. The cache is one
 * shared instance, which the fixture empties around each test.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "scene/SpriteTestSupport.h"

using namespace engine;

namespace {

using SpriteFrameCacheTest = SpriteFixtureTest;

SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }

}  // namespace

// The same names must give the same rectangles in points from both sheets; the pixel rectangles
// and the texture grow with the scale.
TEST_F(SpriteFrameCacheTest, ReadsTheFramesOfASheetAtEitherScale) {
    struct Row {
        const char* plist;
        float scale;
        int factor;  // pixels per point of the sheet
    };
    const Row rows[] = {{"sheet.plist", 1, 1}, {"sheet-hd.plist", 2, 2}};
    struct Expected {
        const char* name;
        Rect rectInPoints;
        bool rotated;
    };
    // A rotated frame lists its size as shown upright: r.png is 4 x 2 here, though it takes up 2 x
    // 4 in the sheet.
    const Expected frames[] = {
        {"a.png", {0, 0, 4, 4}, false},
        {"b.png", {4, 0, 8, 4}, false},
        {"c.png", {0, 4, 16, 4}, false},
        {"r.png", {12, 0, 4, 2}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.plist);
        director()->setContentScaleFactor(row.scale);
        // Both sheets use the same frame names, so the first row's frames must be gone before the
        // second row is read.
        clearCaches();
        LogCapture capture;
        EXPECT_EQ(cache()->addSpriteFramesWithFile(row.plist), 4u);
        EXPECT_EQ(capture.lineCount(), 0) << capture.text();
        for (const Expected& expected : frames) {
            SCOPED_TRACE(expected.name);
            SpriteFrame* frame = cache()->spriteFrameByName(expected.name);
            ASSERT_NE(frame, nullptr);
            const Rect& r = expected.rectInPoints;
            // At factor 2, b.png at (4, 0) sized 8 x 4 becomes (8, 0) sized 16 x 8.
            EXPECT_EQ(frame->getRectInPixels(), Rect(r.origin * row.factor, r.size * row.factor));
            EXPECT_EQ(frame->getRect(), r);
            EXPECT_EQ(frame->getContentSize(), r.size);
            EXPECT_EQ(frame->isRotated(), expected.rotated);
            EXPECT_EQ(frame->getTexture()->getPixelsWide(), 16 * row.factor);
        }
    }
}

TEST_F(SpriteFrameCacheTest, BadFramesFilesAddNothingAndLogOneLine) {
    struct Row {
        const char* plist;
        // Text the log line must contain: the frames file itself, or the image it refers to when
        // that is what fails.
        const char* logged;
    };
    // The last path leads back into the fixture folder, to a sheet that does load under its plain
    // name. It is the form of the path that is refused.
    const Row rows[] = {
        {"no_such_sheet.plist", "no_such_sheet.plist"},
        {"truncated.plist", "truncated.plist"},
        {"no_frames.plist", "no_frames.plist"},
        {"escaping.plist", "../sprites/sheet.png"},
        {"missing_texture.plist", "no_such_sheet.png"},
        {"image.png", "image.png"},
        {"../sprites/sheet.plist", "../sprites/sheet.plist"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.plist);
        LogCapture capture;
        EXPECT_EQ(cache()->addSpriteFramesWithFile(row.plist), 0u);
        EXPECT_EQ(capture.lineCount(), 1) << capture.text();
        EXPECT_TRUE(capture.contains(row.logged)) << capture.text();
        // A failed file is not remembered as loaded.
        EXPECT_FALSE(cache()->isSpriteFramesFileLoaded(row.plist));
    }
    LogCapture capture;
    // a.png would be here if the sheet behind the last path had been read.
    EXPECT_EQ(cache()->findSpriteFrame("a.png"), nullptr);
    EXPECT_EQ(capture.lineCount(), 0);
}

// One bad rectangle does not spoil the file: the good frame is added and counted, and the skipped
// ones share a single line with their number.
TEST_F(SpriteFrameCacheTest, FramesWithoutAGoodRectangleAreSkippedWithOneLine) {
    LogCapture capture;
    EXPECT_EQ(cache()->addSpriteFramesWithFile("bad_frames.plist"), 1u);
    EXPECT_EQ(capture.lineCount(), 1) << capture.text();
    EXPECT_TRUE(capture.contains("bad_frames.plist")) << capture.text();
    EXPECT_TRUE(capture.contains("skipped 3 frames")) << capture.text();
    EXPECT_NE(cache()->findSpriteFrame("good.png"), nullptr);
    for (const char* name : {"outside.png", "negative.png", "no_height.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cache()->findSpriteFrame(name), nullptr);
    }
}

TEST_F(SpriteFrameCacheTest, MissingFrameIsNullWithALogLineNamingIt) {
    ASSERT_EQ(cache()->addSpriteFramesWithFile("sheet.plist"), 4u);
    LogCapture capture;
    EXPECT_EQ(cache()->spriteFrameByName("front.png"), nullptr);
    EXPECT_EQ(capture.lineCount(), 1);
    EXPECT_TRUE(capture.contains("SpriteFrameCache") && capture.contains("front.png")) << capture.text();
}

TEST_F(SpriteFrameCacheTest, TextureIsFoundBesideTheFramesFile) {
    // inner.png is only in sub/, which is not a search path.
    ASSERT_EQ(cache()->addSpriteFramesWithFile("sub/nested.plist"), 1u);
    SpriteFrame* frame = cache()->spriteFrameByName("inner.png");
    ASSERT_NE(frame, nullptr);
    // The width of 8 tells this image from sheet.png, which is 16 wide.
    EXPECT_EQ(frame->getTexture()->getPixelsWide(), 8);
}

TEST_F(SpriteFrameCacheTest, AFileIsReadOnceUntilItsFramesAreRemoved) {
    ASSERT_EQ(cache()->addSpriteFramesWithFile("sheet.plist"), 4u);
    SpriteFrame* before = cache()->spriteFrameByName("a.png");
    // Zero here means nothing new was added. A failed load returns the same number, so
    // isSpriteFramesFileLoaded() is what tells the two apart.
    EXPECT_EQ(cache()->addSpriteFramesWithFile("sheet.plist"), 0u);
    // The same object comes back: the second call did not rebuild the frames.
    EXPECT_EQ(cache()->spriteFrameByName("a.png"), before);

    // Remove, then add again: what a race does with the background sheet each time it loads.
    cache()->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_FALSE(cache()->isSpriteFramesFileLoaded("sheet.plist"));
    EXPECT_EQ(cache()->findSpriteFrame("a.png"), nullptr);
    EXPECT_EQ(cache()->addSpriteFramesWithFile("sheet.plist"), 4u);
    EXPECT_NE(cache()->findSpriteFrame("a.png"), nullptr);
}

// Removal by file must check that a name still stands for the file's own frame. Removing by name
// alone would take the replacement for a.png with it.
TEST_F(SpriteFrameCacheTest, RemovingAFileKeepsFramesThatReplacedItsOwn) {
    ASSERT_EQ(cache()->addSpriteFramesWithFile("sheet.plist"), 4u);
    SpriteFrame* replacement =
        SpriteFrame::createWithTexture(cache()->findSpriteFrame("b.png")->getTexture(), Rect(0, 0, 2, 2));
    cache()->addSpriteFrame(replacement, "a.png");
    cache()->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_EQ(cache()->findSpriteFrame("a.png"), replacement);
    EXPECT_EQ(cache()->findSpriteFrame("b.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemoveUnusedKeepsFramesHeldElsewhere) {
    ASSERT_EQ(cache()->addSpriteFramesWithFile("sheet.plist"), 4u);
    // A sprite keeps its texture, not its frame: once it is made, the frame may go.
    Sprite* sprite = Sprite::createWithSpriteFrameName("b.png");
    ASSERT_NE(sprite, nullptr);
    // Needed before the drain below, which would otherwise destroy the sprite.
    sprite->retain();
    SpriteFrame* kept = cache()->findSpriteFrame("c.png");
    kept->retain();
    // Drops the references the pool still holds, so that what remains is the cache's own and the
    // two retains made here. Frames still held by the pool could pass for used ones.
    AutoreleasePool::current().drain();

    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(cache()->findSpriteFrame("a.png"), nullptr);
    EXPECT_EQ(cache()->findSpriteFrame("b.png"), nullptr);
    EXPECT_EQ(cache()->findSpriteFrame("c.png"), kept);
    EXPECT_EQ(sprite->getTextureRectInPixels(), Rect(4, 0, 8, 4));
    sprite->release();
    // The file counts as loaded while one of its frames, c.png, is still in the cache.
    EXPECT_TRUE(cache()->isSpriteFramesFileLoaded("sheet.plist"));
    kept->release();

    cache()->removeUnusedSpriteFrames();
    // With the last frame gone the file is forgotten too, which lets the next call read it again
    // and return 4 instead of 0.
    EXPECT_FALSE(cache()->isSpriteFramesFileLoaded("sheet.plist"));
    EXPECT_EQ(cache()->addSpriteFramesWithFile("sheet.plist"), 4u);
}
