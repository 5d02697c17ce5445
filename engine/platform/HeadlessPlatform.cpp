/*
 * Sets up the director with a view and a fixed-step driver, then steps it in a loop until a quit
 * request or the frame limit. open must come before run, which uses the driver made there.
 */
#include "engine/platform/HeadlessPlatform.h"

#include "engine/runtime/Director.h"

namespace engine {

bool HeadlessPlatform::open(const PlatformOptions& options) {
    options_ = options;
    Director* director = Director::getInstance();
    const float scale = options.contentScaleFactor > 0 ? options.contentScaleFactor : 1;
    director->setContentScaleFactor(scale);
    view_ = std::make_unique<GLView>(options.windowSizeInPoints * scale);
    director->setOpenGLView(view_.get());
    const float frame = options.fixedFrameSeconds > 0 ? options.fixedFrameSeconds
                                                      : static_cast<float>(director->getAnimationInterval());
    driver_ = std::make_unique<HeadlessDriver>(frame);
    return true;
}

unsigned HeadlessPlatform::run() {
    clearQuit();
    unsigned frames = 0;
    // A maxFrames of 0 means no limit, so only a quit request ends the loop.
    while (!quitRequested() && (options_.maxFrames == 0 || frames < options_.maxFrames)) {
        driver_->step();
        frameDone(++frames);
    }
    return frames;
}

}  // namespace engine
