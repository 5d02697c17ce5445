// The records and achievements screens drawn offscreen over a stand-in for the game's screen, at
// content scale 1 and 2: the scene is dimmed, the lines and the close button are drawn, and the
// achievements earned come out gold. With WINTROVALE_SCREENSHOT_DIR set, the frames are also
// written there as records.png, achievements.png and their -hd twins (how docs/ got its pictures).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "TestFileSystem.h"
#include "engine/base/Log.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/PixelBuffer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "game/contract/GameServiceIds.h"
#include "host/desktop/AchievementsLayer.h"
#include "host/desktop/DesktopGameServices.h"
#include "host/desktop/RecordsLayer.h"
#include "host/desktop/ServiceScreenLayer.h"

namespace {

namespace ids = contract::gameServiceIds;
using engine::Color4B;

// The screen's size in points; at scale 2 the surface has 2560 x 1440 pixels.
constexpr float kWidth = 1280;
constexpr float kHeight = 720;
// The stand-in's plain lower band, and the screen's backdrop over it.
constexpr Color4B kSnow{226, 236, 246, 255};
constexpr Color4B kBackdrop{8, 14, 28, 225};
// Allowed difference per colour channel, which leaves room for rounding when the colours are
// blended.
constexpr int kTolerance = 6;

// A picture read back from the surface, addressed in points so that the same checks work at both
// scales.
struct Frame {
    engine::PixelBuffer pixels;
    float scale;
    /// The pixel at a point given from the bottom left, as the engine places nodes.
    Color4B at(float x, float y) const {
        // The picture's rows run from the top, hence the flip: point (6, 6) is pixel (6, 714) at
        // scale 1 and (12, 1428) at scale 2. `y` must be above 0, since 0 gives the row after the
        // last one.
        return pixels.at(static_cast<int>(x * scale), static_cast<int>((kHeight - y) * scale));
    }
    /// How many pixels of a node's rectangle pass `test`.
    template <class Test>
    int count(const engine::Rect& rect, Test test) const {
        int found = 0;
        // Steps of one pixel, not one point: 10 x 10 points are 100 samples at scale 1 and 400 at
        // scale 2. Minimum counts are therefore easier to reach at the larger scale.
        for (float y = rect.getMinY(); y < rect.getMaxY(); y += 1 / scale) {
            for (float x = rect.getMinX(); x < rect.getMaxX(); x += 1 / scale) found += test(at(x, y)) ? 1 : 0;
        }
        return found;
    }
};

bool near(uint8_t a, int b) { return std::abs(a - b) <= kTolerance; }
// The undimmed snow would pass this test too, so counting bright pixels as text depends on the
// backdrop lying over the scene.
bool bright(Color4B c) { return c.r > 200 && c.g > 200 && c.b > 200; }
// Blue separates the two tests: gold needs it below 150 and bright above 200, so no pixel counts
// as both.
bool gold(Color4B c) { return c.r > 200 && c.g > 160 && c.b < 150; }

// Runs each test once per content scale. The fixture builds a full GL setup, a scene and a
// player's profile, and the tests then open a screen through the services and inspect the drawn
// frame.
class ServiceScreensRenderTest : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        scale = GetParam();
        engine::Director* director = engine::Director::getInstance();
        // The director is shared by the whole process, so whatever an earlier test left in it goes
        // first.
        director->reset();
        // Comes before the renderer, because initGL() needs the GL context that the surface
        // brings.
        surface = engine::OffscreenSurface::create(static_cast<int>(kWidth * scale), static_cast<int>(kHeight * scale));
        ASSERT_TRUE(surface) << "no offscreen GL context: is Mesa's EGL (libegl-mesa0, libgl1-mesa-dri) installed?";
        // The view is sized in pixels; together with the scale factor below this keeps the layout
        // at 1280 x 720 points.
        view = std::make_unique<engine::GLView>(engine::Size(kWidth * scale, kHeight * scale));
        director->setContentScaleFactor(scale);
        director->setOpenGLView(view.get());
        renderer = std::make_unique<engine::GLRenderer>();
        ASSERT_TRUE(renderer->initGL());
        renderer->attachToDirector();

        // A sky over snow, standing in for the menu the screens open from.
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerGradient::create({70, 130, 200, 255}, {190, 215, 240, 255}));
        // The lower 30 % is 216 points high, so the probe at (6, 6) lies well inside the snow.
        scene->addChild(engine::LayerColor::create(kSnow, kWidth, kHeight * 0.3f));
        director->runWithScene(scene);
        driver.step();

        // A profile some way into the game.
        const int64_t times[] = {61234, 74010, 83456, 95872};
        // Track 0 gets one score, track 3 gets four, each 1500 above the one before: 95872, 97372,
        // 98872 and 100372 for track 3. The first score posted is thus the lowest on each track.
        for (unsigned track = 0; track < 4; ++track) {
            for (unsigned race = 0; race <= track; ++race) {
                services.postScore(ids::kLeaderboardIds[0][track], times[track] + 1500 * race);
            }
        }
        services.postScore(ids::kLeaderboardIds[1][0], 70555);
        services.postAchievement(ids::kFirstRaceAchievementId, " ");
        services.postAchievement(ids::kTenRacesAchievementId, " ");
        services.postAchievement(ids::kAreaCompleteAchievementIds[0], " ");
    }
    void TearDown() override {
        // The order matters: the scene goes first, then the director lets go of the view it has
        // only a plain pointer to, and GL objects are released while the surface still provides
        // their context.
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setOpenGLView(nullptr);
        engine::Director::getInstance()->setContentScaleFactor(1);
        // Null if SetUp() stopped because no surface could be made; TearDown() still runs in that
        // case.
        if (renderer) renderer->releaseGL();
        renderer.reset();
        surface.reset();
    }

    // Steps the engine once before reading, so a screen opened since the last frame is in the
    // picture.
    Frame draw() {
        driver.step();
        return {surface->readPixels(), scale};
    }
    // Null if no screen is open in the running scene or the tagged child is of another type, so
    // callers check before using it.
    host::ServiceScreenLayer* openScreen() {
        return dynamic_cast<host::ServiceScreenLayer*>(
            engine::Director::getInstance()->getRunningScene()->getChildByTag(host::ServiceScreenLayer::kTag));
    }
    // Without the environment variable the picture goes to the temporary folder, so writing a PNG
    // is tested on every run.
    void keep(const Frame& frame, const std::string& name) {
        const char* folder = std::getenv("WINTROVALE_SCREENSHOT_DIR");
        const std::string path =
            std::string(folder ? folder : dir.path().c_str()) + "/" + name + (scale > 1 ? "-hd" : "") + ".png";
        EXPECT_TRUE(frame.pixels.writePng(path)) << path;
    }
    void expectDimmedOverTheSnow(const Frame& frame) {
        // Bottom left, clear of every line.
        const Color4B dimmed = frame.at(6, 6);
        // Backdrop at alpha 225 over opaque snow at the remaining 30. For red that is (8 * 225 +
        // 226 * 30) / 255 = 33; the full result is about (33, 40, 53).
        auto over = [](uint8_t front, uint8_t back) { return (front * 225 + back * 30) / 255; };
        EXPECT_TRUE(near(dimmed.r, over(kBackdrop.r, kSnow.r)) && near(dimmed.g, over(kBackdrop.g, kSnow.g)) &&
                    near(dimmed.b, over(kBackdrop.b, kSnow.b)))
            << int(dimmed.r) << "," << int(dimmed.g) << "," << int(dimmed.b);
    }

    float scale = 1;
    TempDirectory dir;
    // Initialised from `dir`, which therefore has to be declared before it.
    host::DesktopGameServices services{dir.file("gameServices.txt")};
    std::unique_ptr<engine::OffscreenSurface> surface;
    std::unique_ptr<engine::GLView> view;
    std::unique_ptr<engine::GLRenderer> renderer;
    engine::HeadlessDriver driver;
};

}  // namespace

TEST_P(ServiceScreensRenderTest, TheRecordsScreenDimsTheSceneAndShowsItsLines) {
    // A frame without the screen shows that the probe point is plain snow, so the darker colour
    // later is the backdrop's doing.
    const Frame before = draw();
    const Color4B snow = before.at(6, 6);
    ASSERT_TRUE(near(snow.r, kSnow.r) && near(snow.g, kSnow.g) && near(snow.b, kSnow.b));

    engine::LogCapture quiet;
    services.showLeaderboards();
    host::ServiceScreenLayer* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    const Frame frame = draw();
    keep(frame, "records");
    expectDimmedOverTheSnow(frame);
    // Each node's rectangle on the screen (the close button's menu has its origin at the centre).
    auto onScreen = [](const engine::Node* node) {
        // Takes the node's own size, which is its size on screen only while neither it nor a
        // parent is scaled.
        return engine::Rect(node->convertToWorldSpace({0, 0}), node->getContentSize());
    };
    struct Row {
        const char* what;
        const engine::Node* node;
        int atLeast;
    };
    // Row (0, 2) belongs to a track that SetUp() gave three scores. The minimums only ask that
    // some text is drawn, not how it looks.
    const Row rows[] = {
        {"a raced track", screen->getChildByTag(host::RecordsLayer::rowTag(0, 2)), 20},
        {"the title", screen->getTitleLabel(), 40},
        {"the close button", screen->getCloseItem(), 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.node, nullptr);
        EXPECT_GE(frame.count(onScreen(row.node), bright), row.atLeast);
    }
    // A track not raced yet is greyed: no white in its line.
    EXPECT_EQ(frame.count(screen->getChildByTag(host::RecordsLayer::rowTag(2, 5))->boundingBox(), bright), 0);
}

TEST_P(ServiceScreensRenderTest, TheAchievementsScreenShowsThoseEarnedInGold) {
    engine::LogCapture quiet;
    services.showAchievements();
    host::ServiceScreenLayer* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    const Frame frame = draw();
    keep(frame, "achievements");
    expectDimmedOverTheSnow(frame);
    // Goes through the layer's own table, so an entry added there is checked without a change
    // here.
    for (size_t i = 0; i < host::AchievementsLayer::kEntryCount; ++i) {
        const host::AchievementsLayer::Entry& entry = host::AchievementsLayer::kEntries[i];
        SCOPED_TRACE(entry.name);
        // Asks the services instead of repeating the list from SetUp(), so the screen is held
        // against the stored state.
        const bool earned = services.isAchievementUnlocked(entry.id);
        // boundingBox() is in the parent's coordinates, and counts here as screen points because
        // the rows are direct children of the screen.
        const int golden = frame.count(screen->getChildByTag(host::AchievementsLayer::rowTag(i))->boundingBox(), gold);
        if (earned) {
            EXPECT_GE(golden, 20);
        } else {
            EXPECT_EQ(golden, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ServiceScreensRenderTest, ::testing::Values(1.0f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& param) {
                             // Test names may hold only letters, digits and underscores, so a
                             // scale such as 1.0 cannot be used as it is.
                             return param.param > 1 ? std::string("Hd") : std::string("Sd");
                         });
