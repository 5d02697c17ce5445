/*
 * Draws the game into an offscreen surface with a fixed frame time. open builds the surface,
 * starts the renderer in its context and gives the director a view; run then repeats step until a
 * quit request, the frame limit or a missing surface ends it. Because step passes the director the
 * same time for every frame, slow drawing does not change how far the game advances.
 */
#include "engine/platform/OffscreenPlatform.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"

namespace engine {

OffscreenPlatform::~OffscreenPlatform() {
    Director* director = Director::getInstance();
    if (view_ && director->getOpenGLView() == view_.get()) director->setOpenGLView(nullptr);
    // The renderer's GL objects can be deleted only while their context is current, so they go
    // before the surface that owns it.
    if (renderer_ && surface_ && surface_->makeCurrent()) renderer_->releaseGL();
    renderer_.reset();
    surface_.reset();
}

bool OffscreenPlatform::open(const PlatformOptions& options) {
    options_ = options;
    Director* director = Director::getInstance();
    const float scale = options.contentScaleFactor > 0 ? options.contentScaleFactor : 1;
    const Size pixels = options.windowSizeInPoints * scale;
    surface_ = OffscreenSurface::create(static_cast<int>(std::lround(pixels.width)),
                                        static_cast<int>(std::lround(pixels.height)));
    if (!surface_) return false;
    renderer_ = std::make_unique<GLRenderer>();
    if (!renderer_->initGL()) {
        log("OffscreenPlatform: the renderer cannot start in the offscreen context");
        return false;
    }
    director->setContentScaleFactor(scale);
    view_ = std::make_unique<GLView>(
        Size(static_cast<float>(surface_->getWidth()), static_cast<float>(surface_->getHeight())));
    director->setOpenGLView(view_.get());
    renderer_->attachToDirector();
    frameSeconds_ = options.fixedFrameSeconds > 0 ? options.fixedFrameSeconds
                                                  : static_cast<float>(director->getAnimationInterval());
    return true;
}

void OffscreenPlatform::step() {
    if (!surface_) return;
    Director::getInstance()->drawScene(frameSeconds_);
    frameDone(++frames_);
}

unsigned OffscreenPlatform::run() {
    clearQuit();
    // frames_ keeps counting from one run to the next, so the limit is measured from here: with 30
    // frames behind it and maxFrames 10, the loop ends at 40 and returns 10.
    const unsigned start = frames_;
    while (surface_ && !quitRequested() && (options_.maxFrames == 0 || frames_ - start < options_.maxFrames)) step();
    return frames_ - start;
}

bool OffscreenPlatform::saveScreenshot(const std::string& path) {
    if (!surface_) return Platform::saveScreenshot(path);
    return surface_->readPixels().writePng(path);
}

bool OffscreenPlatform::restoreGL() {
    if (!surface_ || !renderer_) return true;
    return surface_->recreateContext() && renderer_->onNewContext();
}

}  // namespace engine
