/*
 * Checks a single sprite from creation to the quad it draws. Sprites are made from images,
 * rectangles and sheet frames, then getQuad() is read for corners, texture coordinates and colour,
 * or visit() is run with a RecordingRenderer for the draw call. Sizes and rectangles are in
 * points, and the tests at scale 2 check how they turn into pixels. The rest covers switching
 * frames and who keeps a texture alive.
 */
#include "engine/scene/Sprite.h"

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "scene/SpriteTestSupport.h"

using namespace engine;

namespace {

using SpriteTest = SpriteFixtureTest;

struct Coordinates {
    float u, v;
};

// Compares one corner's texture coordinates; the corner's name goes into the trace, so a failure
// tells which of the four is wrong.
void expectCoordinates(const Vertex& vertex, Coordinates expected, const char* corner) {
    SCOPED_TRACE(corner);
    EXPECT_FLOAT_EQ(vertex.u, expected.u);
    EXPECT_FLOAT_EQ(vertex.v, expected.v);
}

}  // namespace

// Failure gives null rather than an empty sprite, so callers must check the result. The log names
// the missing image or frame.
TEST_F(SpriteTest, MissingImagesAndFramesGiveNullWithALogLine) {
    {
        LogCapture capture;
        EXPECT_EQ(Sprite::create("no_such_image.png"), nullptr);
        EXPECT_EQ(capture.lineCount(), 1);
        EXPECT_TRUE(capture.contains("no_such_image.png"));
    }
    {
        LogCapture capture;
        EXPECT_EQ(Sprite::createWithSpriteFrameName("front.png"), nullptr);
        EXPECT_EQ(capture.lineCount(), 1);
        EXPECT_TRUE(capture.contains("front.png"));
    }
    // Outside the captures: a null texture or frame must give null, and the log is left unchecked.
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(SpriteTest, ContentSizeComesFromTheImageOrFrameInPoints) {
    struct Row {
        float scale;
        const char* image;
        const char* plist;
    };
    // The second image is twice as large in pixels, and at scale 2 it must come out at the same
    // size in points.
    const Row rows[] = {{1, "image.png", "sheet.plist"}, {2, "image-hd.png", "sheet-hd.plist"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.image);
        director()->setContentScaleFactor(row.scale);
        // Run after the scale is changed, so that nothing loaded at the previous scale is used
        // again.
        clearCaches();
        Sprite* image = Sprite::create(row.image);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getContentSize(), Size(10, 6));
        EXPECT_EQ(image->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(image->getTextureRect(), Rect(0, 0, 10, 6));

        ASSERT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(row.plist), 4u);
        Sprite* framed = Sprite::createWithSpriteFrameName("b.png");
        ASSERT_NE(framed, nullptr);
        EXPECT_EQ(framed->getContentSize(), Size(8, 4));
        EXPECT_EQ(framed->getTextureRect(), Rect(4, 0, 8, 4));
        // At scale 2 this is (8, 0) sized 16 x 8.
        EXPECT_EQ(framed->getTextureRectInPixels(), Rect(Vec2(4, 0) * row.scale, Size(8, 4) * row.scale));
    }
}

TEST_F(SpriteTest, TextureRectIsInPointsOfTheTexture) {
    director()->setContentScaleFactor(2);
    Sprite* sprite = Sprite::create("image-hd.png", Rect(2, 1, 4, 2));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    // Two pixels per point: origin (2, 1) becomes (4, 2) and size 4 x 2 becomes 8 x 4.
    EXPECT_EQ(sprite->getTextureRectInPixels(), Rect(4, 2, 8, 4));
    const Quad quad = sprite->getQuad();
    // Corner positions stay in points, while the texture coordinates below are fractions of the 20
    // x 12 pixel image. The right edge is (4 + 8) / 20 and the bottom edge (2 + 4) / 12.
    EXPECT_FLOAT_EQ(quad.tr.x, 4);
    EXPECT_FLOAT_EQ(quad.tr.y, 2);
    expectCoordinates(quad.tl, {4 / 20.0f, 2 / 12.0f}, "tl");
    expectCoordinates(quad.br, {12 / 20.0f, 6 / 12.0f}, "br");
}

TEST_F(SpriteTest, QuadCoordinatesFollowTheFrameFlipsAndRotation) {
    ASSERT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"), 4u);
    // b.png covers pixels x 4..12, y 0..4 of the 16 x 8 sheet (v = 0 is the top row).
    const float l = 0.25f, r = 0.75f, t = 0, b = 0.5f;
    // r.png is stored turned a quarter clockwise in x 12..14, y 0..4.
    const float rl = 0.75f, rr = 0.875f;
    struct Row {
        const char* frame;
        bool flipX, flipY;
        Coordinates bl, br, tl, tr;
    };
    // For an upright frame flipX swaps l and r, and flipY swaps t and b. In the turned r.png the
    // shown top left is the stored top right (rr, t), and going right in the picture means going
    // down the sheet, so flipX swaps t and b instead.
    const Row rows[] = {
        {"b.png", false, false, {l, b}, {r, b}, {l, t}, {r, t}},
        {"b.png", true, false, {r, b}, {l, b}, {r, t}, {l, t}},
        {"b.png", false, true, {l, t}, {r, t}, {l, b}, {r, b}},
        {"b.png", true, true, {r, t}, {l, t}, {r, b}, {l, b}},
        {"r.png", false, false, {rl, t}, {rl, b}, {rr, t}, {rr, b}},
        {"r.png", true, false, {rl, b}, {rl, t}, {rr, b}, {rr, t}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.frame) + (row.flipX ? " flipX" : "") + (row.flipY ? " flipY" : ""));
        Sprite* sprite = Sprite::createWithSpriteFrameName(row.frame);
        ASSERT_NE(sprite, nullptr);
        sprite->setFlipX(row.flipX);
        sprite->setFlipY(row.flipY);
        const Quad quad = sprite->getQuad();
        expectCoordinates(quad.bl, row.bl, "bl");
        expectCoordinates(quad.br, row.br, "br");
        expectCoordinates(quad.tl, row.tl, "tl");
        expectCoordinates(quad.tr, row.tr, "tr");
        // Flipping mirrors the picture, not the node: the corners stay where they are.
        const Size size = sprite->getContentSize();
        EXPECT_EQ(Vec2(quad.bl.x, quad.bl.y), Vec2(0, 0));
        // For r.png the size is the upright 4 x 2, so the corners follow the picture as shown, not
        // as stored.
        EXPECT_EQ(Vec2(quad.tr.x, quad.tr.y), Vec2(size.width, size.height));
    }
}

// Opacity scales the colour channels as well as alpha, as premultiplied blending expects.
TEST_F(SpriteTest, VertexColourIsTheDisplayedColourPremultipliedByOpacity) {
    Node* parent = Node::create();
    Sprite* sprite = Sprite::create("other.png");
    ASSERT_NE(sprite, nullptr);
    parent->addChild(sprite);
    struct Row {
        Color3B color;
        uint8_t opacity;
        uint8_t parentOpacity;
        bool cascade;
        Color4B expected;
    };
    // At opacity 128 the channel 200 becomes 200 * 128 / 255, about 100.4, stored as 100; 100 and
    // 50 become 50 and 25. With cascading, the parent's 51 brings 255 down to 51.
    const Row rows[] = {
        {{255, 255, 255}, 255, 255, false, {255, 255, 255, 255}}, {{200, 100, 50}, 128, 255, false, {100, 50, 25, 128}},
        {{255, 255, 255}, 255, 0, false, {255, 255, 255, 255}},  // not cascading: the parent does not count
        {{255, 255, 255}, 255, 51, true, {51, 51, 51, 51}},       {{200, 100, 50}, 0, 255, true, {0, 0, 0, 0}},
    };
    // One sprite and parent serve all the rows, so each row sets all four values again.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "opacity " << int(row.opacity) << " parent " << int(row.parentOpacity)
                                        << (row.cascade ? " cascading" : ""));
        sprite->setColor(row.color);
        sprite->setOpacity(row.opacity);
        parent->setOpacity(row.parentOpacity);
        // Switched on after the parent's opacity is set, so enabling it must take in the value
        // already there.
        parent->setCascadeOpacityEnabled(row.cascade);
        const Quad quad = sprite->getQuad();
        // The colour is uniform: all four corners must match.
        for (const Vertex* vertex : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) EXPECT_EQ(vertex->color, row.expected);
    }
}

// Outside a batch a sprite is its own node and makes its own draw call, passing on the blend
// function set on it.
TEST_F(SpriteTest, DrawEmitsOneQuadWithItsTextureBlendAndDepth) {
    Sprite* sprite = Sprite::create("image.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setVertexZ(-48);
    sprite->setBlendFunc(BlendFunc::additive());
    RecordingRenderer renderer;
    sprite->visit(renderer);
    ASSERT_EQ(renderer.calls.size(), 1u);
    const RecordingRenderer::DrawCall& call = renderer.calls[0];
    ASSERT_EQ(call.quads.size(), 1u);
    EXPECT_EQ(call.texture, sprite->getTexture());
    EXPECT_EQ(call.blend, BlendFunc::additive());
    // In the sprite's own space: the renderer's node transform brings position and depth.
    EXPECT_EQ(Vec2(call.quads[0].br.x, call.quads[0].br.y), Vec2(10, 0));
    for (const Vertex* vertex : {&call.quads[0].bl, &call.quads[0].br, &call.quads[0].tl, &call.quads[0].tr}) {
        // The depth of -48 does not appear in the quad. In a batch it does, because there the
        // sprites are not handed to the renderer as nodes.
        EXPECT_EQ(vertex->z, 0);
    }
    ASSERT_EQ(renderer.begun.size(), 1u);
    EXPECT_EQ(renderer.begun[0], sprite);

    // A new recorder for each visit, since calls pile up in it.
    RecordingRenderer hidden;
    sprite->setVisible(false);
    sprite->visit(hidden);
    EXPECT_TRUE(hidden.calls.empty());

    RecordingRenderer blank;
    // A sprite made without an image can be visited, but has nothing to draw.
    Sprite::create()->visit(blank);
    EXPECT_TRUE(blank.calls.empty());
}

// Setting a frame replaces rectangle, content size and, where it differs, the texture. This holds
// for a sprite outside a batch; a batched one refuses another texture.
TEST_F(SpriteTest, DisplayFrameSwitchesRectangleAndSize) {
    ASSERT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"), 4u);
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    Sprite* sprite = Sprite::createWithSpriteFrameName("a.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames->findSpriteFrame("a.png")));
    sprite->setDisplayFrame(frames->findSpriteFrame("c.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(16, 4));
    EXPECT_TRUE(sprite->isFrameDisplayed(frames->findSpriteFrame("c.png")));
    EXPECT_FALSE(sprite->isFrameDisplayed(frames->findSpriteFrame("a.png")));

    SpriteFrame* shown = sprite->displayFrame();
    ASSERT_NE(shown, nullptr);
    // The frame is checked by its rectangle, not by identity with the cached c.png.
    EXPECT_EQ(shown->getRectInPixels(), Rect(0, 4, 16, 4));

    // A frame of another texture brings its texture along.
    Texture2D* other = TextureCache::getInstance()->addImage("other.png");
    sprite->setDisplayFrame(SpriteFrame::createWithTexture(other, Rect(1, 1, 2, 2)));
    EXPECT_EQ(sprite->getTexture(), other);
    EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
}

// The sprite owns a reference to its texture, so emptying the cache must not pull the texture away
// from under it.
TEST_F(SpriteTest, SpriteHoldsItsTextureAfterTheCacheLetsGo) {
    Sprite* sprite = Sprite::create("image.png");
    ASSERT_NE(sprite, nullptr);
    sprite->retain();
    // The retain above keeps the sprite through this. The drain clears out references held by the
    // pool, without which the exact counts below would not hold.
    AutoreleasePool::current().drain();
    Texture2D* texture = sprite->getTexture();
    EXPECT_EQ(texture->getReferenceCount(), 2u);  // the cache and the sprite
    TextureCache::getInstance()->removeAllTextures();
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    EXPECT_EQ(texture->getPixelsWide(), 10);
    // Gives up the test's reference to the sprite, so neither it nor the texture pointer may be
    // used after this.
    sprite->release();
}
