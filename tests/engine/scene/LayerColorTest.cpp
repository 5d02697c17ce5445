/*
 * Checks plain and gradient colour layers by capturing the single untextured quad they draw and
 * looking at its corners. A gradient layer is also a colour layer, so one helper serves both.
 * Vertex colours are premultiplied, and the expected values are worked out from the layer's
 * colours, its opacity and, for gradients, the share of the end colour that a corner receives.
 */
#include "engine/scene/LayerColor.h"

#include <cmath>

#include "EngineTest.h"
#include "QuadRecorder.h"
#include "engine/scene/LayerGradient.h"

using namespace engine;

namespace {

using LayerColorTest = EngineTest;

// Reports a wrong number of calls or quads without stopping, as fatal assertions need a void
// function, and then returns a blank quad rather than reading past the end. In that case the
// texture argument keeps the caller's value.
Quad drawnQuad(LayerColor* layer, const Texture2D** texture = nullptr) {
    QuadRecorder recorder;
    layer->draw(recorder);
    EXPECT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls.empty() ? 0u : recorder.calls[0].quads.size(), 1u);
    if (recorder.calls.empty() || recorder.calls[0].quads.empty()) return {};
    if (texture) *texture = recorder.calls[0].texture;
    return recorder.calls[0].quads[0];
}

// Allows a difference of 1 per channel, for results that depend on how a fraction is rounded.
void expectColorNear(Color4B actual, Color4B expected) {
    EXPECT_NEAR(actual.r, expected.r, 1);
    EXPECT_NEAR(actual.g, expected.g, 1);
    EXPECT_NEAR(actual.b, expected.b, 1);
    EXPECT_NEAR(actual.a, expected.a, 1);
}

}  // namespace

TEST_F(LayerColorTest, FillsItsSizeWithOneUntexturedQuad) {
    LayerColor* layer = LayerColor::create(Color4B(10, 20, 30, 255), 50, 40);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), Size(50, 40));
    // A non-null marker that is not dereferenced. It shows that the null found afterwards came
    // from the draw call and not from the initial value.
    const Texture2D* texture = reinterpret_cast<const Texture2D*>(1);
    const Quad quad = drawnQuad(layer, &texture);
    EXPECT_EQ(texture, nullptr);
    EXPECT_FLOAT_EQ(quad.bl.x, 0);
    EXPECT_FLOAT_EQ(quad.bl.y, 0);
    EXPECT_FLOAT_EQ(quad.tr.x, 50);
    EXPECT_FLOAT_EQ(quad.tr.y, 40);
    for (const Vertex& vertex : {quad.bl, quad.br, quad.tl, quad.tr}) EXPECT_EQ(vertex.color, Color4B(10, 20, 30, 255));

    layer->setOpacity(51);  // premultiplied: the colour shrinks with the opacity
    // 51 / 255 is 0.2, which turns 10, 20, 30 into 2, 4, 6.
    expectColorNear(drawnQuad(layer).tr.color, Color4B(2, 4, 6, 51));
    layer->changeWidthAndHeight(5, 6);
    EXPECT_FLOAT_EQ(drawnQuad(layer).tr.x, 5);

    // Without a width and height the layer takes the window size.
    LayerColor* window = LayerColor::create(Color4B(0, 0, 0, 128));
    EXPECT_EQ(window->getContentSize(), director()->getWinSize());
}

TEST_F(LayerColorTest, GradientCornersFollowTheDirection) {
    const Color4B start(200, 100, 0, 255), end(0, 100, 200, 255);
    // About 0.146: without compression an axis-aligned gradient does not reach the pure colours at
    // the corners. Downwards, red at the top is 200 - 200 * 0.146, or about 171, instead of 200.
    const float h = 0.5f - 0.5f / std::sqrt(2.0f);  // an axis-aligned vector spread over the circle
    struct Row {
        const char* name;
        Vec2 direction;
        bool compressed;
        float bl, br, tl, tr;  // share of the end colour at each corner
    };
    const Row rows[] = {
        {"default: start at the top", {0, -1}, true, 1, 1, 0, 0},
        {"upwards", {0, 1}, true, 0, 0, 1, 1},
        {"to the right, any length", {3, 0}, true, 0, 1, 0, 1},
        {"diagonal", {1, -1}, true, 0.5f, 1, 0, 0.5f},
        {"diagonal, not compressed", {1, -1}, false, 0.5f, 1, 0, 0.5f},
        {"downwards, not compressed", {0, -1}, false, 1 - h, 1 - h, h, h},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LayerGradient* layer = LayerGradient::create(start, end, row.direction);
        ASSERT_NE(layer, nullptr);
        layer->setCompressedInterpolation(row.compressed);
        // The layer is not square, yet the diagonal rows expect exactly one half at two corners,
        // so the shares must not depend on the proportions.
        layer->setContentSize(Size(300, 100));
        const Quad quad = drawnQuad(layer);
        const Vertex* vertices[] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
        const float shares[] = {row.bl, row.br, row.tl, row.tr};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            // The subtraction is done in int, so a falling channel works: from 200 to 0 at a share
            // of 0.5 gives 100.
            auto mix = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * shares[i])); };
            expectColorNear(vertices[i]->color,
                            Color4B(mix(start.r, end.r), mix(start.g, end.g), mix(start.b, end.b), 255));
        }
    }
}

TEST_F(LayerColorTest, GradientOpacitiesAndTheNodeOpacityMultiply) {
    // The scoreboard's board: grey from the top down, opaque.
    LayerGradient* board = LayerGradient::create(Color4B(55, 55, 55, 255), Color4B(15, 15, 15, 255));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getVector(), Vec2(0, -1));
    EXPECT_TRUE(board->isCompressedInterpolation());
    Quad quad = drawnQuad(board);
    EXPECT_EQ(quad.tl.color, Color4B(55, 55, 55, 255));
    EXPECT_EQ(quad.tr.color, Color4B(55, 55, 55, 255));
    EXPECT_EQ(quad.bl.color, Color4B(15, 15, 15, 255));
    EXPECT_EQ(quad.br.color, Color4B(15, 15, 15, 255));

    LayerGradient* fade = LayerGradient::create(Color4B(255, 255, 255, 255), Color4B(255, 0, 0, 0));
    quad = drawnQuad(fade);
    EXPECT_EQ(quad.tl.color, Color4B(255, 255, 255, 255));
    // The end colour is red, but its alpha of 0 multiplies it away.
    EXPECT_EQ(quad.bl.color, Color4B(0, 0, 0, 0));  // premultiplied: no alpha, no colour
    fade->setOpacity(128);
    expectColorNear(drawnQuad(fade).tl.color, Color4B(128, 128, 128, 128));
    fade->setStartOpacity(0);
    // The start opacity and the node opacity multiply, so a zero in one of them clears the corner
    // whatever the other holds.
    EXPECT_EQ(drawnQuad(fade).tl.color, Color4B(0, 0, 0, 0));

    // A zero vector cannot be normalised, so the setter has to keep the previous direction.
    fade->setVector(Vec2(0, 0));  // no direction: the last one stays
    EXPECT_EQ(fade->getVector(), Vec2(0, -1));
}
