/*
 * Takes an offscreen platform through counted runs, a trip to the background and back, and a
 * screenshot. The fixture opens it at content scale 2 with a limit of three frames; a test then
 * gives the director the known scene and runs or steps the platform, reading pixels back or the
 * file it wrote. One recorder hears application callbacks, touches and a notification and writes
 * to a single list, so the order between these sources can be compared too.
 */
#include "engine/platform/OffscreenPlatform.h"

#include <cstdio>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "RenderTestScene.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"

namespace {

/// The application and an observer of the foreground notification, writing down what they hear.
class RecordingApp : public engine::Application, public engine::TargetedTouchDelegate, public engine::Ref {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { heard.push_back("background"); }
    void applicationWillEnterForeground() override { heard.push_back("foreground"); }
    // Takes the touch, so that there is one to cancel when the platform goes to the background.
    bool onTouchBegan(engine::Touch*) override { return true; }
    void onTouchCancelled(engine::Touch*) override { heard.push_back("touch cancelled"); }

    std::vector<std::string> heard;
};

class OffscreenPlatformTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlatformOptions options;
        options.windowSizeInPoints = {rendertest::kSceneWidth, rendertest::kSceneHeight};
        options.contentScaleFactor = 2;
        options.maxFrames = 3;
        // A fatal failure in SetUp keeps the test body from running, so no test uses a platform
        // that did not open.
        ASSERT_TRUE(platform.open(options)) << "no offscreen GL context";
    }

    engine::OffscreenPlatform platform;
};

TEST_F(OffscreenPlatformTest, RunsTheFramesItIsAskedForAtTheFrameInterval) {
    director()->runWithScene(rendertest::makeKnownScene(rendertest::makeQuadrantTexture()));
    std::vector<unsigned> seen;
    platform.setFrameCallback([&](unsigned frames) { seen.push_back(frames); });
    EXPECT_EQ(platform.run(), 3u);
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 2, 3}));
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 1.0f / 60);
    EXPECT_EQ(director()->getWinSize(), engine::Size(rendertest::kSceneWidth, rendertest::kSceneHeight));
    EXPECT_EQ(platform.getSurface()->getWidth(), static_cast<int>(2 * rendertest::kSceneWidth));
    EXPECT_EQ(platform.getRenderer()->getLastFrameDrawCalls(), 4u);

    platform.setFrameCallback([&](unsigned frames) {
        // The count goes on from the first run, so frames 4 and 5 come here, while run() returns
        // just the 2 frames of its own.
        if (frames == 5) platform.quit();
    });
    EXPECT_EQ(platform.run(), 2u) << "quit ends the run after the current frame";
}

TEST_F(OffscreenPlatformTest, BackgroundAndForegroundRebuildGLBeforeTheGameHearsOfIt) {
    RecordingApp app;
    director()->getTouchDispatcher()->addTargetedDelegate(&app, 0, true);
    engine::NotificationCenter::getInstance()->addObserver(
        &app, [&](engine::Ref*) { app.heard.push_back("notification"); }, engine::kEventComeToForeground);
    director()->runWithScene(rendertest::makeKnownScene(rendertest::makeQuadrantTexture()));
    platform.step();
    const engine::PixelBuffer before = platform.getSurface()->readPixels();

    platform.getInput().mapKeyToTouch(engine::Key::Right, [] { return engine::Vec2(10, 10); });
    // The key stays down, so its touch is still under way when the background comes; this is the
    // one reported as cancelled.
    platform.getInput().keyDown(engine::Key::Right);
    platform.enterBackground();
    platform.enterBackground();  // a minimise after the focus loss says nothing new
    EXPECT_TRUE(platform.isInBackground());
    platform.returnToForeground();
    platform.returnToForeground();
    // One entry for each event, although both calls above were made twice.
    const std::vector<std::string> expected = {"touch cancelled", "background", "foreground", "notification"};
    EXPECT_EQ(app.heard, expected);

    // The context is new; the sprite's texture and the programs come back by themselves. The raw
    // strip node of the test scene keeps a stale buffer name, as a game node would without the notification.
    platform.step();
    const engine::PixelBuffer after = platform.getSurface()->readPixels();
    ASSERT_EQ(after.rgba.size(), before.rgba.size());
    const int scale = 2;
    // Points on the gradient, the sprite and the flat square; the strip is left out because its
    // buffer is stale.
    for (const auto& p : {engine::Vec2(5, 60), engine::Vec2(114, 41), engine::Vec2(20, 100)}) {
        const int x = static_cast<int>(p.x) * scale;
        // Rows count from the top: point y 60 at scale 2 in a frame 240 pixels high is row 239 -
        // 120 = 119.
        const int y = after.height - 1 - static_cast<int>(p.y) * scale;
        EXPECT_EQ(after.at(x, y), before.at(x, y)) << p.x << "," << p.y;
    }
    // The observer's lambda refers to app, a local, so it has to go before app does.
    engine::NotificationCenter::getInstance()->removeAllObservers(&app);
}

TEST_F(OffscreenPlatformTest, ScreenshotIsAPngOfTheLastFrame) {
    director()->runWithScene(rendertest::makeKnownScene(rendertest::makeQuadrantTexture()));
    platform.step();
    const std::string path = ::testing::TempDir() + "offscreen_platform_shot.png";
    ASSERT_TRUE(platform.saveScreenshot(path));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(file);
    unsigned char header[24] = {};
    EXPECT_EQ(std::fread(header, 1, sizeof header, file), sizeof header);
    std::fclose(file);
    std::remove(path.c_str());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
    // The width is stored high byte first: 320 pixels are the bytes 0, 0, 1, 64, or 256 + 64.
    const unsigned width = (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19];
    EXPECT_EQ(width, 2 * rendertest::kSceneWidth);

    engine::LogCapture capture;
    // A path that cannot be opened must give false and exactly one log line.
    EXPECT_FALSE(platform.saveScreenshot("/nonexistent-folder/shot.png"));
    EXPECT_EQ(capture.lineCount(), 1);
}

}  // namespace
