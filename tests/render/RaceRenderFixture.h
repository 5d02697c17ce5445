/*
 * Sets up what a race needs to be drawn without a window. SetUp resets the shared director, makes
 * the offscreen surface and then the renderer, connects them, and only then sets the file paths,
 * loads the configuration and selects terrain 0, level 0. A test then runs a scene, steps the
 * driver and reads the pixels back from the surface. TearDown clears the director and the search
 * paths because both belong to singletons that outlive the test.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "TestFileSystem.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "game/menus/SelectLevelScene.h"
#include "game/shell/CorvaneGameManager.h"

/// A race on the first track drawn into a 1280 x 720 offscreen surface with the game's generated
/// artwork, the projection planes the game uses and a data folder of its own.
class RaceRenderFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    // Tests that rebuild the camera's projection need these same planes to find where a point
    // lands on the screen.
    static constexpr float kNearPlane = 100;
    static constexpr float kFarPlane = 17050;

    void SetUp() override {
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        surface = engine::OffscreenSurface::create(kWidth, kHeight);
        ASSERT_TRUE(surface) << "no offscreen GL context: is Mesa's EGL (libegl-mesa0, libgl1-mesa-dri) installed?";
        renderer = std::make_unique<engine::GLRenderer>();
        ASSERT_TRUE(renderer->initGL());
        director->setContentScaleFactor(1);
        director->setOpenGLView(&view);
        renderer->attachToDirector();
        director->setProjectionPlanes(kNearPlane, kFarPlane);
        director->setDepthTest(false);
        director->setAlphaBlending(false);

        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(dataFolder.path());
        files->setSearchPaths({WINTROVALE_GENERATED_DIR, WINTROVALE_ASSETS_DIR});
        CorvaneGameManager::sharedManager()->loadGameConfiguration();
        SelectLevelScene::setTerrainNumber(0);
        SelectLevelScene::setLevelNumber(0);
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        // GoogleTest calls TearDown even after a failed assertion in SetUp, so the renderer may
        // still be null. It lets go of its GL objects before the surface goes.
        if (renderer) renderer->releaseGL();
        renderer.reset();
        surface.reset();
        engine::FileUtils::getInstance()->setSearchPaths({});
    }

    TempDirectory dataFolder;
    std::unique_ptr<engine::OffscreenSurface> surface;
    std::unique_ptr<engine::GLRenderer> renderer;
    engine::GLView view{{static_cast<float>(kWidth), static_cast<float>(kHeight)}};
    engine::HeadlessDriver driver;
};
