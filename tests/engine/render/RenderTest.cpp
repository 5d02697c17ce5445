/*
 * Draws small scenes offscreen and checks the pixels that come out, the number of draw calls spent
 * on them, or both. The surface and the renderer live as long as the suite, while the view belongs
 * to one test, so useScale ties content scale, view, surface and renderer together before a scene
 * is drawn, and does so again after each reset of the director. A scene starts through render(),
 * which draws one frame and reads it back; later frames come from stepping the driver and reading
 * the surface. Rows of a table inside one test start from a reset director, so they do not see
 * each other's scenes.
 */
#include <GLES2/gl2.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include "EngineTest.h"
#include "RenderTestNodes.h"
#include "RenderTestScene.h"
#include "engine/base/Log.h"
#include "engine/render/FramePartTimer.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SharedTexturePages.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TexturePage.h"
#include "engine/runtime/GLView.h"
#include "engine/runtime/TransitionCrossFade.h"
#include "engine/scene/Camera.h"
#include "engine/scene/LabelTTF.h"

namespace {

using engine::Color4B;
using rendertest::kSceneHeight;
using rendertest::kSceneWidth;

// One sample of a frame. The place is in points, so one table serves every content scale; the
// alpha of the expected colour is not compared.
struct PixelCheck {
    const char* what;
    float x, y;  // points, y up
    Color4B expected;
};

/// Offscreen frames of scenes laid out for a 160 x 120 point window. One surface serves the whole
/// suite: making an EGL context is the slow part.
class RenderTest : public EngineTest {
protected:
    static void SetUpTestSuite() {
        surface_ = engine::OffscreenSurface::create(static_cast<int>(kSceneWidth), static_cast<int>(kSceneHeight));
        // A missing surface is not reported here: it stays null, no renderer is made, and SetUp
        // fails each test with a hint.
        if (surface_) {
            renderer_ = std::make_unique<engine::GLRenderer>();
            renderer_->initGL();
        }
    }
    static void TearDownTestSuite() {
        // GL objects can be deleted only while their context exists, so the renderer lets go of
        // them first and the surface, which holds the context, goes last.
        if (renderer_) renderer_->releaseGL();
        renderer_.reset();
        surface_.reset();
    }

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(surface_) << "no offscreen GL context: is Mesa's EGL (libegl-mesa0, libgl1-mesa-dri) installed?";
        useScale(1);
    }

    // Keeps the window at 160 x 120 points and changes the pixels behind it: scale 2 gives a view
    // and a surface of 320 x 240. The renderer is attached last, once the sizes agree.
    void useScale(float scale) {
        director()->setContentScaleFactor(scale);
        view_.setFrameSize({kSceneWidth * scale, kSceneHeight * scale});
        director()->setOpenGLView(&view_);
        ASSERT_TRUE(surface_->resize(static_cast<int>(kSceneWidth * scale), static_cast<int>(kSceneHeight * scale)));
        renderer_->attachToDirector();
    }

    /// Runs one frame of `scene` and reads it back.
    engine::PixelBuffer render(engine::Scene* scene) {
        director()->runWithScene(scene);
        driver.step();
        return surface_->readPixels();
    }

    static void expectPixels(const engine::PixelBuffer& frame, const PixelCheck* checks, size_t count, int tolerance) {
        const float scale = engine::Director::getInstance()->getContentScaleFactor();
        for (size_t i = 0; i < count; ++i) {
            const PixelCheck& c = checks[i];
            // Puts the sample's name into the message when one of the channels below is off.
            SCOPED_TRACE(c.what);
            // Turns points with y up into pixels with row 0 at the top: y 41 is row 119 - 41 = 78
            // at scale 1 and row 239 - 82 = 157 at scale 2.
            const Color4B got =
                frame.at(static_cast<int>(c.x * scale), frame.height - 1 - static_cast<int>(c.y * scale));
            EXPECT_NEAR(got.r, c.expected.r, tolerance);
            EXPECT_NEAR(got.g, c.expected.g, tolerance);
            EXPECT_NEAR(got.b, c.expected.b, tolerance);
        }
    }

    static std::unique_ptr<engine::OffscreenSurface> surface_;
    static std::unique_ptr<engine::GLRenderer> renderer_;
    engine::GLView view_{{kSceneWidth, kSceneHeight}};
};

std::unique_ptr<engine::OffscreenSurface> RenderTest::surface_;
std::unique_ptr<engine::GLRenderer> RenderTest::renderer_;

// Gradient at height y: 200 red fading into 200 blue from the bottom to the top of the window.
constexpr Color4B gradientAt(float y) {
    // At y = 60.5, t is about 0.504, which gives red 99 and blue 100 once the fractions are cut
    // off.
    const float t = y / kSceneHeight;
    return {static_cast<uint8_t>(200 * (1 - t)), 0, static_cast<uint8_t>(200 * t), 255};
}

// Gradient samples take the colour at the pixel's centre, hence 2.5 for y = 2. At scale 2 that
// centre is at 2.25 points, less than one colour step away and within the tolerance. The yellow
// tint removes blue, so the blue texel turns black and the white one yellow. At the window centre
// the strip halves a gradient of about 100 to 50 and adds 128 green.
const PixelCheck kKnownScene[] = {
    {"gradient near the bottom", 5, 2, gradientAt(2.5f)},
    {"gradient half way up", 5, 60, gradientAt(60.5f)},
    {"gradient near the top", 5, 117, gradientAt(117.5f)},
    // Towards the sprite's corners, where linear filtering clamps to one texel.
    {"sprite: red texel, yellow tint", 114, 41, {255, 0, 0, 255}},
    {"sprite: green texel, yellow tint", 146, 41, {0, 255, 0, 255}},
    {"sprite: blue texel, yellow tint", 114, 9, {0, 0, 0, 255}},
    {"sprite: white texel, yellow tint", 146, 9, {255, 255, 0, 255}},
    // Half-transparent green over the gradient, premultiplied by the strip's shader.
    {"strip at the window centre", 80, 60, {50, 128, 50, 255}},
    {"strip near its shrunken corner",
     62,
     47,
     {static_cast<uint8_t>(gradientAt(47.5f).r / 2), 128, static_cast<uint8_t>(gradientAt(47.5f).b / 2), 255}},
    {"inside the strip's rectangle but outside the camera's smaller picture", 45, 60, gradientAt(60.5f)},
    {"above the strip's smaller picture", 80, 80, gradientAt(80.5f)},
    {"the flat square drawn after the camera node", 20, 100, {255, 255, 255, 255}},
};

TEST_F(RenderTest, KnownSceneHasItsColoursWhereTheyBelongAtEachContentScale) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        // Drops the scene of the previous scale, so that a new one can be started at this scale.
        director()->reset();
        useScale(scale);
        engine::Texture2D* texture = rendertest::makeQuadrantTexture();
        ASSERT_TRUE(texture);
        const engine::PixelBuffer frame = render(rendertest::makeKnownScene(texture));
        ASSERT_EQ(frame.width, static_cast<int>(kSceneWidth * scale));
        // The tolerance of 4 takes up rounding in the gradient, the blending and the sampling.
        expectPixels(frame, kKnownScene, std::size(kKnownScene), 4);
        // Gradient, sprite, strip (its own draw call) and square: the camera node splits the batches.
        EXPECT_EQ(renderer_->getLastFrameDrawCalls(), 4u);
    }
}

TEST_F(RenderTest, QuadsShareADrawCallWhileTextureAndBlendStayTheSame) {
    struct Row {
        const char* what;
        bool alternateTexture;
        bool alternateBlend;
        unsigned drawCalls;
    };
    // A call ends where the texture or the blend function changes from one quad to the next, so
    // taking turns costs one call per quad. In the last row both change at the same quads, which
    // makes 100 calls and not 200.
    const Row rows[] = {
        {"one texture, one blend function", false, false, 1},
        {"two textures taking turns", true, false, 100},
        {"two blend functions taking turns", false, true, 100},
        {"both alike in pairs", true, true, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        director()->reset();
        useScale(1);
        engine::Texture2D* a = rendertest::makeQuadrantTexture();
        engine::Texture2D* b = rendertest::makeQuadrantTexture();
        engine::Scene* scene = engine::Scene::create();
        for (int i = 0; i < 100; ++i) {
            // Reads as (alternateTexture && i % 2) ? b : a, so b goes to odd quads, and only in
            // the rows that ask for it.
            auto* node =
                rendertest::QuadNode::create({4, 4}, Color4B(), Color4B(), row.alternateTexture && i % 2 ? b : a);
            if (row.alternateBlend && i % 2) node->setBlendFunc(engine::BlendFunc::straightAlpha());
            // 40 quads of 4 points fill the 160 point width, then the next row starts: quad 99 is
            // at (76, 8). They must all be in sight, since a quad out of sight costs no draw call
            // and would upset the count.
            node->setPosition(static_cast<float>(i % 40) * 4, static_cast<float>(i / 40) * 4);
            scene->addChild(node);
        }
        render(scene);
        EXPECT_EQ(renderer_->getLastFrameDrawCalls(), row.drawCalls);
    }
}

TEST_F(RenderTest, QuadsWhollyOutOfSightCostNoDrawCall) {
    // x and y are the lower left corner: -5 with size 10 covers -5 to 5 and is partly visible, -20
    // covers -20 to -10 and is not. The largest quad covers -50 to 210 both ways, so it has no
    // corner inside the window and must be drawn all the same.
    struct Row {
        const char* what;
        float x, y, size, depth;
        unsigned drawCalls;
    };
    // The window is 160 x 120 points; the flat view keeps depths within 10000 either way.
    const Row rows[] = {
        {"inside", 50, 50, 10, 0, 1},
        {"across the left edge", -5, 50, 10, 0, 1},
        {"across the top right corner", 155, 115, 10, 0, 1},
        {"larger than the window on every side", -50, -50, 260, 0, 1},
        {"left of the window", -20, 50, 10, 0, 0},
        {"right of the window", 165, 50, 10, 0, 0},
        {"below the window", 50, -15, 10, 0, 0},
        {"above the window", 50, 125, 10, 0, 0},
        {"beyond the depth range", 50, 50, 10, 20000, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        director()->reset();
        useScale(1);
        engine::Scene* scene = engine::Scene::create();
        auto* quad = rendertest::QuadNode::create({row.size, row.size}, Color4B(), Color4B());
        quad->setPosition(row.x, row.y);
        quad->setVertexZ(row.depth);
        scene->addChild(quad);
        render(scene);
        EXPECT_EQ(renderer_->getLastFrameDrawCalls(), row.drawCalls);
    }
}

TEST_F(RenderTest, AQuadOutOfSightDoesNotSplitTheBatchAroundIt) {
    engine::Texture2D* a = rendertest::makeQuadrantTexture();
    engine::Texture2D* b = rendertest::makeQuadrantTexture();
    engine::Scene* scene = engine::Scene::create();
    // Both quads with texture b lie outside the window, at -100 to -80 and at 400 to 420. They
    // have to be dropped before their texture is looked at; otherwise the change to b and back
    // would end the batch between the visible quads.
    const struct {
        engine::Texture2D* texture;
        float x;
    } quads[] = {{a, 10}, {b, -100}, {a, 100}, {b, 400}, {a, 130}};
    for (const auto& q : quads) {
        auto* node = rendertest::QuadNode::create({20, 20}, Color4B(), Color4B(), q.texture);
        node->setPosition(q.x, 50);
        scene->addChild(node);
    }
    const engine::PixelBuffer frame = render(scene);
    EXPECT_EQ(renderer_->getLastFrameDrawCalls(), 1u);
    // Samples lie 2 points in from a corner of a 20 point quad, well inside one texel: (12, 68) is
    // near the top left of the quad that starts at (10, 50).
    const PixelCheck drawn[] = {{"first quad, red texel", 12, 68, {255, 0, 0, 255}},
                                {"second quad, red texel", 102, 68, {255, 0, 0, 255}},
                                {"third quad, white texel", 148, 52, {255, 255, 255, 255}},
                                {"between them, nothing", 60, 60, {0, 0, 0, 255}}};
    expectPixels(frame, drawn, std::size(drawn), 4);
}

TEST_F(RenderTest, ThroughACameraQuadsBehindTheEyeOrBeyondTheFarPlaneAreLeftOut) {
    struct Row {
        const char* what;
        float depth;
        unsigned drawCalls;
    };
    // Read once before the loop, as each row goes back to the same window size and scale.
    const float zEye = director()->getZEye();
    // The eye is at depth zEye and looks towards 0, so 2 * zEye + 500 is behind it, while -2 *
    // zFar is further from the eye than the far plane.
    const Row rows[] = {
        {"in front of the eye", 0, 1},
        {"behind the eye", 2 * zEye + 500, 0},
        {"beyond the far plane", -2 * director()->getZFar(), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        director()->reset();
        useScale(1);
        engine::Scene* scene = engine::Scene::create();
        engine::Node* world = engine::Node::create();
        // Eye and centre differ in depth alone, so the camera looks straight at the middle of the
        // window.
        world->getCamera()->setEye(kSceneWidth / 2, kSceneHeight / 2, zEye);
        world->getCamera()->setCenter(kSceneWidth / 2, kSceneHeight / 2, 0);
        auto* quad = rendertest::QuadNode::create({40, 40}, Color4B(), Color4B());
        // Covers 60 to 100 by 40 to 80, the middle of the window, so that depth alone decides
        // whether it is seen.
        quad->setPosition(60, 40);
        quad->setVertexZ(row.depth);
        world->addChild(quad);
        scene->addChild(world);
        render(scene);
        EXPECT_EQ(renderer_->getLastFrameDrawCalls(), row.drawCalls);
    }
}

TEST_F(RenderTest, ChangedPixelsAreUploadedAgain) {
    engine::Texture2D* texture = rendertest::makeQuadrantTexture();
    engine::Scene* scene = engine::Scene::create();
    // The quad fills the window, so each of the four texels has a quarter of it and (40, 90) is in
    // the top left one.
    scene->addChild(rendertest::QuadNode::create({kSceneWidth, kSceneHeight}, Color4B(), Color4B(), texture));
    const PixelCheck before[] = {{"top-left texel", 40, 90, {255, 0, 0, 255}}};
    expectPixels(render(scene), before, 1, 2);
    // Same size, new pixels: the texture keeps its GL name and the renderer sees the new generation.
    ASSERT_TRUE(texture->init(std::vector<uint8_t>(16, 255), 2, 2));
    // The scene is already running, so a plain step must pick up the change. The 16 bytes were 2 x
    // 2 texels of four channels, all 255.
    driver.step();
    const PixelCheck after[] = {{"top-left texel, now white", 40, 90, {255, 255, 255, 255}}};
    expectPixels(surface_->readPixels(), after, 1, 2);
}

TEST_F(RenderTest, ATextureThatGoesHasItsGLTextureDeletedAtTheNextFrame) {
    engine::Texture2D* texture = rendertest::makeQuadrantTexture();
    // Keeps the texture alive until the release() below, whatever happens to the quad that draws
    // with it.
    texture->retain();
    engine::Scene* scene = engine::Scene::create();
    engine::Node* quad = rendertest::QuadNode::create({kSceneWidth, kSceneHeight}, Color4B(), Color4B(), texture);
    scene->addChild(quad);
    render(scene);
    // The number is copied now because the texture object cannot be asked once it has gone. It is
    // read after a frame, when the renderer has had to upload the texture.
    const unsigned name = texture->getName();
    ASSERT_NE(name, 0u);
    ASSERT_TRUE(glIsTexture(name));

    scene->removeChild(quad, true);
    texture->release();
    // Releasing the texture does not have to delete the GL name at once; the frame drawn here is
    // where that is due.
    driver.step();
    EXPECT_FALSE(glIsTexture(name)) << "the name of a texture that has gone is given back to GL";
}

TEST_F(RenderTest, ANewContextDrawsTheSamePicture) {
    engine::Texture2D* texture = rendertest::makeQuadrantTexture();
    engine::Scene* scene = rendertest::makeKnownScene(texture);
    const engine::PixelBuffer before = render(scene);

    // The order matters: the renderer can make its GL objects again only when the new context is
    // there.
    ASSERT_TRUE(surface_->recreateContext());
    ASSERT_TRUE(renderer_->onNewContext());
    // What a raw-drawing node does when told of the new context.
    for (engine::Node* child : scene->getChildren()) {
        for (engine::Node* grandchild : child->getChildren()) {
            // The strip is a child of the camera node and so two levels below the scene, which is
            // why the loops are nested. Without the drop it would draw with a buffer name from the
            // old context.
            if (auto* strip = dynamic_cast<rendertest::StripNode*>(grandchild)) strip->dropBuffer();
        }
    }
    driver.step();
    const engine::PixelBuffer after = surface_->readPixels();
    ASSERT_EQ(after.rgba.size(), before.rgba.size());
    size_t different = 0;
    // Each comparison adds 0 or 1, so this counts differing bytes; no tolerance is given, since
    // the same scene is drawn at the same size.
    for (size_t i = 0; i < after.rgba.size(); ++i) different += after.rgba[i] != before.rgba[i];
    EXPECT_EQ(different, 0u);
    EXPECT_EQ(renderer_->getLastFrameDrawCalls(), 4u);
}

namespace labels {

/// Two system-font labels, one tinted and one half transparent, scaled and off the pixel grid, over
/// a grey square (so the blending shows); null where no font opens.
engine::Scene* makeScene(engine::LabelTTF*& red, engine::LabelTTF*& blue) {
    engine::Scene* scene = engine::Scene::create();
    // Covers the lower half of the window. The half-transparent label at y 40.6 lies on it, and
    // the opaque one at y 90 lies above it on black.
    auto* square = rendertest::QuadNode::create({kSceneWidth, 60}, Color4B(90, 90, 90, 255), Color4B(90, 90, 90, 255));
    scene->addChild(square);
    red = engine::LabelTTF::create("Red Bear", "Arial", 20);
    blue = engine::LabelTTF::create("Blue 0:41.20", "Arial", 14);
    // The caller's pointers are set before this check, but only a returned scene tells that both
    // labels exist.
    if (!red || !blue) return nullptr;
    red->setColor({255, 64, 64});
    red->setPosition(60, 90);
    blue->setColor({64, 64, 255});
    blue->setOpacity(160);
    blue->setScale(1.5f);
    blue->setPosition(90.3f, 40.6f);
    scene->addChild(red);
    scene->addChild(blue);
    return scene;
}

size_t differentBytes(const engine::PixelBuffer& a, const engine::PixelBuffer& b) {
    // Frames of different sizes give the sum of both sizes, which is above 0, so a check for 0
    // differences fails and the loop never reads past the shorter one.
    if (a.rgba.size() != b.rgba.size()) return a.rgba.size() + b.rgba.size();
    size_t different = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) different += a.rgba[i] != b.rgba[i];
    return different;
}

}  // namespace labels

TEST_F(RenderTest, LabelsOnASharedPageDrawInOneCallAndAsOnTextureOfTheirOwn) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        director()->reset();
        useScale(scale);
        // The pages are shared by the whole process; starting with none keeps text of an earlier
        // test or scale off the page that these labels get.
        engine::SharedTexturePages::getInstance()->clear();
        engine::LabelTTF* red = nullptr;
        engine::LabelTTF* blue = nullptr;
        engine::Scene* scene = labels::makeScene(red, blue);
        ASSERT_TRUE(scene) << "install fonts-liberation";
        // Checked before the comparison below, which two null pages would pass as well.
        ASSERT_NE(red->getTexture()->getPage(), nullptr);
        ASSERT_EQ(red->getTexture()->getPage(), blue->getTexture()->getPage());
        const engine::PixelBuffer paged = render(scene);
        // The square, then both labels in one call.
        EXPECT_EQ(renderer_->getLastFrameDrawCalls(), 2u);
        const PixelCheck inked[] = {{"left of the red label", 2, 90, {0, 0, 0, 255}},
                                    {"the grey square", 2, 2, {90, 90, 90, 255}}};
        // Flat colours away from the text, so they must match exactly.
        expectPixels(paged, inked, std::size(inked), 0);

        // The same pixels taken off the page, each label on a texture of its own as before pages.
        for (engine::LabelTTF* label : {red, blue}) {
            engine::Texture2D* texture = label->getTexture();
            // Gives the texture a copy of its own pixels, which takes it off the page without
            // changing what it shows.
            ASSERT_TRUE(texture->init(std::vector<uint8_t>(texture->getPixels()), texture->getPixelsWide(),
                                      texture->getPixelsHigh()));
            ASSERT_EQ(texture->getPage(), nullptr);
        }
        driver.step();
        const engine::PixelBuffer own = surface_->readPixels();
        // The square and the two labels: with a texture each, the labels can no longer share a
        // call.
        EXPECT_EQ(renderer_->getLastFrameDrawCalls(), 3u);
        // Byte for byte, so neighbours on the page must not bleed into a label even where it is
        // scaled and off the pixel grid.
        EXPECT_EQ(labels::differentBytes(paged, own), 0u);
        // The text did draw: the labels' tints show in both pictures.
        size_t reddish = 0, bluish = 0;
        // Goes from pixel to pixel, four bytes each. Full ink of the blue label over the grey
        // square is about 74 red and 194 blue, which passes the test for blue; the grey itself, at
        // 90, passes neither.
        for (size_t i = 0; i < own.rgba.size(); i += 4) {
            reddish += own.rgba[i] > 120 && own.rgba[i] > 2 * own.rgba[i + 2];
            bluish += own.rgba[i + 2] > 120 && own.rgba[i + 2] > 2 * own.rgba[i];
        }
        // The area of the text grows with the square of the scale: at least 20 pixels at scale 1,
        // 80 at scale 2.
        EXPECT_GT(reddish, static_cast<size_t>(20 * scale * scale));
        EXPECT_GT(bluish, static_cast<size_t>(20 * scale * scale));
    }
    engine::SharedTexturePages::getInstance()->clear();
}

TEST_F(RenderTest, ASharedPageIsUploadedAgainInANewContextAndWhenTextChanges) {
    engine::SharedTexturePages::getInstance()->clear();
    engine::LabelTTF* red = nullptr;
    engine::LabelTTF* blue = nullptr;
    engine::Scene* scene = labels::makeScene(red, blue);
    ASSERT_TRUE(scene) << "install fonts-liberation";
    const engine::PixelBuffer before = render(scene);

    // Unlike the raw strip, the labels need no help after this: the renderer has to upload the
    // page again by itself.
    ASSERT_TRUE(surface_->recreateContext());
    ASSERT_TRUE(renderer_->onNewContext());
    driver.step();
    EXPECT_EQ(labels::differentBytes(before, surface_->readPixels()), 0u);
    EXPECT_EQ(renderer_->getLastFrameDrawCalls(), 2u);
    // A label whose text changes afterwards shows its new text from the page: "Red Bear" is 80
    // points wide about x = 60, "Bed" half as wide, so its right quarter loses its ink. (The new
    // text takes the old one's space; it starts with another letter, so stale pixels would show.)
    auto redInRightQuarter = [](const engine::PixelBuffer& frame) {
        size_t inked = 0;
        // At scale 1 these are rows 20 to 39, or 80 to 100 points up, around the red label's
        // centre at 90. The columns start at 82, just right of where the shorter text ends at
        // about 80.
        for (int y = frame.height - 100; y < frame.height - 80; ++y) {
            for (int x = 82; x < 100; ++x) inked += frame.at(x, y).r > 100;
        }
        return inked;
    };
    // Shows that there was ink here to lose; without it the zero below would prove nothing.
    EXPECT_GT(redInRightQuarter(before), 10u);
    red->setString("Bed");
    driver.step();
    const engine::PixelBuffer changed = surface_->readPixels();
    EXPECT_EQ(redInRightQuarter(changed), 0u);
    // Only the new text's rectangle of the page went up: it draws as a texture of its own would.
    engine::Texture2D* texture = red->getTexture();
    // As in the test above, the label moves to a texture of its own with the same pixels, so any
    // stale part of the page would show up as a difference.
    ASSERT_TRUE(
        texture->init(std::vector<uint8_t>(texture->getPixels()), texture->getPixelsWide(), texture->getPixelsHigh()));
    driver.step();
    EXPECT_EQ(labels::differentBytes(changed, surface_->readPixels()), 0u);
    engine::SharedTexturePages::getInstance()->clear();
}

engine::Scene* plainScene(Color4B color) {
    engine::Scene* scene = engine::Scene::create();
    // Both colours are the same, so the quad is flat and one colour describes the whole frame.
    scene->addChild(rendertest::QuadNode::create({kSceneWidth, kSceneHeight}, color, color));
    return scene;
}

/// Pixels of `frame` further than `tolerance` from `expected` in any colour channel.
size_t pixelsOffColour(const engine::PixelBuffer& frame, Color4B expected, int tolerance) {
    size_t off = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const Color4B got = frame.at(x, y);
            // The channels are joined with ||, so a pixel that is off in two of them counts once.
            // The subtraction is done in int and may go below zero, hence abs.
            off += std::abs(got.r - expected.r) > tolerance || std::abs(got.g - expected.g) > tolerance ||
                   std::abs(got.b - expected.b) > tolerance;
        }
    }
    return off;
}

TEST_F(RenderTest, ACrossFadeBlendsTheOldSceneIntoTheNewOnePixelByPixel) {
    const Color4B red(255, 0, 0, 255);
    const Color4B blue(0, 0, 255, 255);
    struct Row {
        float scale;
        bool depthTest;
    };
    // The second row changes scale and depth test together, so the pictures are also drawn at 320
    // x 240 with depth testing on.
    for (const Row& row : {Row{1, false}, Row{2, true}}) {
        SCOPED_TRACE(row.scale);
        director()->reset();
        useScale(row.scale);
        director()->setDepthTest(row.depthTest);
        render(plainScene(red));
        engine::Scene* blueScene = plainScene(blue);
        auto* fade = engine::TransitionCrossFade::create(1.0f, blueScene);
        // The director lets go of the transition when it ends, but the test still compares with
        // its address after that; release() at the end of the loop pairs with this.
        fade->retain();
        director()->replaceScene(fade);

        // Stops at the first frame whose weight is 0.5 or more. The limit of 120 frames keeps a
        // fade that gets stuck from hanging the test.
        driver.runUntil([&] { return fade->getInSceneWeight() >= 0.5f; }, 120);
        const float weight = fade->getInSceneWeight();
        // At 60 frames a second a steady one-second fade moves about 0.017 per frame, so the first
        // weight past 0.5 is still within 0.02 of it.
        ASSERT_NEAR(weight, 0.5f, 0.02f);
        const engine::PixelBuffer halfway = surface_->readPixels();
        // Worked out from the weight actually reached, not from 0.5: a weight of 0.51 gives red
        // 125 and blue 130.
        const Color4B mixed(static_cast<uint8_t>(std::lround(255 * (1 - weight))), 0,
                            static_cast<uint8_t>(std::lround(255 * weight)), 255);
        EXPECT_EQ(pixelsOffColour(halfway, mixed, 3), 0u) << "both scenes in every pixel, half and half";
        // One picture for the scene that leaves and one for the scene that comes in.
        EXPECT_EQ(renderer_->getOffscreenPictureCount(), 2u);
        const engine::RenderTarget* target = renderer_->getOffscreenTarget(*blueScene);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->getWidth(), static_cast<int>(kSceneWidth * row.scale)) << "sized in pixels";
        EXPECT_EQ(target->getHeight(), static_cast<int>(kSceneHeight * row.scale));
        // The names are copied while the target exists, so that GL can be asked about them after
        // it has gone.
        const GLuint framebuffer = target->getFramebuffer();
        const GLuint texture = target->getTexture();
        ASSERT_TRUE(glIsFramebuffer(framebuffer));

        driver.runUntil([&] { return director()->getRunningScene() != fade; }, 120);
        EXPECT_EQ(director()->getRunningScene(), blueScene);
        // No tolerance: once the fade is over, no trace of the red scene may be left.
        EXPECT_EQ(pixelsOffColour(surface_->readPixels(), blue, 0), 0u) << "the last frame is all new";
        EXPECT_EQ(renderer_->getOffscreenPictureCount(), 0u) << "the pictures go with the transition";
        EXPECT_FALSE(glIsFramebuffer(framebuffer));
        EXPECT_FALSE(glIsTexture(texture));
        fade->release();
    }
}

TEST_F(RenderTest, CrossFadePicturesFollowTheWindowSizeInPixels) {
    render(plainScene(Color4B(255, 0, 0, 255)));
    engine::Scene* blueScene = plainScene(Color4B(0, 0, 255, 255));
    auto* fade = engine::TransitionCrossFade::create(1.0f, blueScene);
    fade->retain();
    director()->replaceScene(fade);
    // A quarter of the way into a one-second fade at 60 frames a second, so both scenes are still
    // being drawn.
    driver.advance(15);
    const engine::RenderTarget* target = renderer_->getOffscreenTarget(*blueScene);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getWidth(), static_cast<int>(kSceneWidth));

    // The window grows to twice its pixels mid-fade: the next frame draws into pictures of the new size.
    useScale(2);
    driver.step();
    // Looked up again, because the frame just drawn may have replaced the target that the old
    // pointer refers to.
    target = renderer_->getOffscreenTarget(*blueScene);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getWidth(), static_cast<int>(kSceneWidth * 2));
    EXPECT_EQ(target->getHeight(), static_cast<int>(kSceneHeight * 2));
    // Read after the step, so that it is the weight the frame on the surface was blended with.
    const float weight = fade->getInSceneWeight();
    const Color4B mixed(static_cast<uint8_t>(std::lround(255 * (1 - weight))), 0,
                        static_cast<uint8_t>(std::lround(255 * weight)), 255);
    EXPECT_EQ(pixelsOffColour(surface_->readPixels(), mixed, 3), 0u);
    fade->release();
}

TEST_F(RenderTest, GLErrorsAreLoggedInDebugBuilds) {
    engine::LogCapture capture;
    render(rendertest::makeKnownScene(rendertest::makeQuadrantTexture()));
    // An ordinary scene must leave no error behind; this also means that the error found further
    // down comes from the bad call.
    EXPECT_FALSE(capture.contains("GL: error")) << capture.text();
#ifdef NDEBUG
    // The check of the ordinary scene above has already run; only the part that provokes an error
    // is passed over.
    GTEST_SKIP() << "release builds do not look for GL errors";
#else
    glBindTexture(GL_TEXTURE_2D + 1, 0);  // not a texture target: GL_INVALID_ENUM
    // The text given here ends up in the log line, after the error code.
    engine::checkGLError("a test's bad call");
    EXPECT_TRUE(capture.contains("GL: error 0x0500 after a test's bad call")) << capture.text();
#endif
}

}  // namespace

// Four quads that would share one batch are drawn with and without parts. In drawing order their
// parts are 2, 0, 1, 2, which makes three changes and so four draw calls.
TEST_F(RenderTest, PartsOfAFrameAreTimedUnderTheNodesGivenThemAndSplitTheBatchThere) {
    // Four quads of one texture in a row: the second and third belong to part 0, the third's node
    // lies inside the second's and belongs to part 1; the rest to part 2.
    struct Row {
        const char* what;
        bool labelled;
        unsigned drawCalls;
    };
    const Row rows[] = {
        {"no parts: one batch", false, 1},
        {"a batch for each change of part", true, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        director()->reset();
        useScale(1);
        engine::Texture2D* texture = rendertest::makeQuadrantTexture();
        engine::Scene* scene = engine::Scene::create();
        auto quad = [texture](float x) {
            auto* node = rendertest::QuadNode::create({4, 4}, Color4B(), Color4B(), texture);
            node->setPosition(x, 0);
            return node;
        };
        engine::Node* first = quad(0);
        engine::Node* second = quad(10);
        // Its position counts from its parent at 10, so it is drawn at 20, between the second quad
        // and the last.
        engine::Node* inner = quad(10);
        engine::Node* last = quad(30);
        second->addChild(inner);
        scene->addChild(first);
        scene->addChild(second);
        scene->addChild(last);
        engine::FramePartTimer timer(3, false);
        if (row.labelled) {
            timer.start();
            // The 2 is the part for nodes that were given none, here the first and the last quad.
            renderer_->setPartTimer(&timer, 2);
            renderer_->setNodePart(second, 0);
            renderer_->setNodePart(inner, 1);
        }
        render(scene);
        // The renderer outlives this loop, while the timer and the nodes do not, so both are taken
        // from it before the next row.
        renderer_->setPartTimer(nullptr, -1);
        renderer_->clearNodeParts();
        EXPECT_EQ(renderer_->getLastFrameDrawCalls(), row.drawCalls);
        if (!row.labelled) continue;
        EXPECT_EQ(timer.getMethod(), engine::FramePartTimer::Method::Finish);
        EXPECT_STREQ(timer.getMethodName(), "glFinish");
        EXPECT_EQ(timer.getFrames(), 1u);
        for (int part = 0; part < 3; ++part) {
            SCOPED_TRACE(part);
            EXPECT_GT(timer.getMilliseconds(part), 0);
        }
        // Parts are numbered 0 to 2 here, so 3 is the first number out of range and must read as
        // 0.
        EXPECT_EQ(timer.getMilliseconds(3), 0) << "no such part";
    }
}
