// The first frame of a race on the first track of Canterbury, drawn offscreen: the front bands
// and the trim of the track show the area's colours, shaded by the slope, where the race camera
// puts them on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RaceRenderFixture.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Mat4.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/level/LevelVertices.h"
#include "game/menus/SelectLevelScene.h"
#include "game/race/GamePlayScene.h"
#include "game/race/LevelContainer.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/track/RaceTrackColors.h"

namespace {

using engine::Color4B;

// As the game sets them at start-up.
constexpr float kFieldOfViewDegrees = 60;
// Screen area clear of the HUD's buttons, clock and pause button.
constexpr float kClearLeft = 320, kClearRight = 960, kClearTop = 110, kClearBottom = 600;
// Track x around the start point covered by the vehicle, the banners and the start-light poles.
constexpr float kFurnitureLeft = -900, kFurnitureRight = 1400;
constexpr int kTolerance = 6;

Color4B mix(Color4B upper, Color4B lower, float t) {
    auto channel = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
    return {channel(upper.r, lower.r), channel(upper.g, lower.g), channel(upper.b, lower.b), 255};
}

struct BandSample {
    const char* band;
    // The band's upper and lower edge below the track surface, and their depths.
    float upperBelow, upperZ, lowerBelow, lowerZ;
    size_t upperColour, lowerColour;  // entries of the area's track colours
    float sampleBelow;                // where it is looked at, below the surface
};

// The trim lies over the top of front band 1; band 1 over the top of band 2, band 2 over band 3.
const BandSample kBands[] = {
    {"trim band", 0, 2, 150, 2, 6, 7, 75},
    {"front band 1", 0, 0, 500, 0, 8, 9, 330},
    {"front band 2", 490, -10, 1500, 0, 10, 11, 1000},
    {"front band 3", 1490, -10, 51500, 0, 12, 13, 1700},
};

using TrackBandsRenderTest = RaceRenderFixture;

TEST_F(TrackBandsRenderTest, TheFirstFrameShowsCanterburysBandsInTheirColours) {
    engine::Director::getInstance()->runWithScene(GamePlayScene::scene());
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    LevelContainer* container = manager->getLevelContainerPtr();
    const LevelVertices* vertices = manager->getLevelVerticesPtr();
    ASSERT_TRUE(container && vertices);
    // The race camera looks at the vehicle from the moment the race is loaded, so the very first
    // frame (drawn before the scene's first update) is seen through it. Pointed at the start platform
    // instead, at the same distance, it shows all four bands between the HUD's buttons.
    engine::Camera* camera = container->getCamera();
    ASSERT_TRUE(camera->isDirty()) << "the race camera does not look at the track before the first frame";
    const engine::Vec2 start = vertices->vehicleStartPoint;
    const float eyeZ = camera->getEye().z;
    camera->setCenter(start.x, start.y, camera->getCenter().z);
    camera->setEye(start.x, start.y, eyeZ);
    driver.step();
    const engine::PixelBuffer frame = surface->readPixels();
    ASSERT_EQ(frame.width, kWidth);
    const engine::Mat4 viewProjection =
        engine::Mat4::perspective(kFieldOfViewDegrees, static_cast<float>(kWidth) / kHeight, kNearPlane, kFarPlane) *
        engine::Mat4::lookAt(camera->getEye(), camera->getCenter(), camera->getUp());

    // Canterbury's own colours: the first track's script changes only the track top and the sky.
    const RaceTrackColors colours = RaceTrackColors::builtInForTerrain(0);
    const std::vector<engine::Point>& cover = vertices->groundCoverVerts;
    const float startX = vertices->vehicleStartPoint.x;
    int checked[4] = {0, 0, 0, 0};
    for (size_t i = 1; i < cover.size(); ++i) {
        const float x = cover[i].x;
        if (x - startX > kFurnitureLeft && x - startX < kFurnitureRight) continue;
        // On the column itself: its neighbours' shades differ by at most 0.12 over some 25 pixels.
        const float slope = RaceTrackColors::clampedSlope(x - cover[i - 1].x, cover[i].y - cover[i - 1].y);
        const float shade = RaceTrackColors::shadeFactorForSlope(slope);
        for (size_t b = 0; b < 4; ++b) {
            const BandSample& band = kBands[b];
            const float t = (band.sampleBelow - band.upperBelow) / (band.lowerBelow - band.upperBelow);
            const float z = band.upperZ + (band.lowerZ - band.upperZ) * t;
            const engine::Vec3 ndc = viewProjection.project({x, cover[i].y - band.sampleBelow, z});
            const float px = (ndc.x + 1) * 0.5f * kWidth;
            const float py = (1 - ndc.y) * 0.5f * kHeight;
            if (px < kClearLeft || px > kClearRight || py < kClearTop || py > kClearBottom) continue;
            const Color4B expected = mix(RaceTrackColors::shaded(colours.at(band.upperColour), shade),
                                         RaceTrackColors::shaded(colours.at(band.lowerColour), shade), t);
            const Color4B got = frame.at(static_cast<int>(std::lround(px)), static_cast<int>(py));
            SCOPED_TRACE(std::string(band.band) + " at track x " + std::to_string(x) + ", screen (" +
                         std::to_string(static_cast<int>(px)) + ", " + std::to_string(static_cast<int>(py)) + ")");
            EXPECT_NEAR(got.r, expected.r, kTolerance);
            EXPECT_NEAR(got.g, expected.g, kTolerance);
            EXPECT_NEAR(got.b, expected.b, kTolerance);
            ++checked[b];
        }
    }
    for (size_t b = 0; b < 4; ++b) {
        SCOPED_TRACE(kBands[b].band);
        EXPECT_GE(checked[b], 3) << "too few places of this band on the screen to look at";
    }
}

}  // namespace
