// The render tests, and a way to look at what they look at:
//   render_tests --write-scene FILE.png [--scale N]
// draws the known scene offscreen at content scale N (default 4) and writes it as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "RenderTestScene.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"

namespace {

// Returns the exit code of the program: 0 when the PNG was written, 1 when the surface, the
// renderer or the file failed.
int writeScene(const std::string& path, float scale) {
    engine::Director* director = engine::Director::getInstance();
    const int width = static_cast<int>(rendertest::kSceneWidth * scale);
    const int height = static_cast<int>(rendertest::kSceneHeight * scale);
    // Comes before the renderer, whose initGL() needs a current GL context.
    auto surface = engine::OffscreenSurface::create(width, height);
    if (!surface) return 1;
    engine::GLView view({static_cast<float>(width), static_cast<float>(height)});
    director->setContentScaleFactor(scale);
    director->setOpenGLView(&view);
    engine::GLRenderer renderer;
    if (!renderer.initGL()) return 1;
    renderer.attachToDirector();
    director->runWithScene(rendertest::makeKnownScene(rendertest::makeQuadrantTexture()));
    engine::HeadlessDriver().step();
    const bool written = surface->readPixels().writePng(path);
    // Ends the scene while the view and renderer still exist; GL objects then go while the surface
    // still holds their context.
    director->reset();
    renderer.releaseGL();
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Without a file name after it the option is not taken, and the tests run.
        if (std::strcmp(argv[i], "--write-scene") == 0 && i + 1 < argc) {
            float scale = 4;
            // Looks through the whole command line, so --scale may stand on either side of
            // --write-scene.
            for (int j = 1; j + 1 < argc; ++j) {
                if (std::strcmp(argv[j], "--scale") == 0) scale = std::strtof(argv[j + 1], nullptr);
            }
            // Written as a negation so that NaN falls back to 4 too, like the 0 that strtof gives
            // for text without a number.
            if (!(scale >= 1 && scale <= 16)) scale = 4;
            return writeScene(argv[i + 1], scale);
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
