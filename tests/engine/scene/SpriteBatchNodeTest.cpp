/*
 * Checks how a batch node turns a tree of sprites into draw calls. Sprites come from the frames of
 * sheet.plist or from a texture built in memory, and join a batch made from the same image. The
 * result is read in two ways: visit() with a RecordingRenderer shows the draw calls, and
 * appendQuads() gives the bare quads. The later tests set trimming and a covered line, then add up
 * or bound the heights of what is drawn. LogCapture counts the lines logged by refusals.
 */
#include "engine/scene/SpriteBatchNode.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "scene/SpriteTestSupport.h"

using namespace engine;

namespace {

// Gives each test a loaded sheet and an empty batch on its image. A failed ASSERT here keeps the
// test body from running, so tests use batch without a null check.
class SpriteBatchNodeTest : public SpriteFixtureTest {
protected:
    void SetUp() override {
        // The base comes first: it points the search paths at the fixtures and empties the caches.
        // Run later, it would throw away the frames loaded below.
        SpriteFixtureTest::SetUp();
        ASSERT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"), 4u);
        batch = SpriteBatchNode::create("sheet.png", 3);
        ASSERT_NE(batch, nullptr);
    }

    // An unknown name gives null, and the tests use the result unchecked, so pass just names that
    // sheet.plist holds.
    static Sprite* frameSprite(const char* name) { return Sprite::createWithSpriteFrameName(name); }

    SpriteBatchNode* batch = nullptr;
};

// Drops depth, colour and texture coordinates, leaving a position that can be compared in one
// step.
Vec2 at(const Vertex& vertex) { return {vertex.x, vertex.y}; }

}  // namespace

TEST_F(SpriteBatchNodeTest, DrawsAllSpritesInOneCallInBatchSpaceByZOrder) {
    Sprite* front = frameSprite("a.png");   // 4 x 4
    Sprite* back = frameSprite("b.png");    // 8 x 4
    Sprite* middle = frameSprite("c.png");  // 16 x 4
    front->setAnchorPoint({0, 0});
    front->setPosition(100, 50);
    back->setPosition(10, 20);  // anchor in the middle
    back->setScale(2);
    middle->setAnchorPoint({0, 0});
    middle->setRotation(90);  // clockwise
    // The order of adding differs from the z-orders on purpose: sorted from lowest to highest,
    // back (-600000) comes first, then middle, then front.
    batch->addChild(front, -200000);
    batch->addChild(back, -600000);
    batch->addChild(middle, -400000);
    batch->setPosition(500, 500);  // the batch node's own transform is the renderer's

    RecordingRenderer renderer;
    batch->visit(renderer);
    ASSERT_EQ(renderer.calls.size(), 1u);
    ASSERT_EQ(renderer.begun.size(), 1u);  // the sprites are not visited one by one
    EXPECT_EQ(renderer.begun[0], batch);
    const RecordingRenderer::DrawCall& call = renderer.calls[0];
    EXPECT_EQ(call.texture, batch->getTexture());
    ASSERT_EQ(call.quads.size(), 3u);

    // Back first: 8 x 4 scaled twice about its centre at (10, 20).
    EXPECT_EQ(at(call.quads[0].bl), Vec2(2, 16));
    // Scaled, the sprite is 16 x 8, so its corners lie 8 and 4 from the centre: 10 - 8 = 2 and 20
    // - 4 = 16, up to 18 and 24.
    EXPECT_EQ(at(call.quads[0].tr), Vec2(18, 24));
    // Middle: turned a quarter clockwise about its lower-left corner, so its top edge points right.
    EXPECT_NEAR(call.quads[1].tl.x, 4, 1e-4);
    // A clockwise quarter turn takes (x, y) to (y, -x): the top left (0, 4) lands on (4, 0) and
    // the bottom right (16, 0) on (0, -16). The rotation goes through rounded arithmetic, hence
    // the tolerance.
    EXPECT_NEAR(call.quads[1].tl.y, 0, 1e-4);
    EXPECT_NEAR(call.quads[1].br.x, 0, 1e-4);
    EXPECT_NEAR(call.quads[1].br.y, -16, 1e-4);
    // Front last.
    EXPECT_EQ(at(call.quads[2].bl), Vec2(100, 50));
    EXPECT_EQ(at(call.quads[2].tr), Vec2(104, 54));
    // The coordinates are each sprite's own.
    EXPECT_EQ(call.quads[2].tr.u, 0.25f);
}

// Sprites in a batch share one draw call and so one texture. Each way of bringing in a second one
// must fail with a single log line and leave the tree as it was.
TEST_F(SpriteBatchNodeTest, RefusesSpritesOfAnotherTexture) {
    Sprite* foreign = Sprite::create("other.png");
    ASSERT_NE(foreign, nullptr);
    {
        LogCapture capture;
        batch->addChild(foreign);
        EXPECT_EQ(capture.lineCount(), 1);
        EXPECT_TRUE(capture.contains("SpriteBatchNode"));
    }
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    EXPECT_EQ(foreign->getParent(), nullptr);

    // Nor under a sprite of the batch, nor hidden in a subtree added at once.
    Sprite* body = frameSprite("b.png");
    batch->addChild(body);
    {
        LogCapture capture;
        body->addChild(Sprite::create("other.png"));
        EXPECT_EQ(capture.lineCount(), 1);
    }
    EXPECT_EQ(body->getChildrenCount(), 0u);
    Sprite* carrier = frameSprite("a.png");
    // This succeeds because carrier is not in a batch yet. The mismatch can come to light only
    // when the whole subtree is added below.
    carrier->addChild(Sprite::create("other.png"));
    {
        LogCapture capture;
        batch->addChild(carrier);
        EXPECT_EQ(capture.lineCount(), 1);
    }
    // The subtree is refused as a whole: carrier itself has the right texture, yet it stays out
    // too.
    EXPECT_EQ(carrier->getParent(), nullptr);

    // A batched sprite keeps the batch's texture.
    Texture2D* other = TextureCache::getInstance()->addImage("other.png");
    {
        LogCapture capture;
        body->setDisplayFrame(SpriteFrame::createWithTexture(other, Rect(0, 0, 2, 2)));
        body->setTexture(other);
        EXPECT_EQ(capture.lineCount(), 2);
    }
    EXPECT_EQ(body->getTexture(), batch->getTexture());
    // The size is still that of b.png, not the 2 x 2 of the refused frame, so a refusal must come
    // before any part of the frame is applied.
    EXPECT_EQ(body->getContentSize(), Size(8, 4));
    EXPECT_EQ(body->getBatchNode(), batch);
}

// Position and scale pass from a batched sprite to its children, while vertex depth does not.
// Z-order, not depth, decides the order of the quads.
TEST_F(SpriteBatchNodeTest, ChildrenOfBatchedSpritesAreDrawnInTheirParentsSpace) {
    Sprite* body = frameSprite("b.png");
    body->setAnchorPoint({0, 0});
    body->setPosition(100, 0);
    body->setScale(3);
    Sprite* rider = frameSprite("a.png");
    rider->setAnchorPoint({0, 0});
    rider->setPosition(2, 1);
    rider->setVertexZ(5);
    Sprite* shadow = frameSprite("c.png");
    body->setVertexZ(-10);
    batch->addChild(body);
    body->addChild(rider, 1);
    body->addChild(shadow, -1);
    // A sprite added under a batched sprite belongs to the batch as well, though its parent is
    // body.
    EXPECT_EQ(rider->getBatchNode(), batch);

    std::vector<Quad> quads;
    batch->appendQuads(quads);
    ASSERT_EQ(quads.size(), 3u);
    // Below the parent (negative z-order), then the parent, then above it.
    EXPECT_EQ(quads[0].tl.u, 0);      // c.png starts at the left edge
    EXPECT_EQ(quads[1].tl.u, 0.25f);  // b.png
    // The rider's offset and size are both scaled by body: 100 + 2 * 3 = 106 and 0 + 1 * 3 = 3,
    // then 4 * 3 = 12 more each way to (118, 15).
    EXPECT_EQ(at(quads[2].bl), Vec2(106, 3));
    EXPECT_EQ(at(quads[2].tr), Vec2(118, 15));
    // Depths are each sprite's own.
    EXPECT_EQ(quads[1].bl.z, -10);
    // A depth added up along the tree would be -5 here.
    EXPECT_EQ(quads[2].bl.z, 5);
}

TEST_F(SpriteBatchNodeTest, HiddenSpritesAndTheirChildrenAreLeftOut) {
    Sprite* shown = frameSprite("a.png");
    Sprite* hidden = frameSprite("b.png");
    hidden->addChild(frameSprite("c.png"));
    batch->addChild(shown);
    batch->addChild(hidden);
    // Only the parent is hidden. Its child c.png is still marked visible and has to drop out
    // through it, which leaves one quad of three.
    hidden->setVisible(false);

    RecordingRenderer renderer;
    batch->visit(renderer);
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].quads.size(), 1u);

    shown->setVisible(false);
    RecordingRenderer empty;
    batch->visit(empty);
    // With nothing to show the batch makes no draw call at all, rather than one with zero quads.
    EXPECT_TRUE(empty.calls.empty());
}

TEST_F(SpriteBatchNodeTest, MirroredPairLaysOutEdgeToEdge) {
    // How the race's background lays out one layer: a sprite and its mirror image beside it.
    Sprite* main = frameSprite("b.png");
    Sprite* mirror = frameSprite("b.png");
    main->setAnchorPoint({0, 0});
    main->setScaleX(10);
    mirror->setFlipX(true);
    mirror->setAnchorPoint({0, 0});
    mirror->setScaleX(10);
    // The mirror starts one unit before the main sprite ends: 8 * 10 - 1 = 79, so the two overlap
    // by one.
    mirror->setPosition(main->getContentSize().width * main->getScaleX() - 1, 0);
    batch->addChild(main, -200000);
    // Both have the same z-order, so the order of adding decides: main is quads[0] and mirror
    // quads[1].
    batch->addChild(mirror, -200000);
    mirror->setColor({100, 150, 200});

    std::vector<Quad> quads;
    batch->appendQuads(quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].br.x, 80);
    EXPECT_EQ(quads[1].bl.x, 79);
    EXPECT_EQ(quads[1].br.x, 159);
    // The mirror's left edge shows the image's right edge, as the main sprite's right edge does.
    EXPECT_EQ(quads[1].bl.u, quads[0].br.u);
    EXPECT_EQ(quads[1].br.u, quads[0].bl.u);
    // The colour belongs to one sprite alone; the neighbour in the same call stays white.
    EXPECT_EQ(quads[1].bl.color, Color4B(100, 150, 200, 255));
    EXPECT_EQ(quads[0].bl.color, Color4B(255, 255, 255, 255));
}

TEST_F(SpriteBatchNodeTest, MissingTextureGivesNoBatchNode) {
    LogCapture capture;
    EXPECT_EQ(SpriteBatchNode::create("no_such_sheet.png"), nullptr);
    // Counted before the null texture is tried, so nothing is laid down about whether that case
    // logs.
    EXPECT_EQ(capture.lineCount(), 1);
    EXPECT_EQ(SpriteBatchNode::createWithTexture(nullptr), nullptr);
}

namespace {

/// 64 x 8 texels: four rows of sky over four of ground.
Texture2D* skyOverGround() {
    std::vector<uint8_t> pixels;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 64; ++c) {
            // The value goes into all four channels: sky is fully transparent black, ground opaque
            // white. Row 0 is the top of the image, so on an unscaled sprite the ground covers y 0
            // to 4 and the sky y 4 to 8.
            const uint8_t v = r < 4 ? 0 : 255;
            pixels.insert(pixels.end(), {v, v, v, v});
        }
    }
    return Texture2D::createWithPixels(std::move(pixels), 64, 8);
}

}  // namespace

// A trimmed, fully opaque sprite is split into a part that overwrites and a part that blends.
// Lower opacity rules out overwriting but still trims; a different blend function turns off both.
TEST_F(SpriteBatchNodeTest, TrimmedSpritesDrawOnlyWhereTheyShowAndReplaceWhereTheyAreOpaque) {
    Texture2D* texture = skyOverGround();
    struct Row {
        const char* what;
        bool trimmed;
        uint8_t opacity;
        BlendFunc blend;
        // Expected draw calls: their blend functions, in order.
        std::vector<BlendFunc> calls;
    };
    const BlendFunc premultiplied = BlendFunc::premultipliedAlpha();
    const Row rows[] = {
        {"untrimmed: the whole sprite, blended", false, 255, premultiplied, {premultiplied}},
        {"trimmed: the ground replaces, the horizon blends",
         true,
         255,
         premultiplied,
         {BlendFunc::replace(), premultiplied}},
        {"trimmed but see-through: nothing replaces", true, 128, premultiplied, {premultiplied}},
        {"another blend function: left whole", true, 255, BlendFunc::additive(), {BlendFunc::additive()}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new node per row keeps one row's trimming and blend function out of the next.
        SpriteBatchNode* node = SpriteBatchNode::createWithTexture(texture, 1);
        node->setTrimmedToCoverage(row.trimmed);
        node->setBlendFunc(row.blend);
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setAnchorPoint({0, 0});
        sprite->setOpacity(row.opacity);
        node->addChild(sprite);
        RecordingRenderer renderer;
        node->visit(renderer);
        // Must be an ASSERT, since the loop below indexes the recorded calls by the expected
        // count.
        ASSERT_EQ(renderer.calls.size(), row.calls.size());
        // Sums the parts over all the calls. The trimmed total is 5, the four ground rows plus the
        // sky row next to them, so a gap or an overlap between the parts would show up.
        float drawnHeight = 0;
        for (size_t i = 0; i < row.calls.size(); ++i) {
            EXPECT_EQ(renderer.calls[i].blend, row.calls[i]);
            for (const Quad& q : renderer.calls[i].quads) drawnHeight += q.tl.y - q.bl.y;
        }
        // The sky's top three rows are left out where the sprite is trimmed.
        EXPECT_FLOAT_EQ(drawnHeight, row.trimmed && row.blend == premultiplied ? 5 : 8);
    }
}

TEST_F(SpriteBatchNodeTest, TrimmedSpritesLeaveOutWhatIsCoveredBelowALine) {
    Texture2D* texture = skyOverGround();
    struct Row {
        const char* what;
        float line;
        float drawnBottom;  // where the lowest drawn part starts; the sprite's drawn top stays at 5
        size_t calls;
    };
    // The sprite stands at the origin, so a line's height is also a height on the sprite. The line
    // at 6 is inside the sprite's 0 to 8 but above its drawn top at 5, so nothing is left.
    const Row rows[] = {
        {"no line", -std::numeric_limits<float>::infinity(), 0, 2},
        {"a line below the sprite", -3, 0, 2},
        {"a line through the ground: cut there", 0.5f, 0.5f, 2},
        {"a line through the horizon: only the blended part is left, cut", 4, 4, 1},
        {"a line above everything drawn", 6, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SpriteBatchNode* node = SpriteBatchNode::createWithTexture(texture, 1);
        node->setTrimmedToCoverage(true);
        node->setCoveredBelow(row.line);
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setAnchorPoint({0, 0});
        node->addChild(sprite);
        RecordingRenderer renderer;
        node->visit(renderer);
        ASSERT_EQ(renderer.calls.size(), row.calls);
        // Without quads, bottom and top would keep their starting values and the checks below
        // would fail.
        if (row.calls == 0) continue;
        // Both start outside the sprite's 0 to 8, so the first quad replaces them.
        float bottom = 100, top = -100;
        for (const RecordingRenderer::DrawCall& call : renderer.calls) {
            for (const Quad& q : call.quads) {
                bottom = std::min(bottom, q.bl.y);
                top = std::max(top, q.tl.y);
                // Cut parts keep the texture where they are cut: v runs from 1 at y 0 to 0 at y 8.
                EXPECT_FLOAT_EQ(q.bl.v, 1 - q.bl.y / 8);
                // For the cut at 0.5 the bottom corners need v = 1 - 0.5 / 8 = 0.9375. A part that
                // was moved or squeezed instead of cut would keep v = 1 there.
                EXPECT_FLOAT_EQ(q.br.v, 1 - q.br.y / 8);
            }
        }
        EXPECT_FLOAT_EQ(bottom, row.drawnBottom);
        EXPECT_FLOAT_EQ(top, 5);
    }
}
