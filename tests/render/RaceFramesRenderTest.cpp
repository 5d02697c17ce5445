// A race on the first track of Canterbury with the gas held, drawn offscreen at 1280 x 720: the
// first frame through the race camera, the frame where the vehicle passes the middle of the track
// and a frame of the scoreboard after the finish look as the stored pictures in
// tests/fixtures/render do, to within one step per channel. Anything that makes a frame cheaper must
// leave these pictures alone. With WINTROVALE_RENDER_REFERENCE_DIR set, the frames are written there
// instead (how the stored pictures were made); with WINTROVALE_SCREENSHOT_DIR set, a frame that
// differs is written there beside its stored picture's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RaceRenderFixture.h"
#include "engine/base/FileUtils.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/level/LevelVertices.h"
#include "game/menus/SelectLevelScene.h"
#include "game/race/GamePlayScene.h"
#include "game/race/HudLayer.h"
#include "game/race/LevelContainer.h"
#include "game/race/LevelDynamicObjects.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/vehicles/CharacterVehicle.h"

namespace {

// As the game sets them at start-up.
// One step of 255 per channel: rounding in a different order of the same arithmetic, no more.
constexpr int kTolerance = 1;
// Frames after the finish: the camera has flown most of the way to the scoreboard.
constexpr int kFramesAfterFinish = 90;
// The race with the gas held finishes near frame 1900; this leaves room without running forever.
constexpr int kMaxFrames = 2600;

const char* const kFrameNames[] = {"start", "mid-track", "finish"};

std::string referencePath(const std::string& name) {
    return std::string(WINTROVALE_RENDER_FIXTURES) + "/race-0_0-" + name + ".png";
}

/// The frame with its alpha made opaque: what the window shows, whatever the framebuffer's alpha is.
engine::PixelBuffer opaque(engine::PixelBuffer frame) {
    for (size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
    return frame;
}

struct Difference {
    int pixelsOver = 0;
    int largest = 0;
    int firstX = -1, firstY = -1;
};

Difference compare(const engine::PixelBuffer& frame, const engine::Texture2D& reference) {
    Difference d;
    const std::vector<uint8_t>& expected = reference.getPixels();
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)) * 4;
            int worst = 0;
            for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(frame.rgba[i + c] - expected[i + c]));
            d.largest = std::max(d.largest, worst);
            if (worst <= kTolerance) continue;
            if (d.pixelsOver++ == 0) {
                d.firstX = x;
                d.firstY = y;
            }
        }
    }
    return d;
}

class RaceFramesRenderTest : public RaceRenderFixture {
protected:
    void TearDown() override {
        if (gas) engine::Director::getInstance()->getTouchDispatcher()->touchesEnded({gas.get()});
        gas = nullptr;
        RaceRenderFixture::TearDown();
    }

    /// Plays the race with the gas held and keeps the three frames, in the order of kFrameNames.
    std::vector<engine::PixelBuffer> playRace() {
        std::vector<engine::PixelBuffer> frames;
        engine::Director* director = engine::Director::getInstance();
        director->runWithScene(GamePlayScene::scene());
        CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
        LevelContainer* container = manager->getLevelContainerPtr();
        const LevelVertices* vertices = manager->getLevelVerticesPtr();
        HudLayer* hud = manager->getHudLayer();
        if (!container || !vertices || !hud) return frames;
        // The scene's first update points the race camera at the track; the frame drawn with it is
        // the first race frame.
        engine::Camera* camera = container->getCamera();
        // At least one frame is drawn: the race may aim its camera before drawing anything.
        driver.step();
        for (int frame = 1; frame < 3 && !camera->isDirty(); ++frame) driver.step();
        if (!camera->isDirty()) return frames;
        frames.push_back(opaque(surface->readPixels()));

        // The countdown holds the pedals back: the gas goes down once the race is on.
        int run = driver.runUntil([hud]() { return hud->getIsRaceStarted(); }, kMaxFrames);
        gas = engine::RefPtr<engine::Touch>::adopt(new engine::Touch());
        const engine::Rect& rect = hud->getGasRect();
        gas->begin(1, {rect.getMidX(), rect.getMidY()});
        director->getTouchDispatcher()->touchesBegan({gas.get()});

        const float middle = (vertices->vehicleStartPoint.x + vertices->vehicleFinishPoint.x) / 2;
        auto vehicleX = [manager]() {
            LevelDynamicObjects* objects = manager->getLevelDynamicObjectPtr();
            CharacterVehicle* vehicle = objects ? objects->getPlayerVehicle() : nullptr;
            return vehicle ? vehicle->getFocusPosition().x : 0.0f;
        };
        run += driver.runUntil([&]() { return vehicleX() >= middle; }, kMaxFrames - run);
        if (vehicleX() < middle) return frames;
        frames.push_back(opaque(surface->readPixels()));

        run += driver.runUntil([hud]() { return hud->getIsRaceFinished(); }, kMaxFrames - run);
        if (!hud->getIsRaceFinished()) return frames;
        driver.advance(kFramesAfterFinish);
        frames.push_back(opaque(surface->readPixels()));
        return frames;
    }

    engine::RefPtr<engine::Touch> gas;
};

TEST_F(RaceFramesRenderTest, StartMidTrackAndFinishFramesMatchTheStoredPictures) {
    const std::vector<engine::PixelBuffer> frames = playRace();
    ASSERT_EQ(frames.size(), std::size(kFrameNames))
        << "the race did not reach the " << kFrameNames[frames.size()] << " frame";
    const char* writeTo = std::getenv("WINTROVALE_RENDER_REFERENCE_DIR");
    const char* screenshots = std::getenv("WINTROVALE_SCREENSHOT_DIR");
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::string name = kFrameNames[i];
        SCOPED_TRACE(name + " frame");
        if (writeTo && *writeTo) {
            EXPECT_TRUE(frames[i].writePng(std::string(writeTo) + "/race-0_0-" + name + ".png"));
            continue;
        }
        const std::string bytes = readFile(referencePath(name));
        ASSERT_FALSE(bytes.empty()) << "no stored picture " << referencePath(name);
        engine::RefPtr<engine::Texture2D> reference =
            engine::RefPtr<engine::Texture2D>(engine::Texture2D::createWithImageData(bytes, referencePath(name)));
        ASSERT_TRUE(reference);
        ASSERT_EQ(reference->getPixelsWide(), frames[i].width);
        ASSERT_EQ(reference->getPixelsHigh(), frames[i].height);
        const Difference d = compare(frames[i], *reference);
        EXPECT_EQ(d.pixelsOver, 0) << d.pixelsOver << " pixels differ by more than " << kTolerance
                                   << " (the largest by " << d.largest << "), the first at (" << d.firstX << ", "
                                   << d.firstY << ")";
        if (d.pixelsOver > 0 && screenshots && *screenshots) {
            frames[i].writePng(std::string(screenshots) + "/race-0_0-" + name + ".png");
        }
    }
}

}  // namespace
