#pragma once

#include <memory>

#include "engine/platform/Platform.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/runtime/GLView.h"

namespace engine {

/// Draws every frame into an offscreen picture with no display at all (screenshots, render tests,
/// benchmarks on a machine without one). Frames are as fast as they can be drawn and each advances
/// the game by a fixed time (the options' or the director's frame interval).
class OffscreenPlatform : public Platform {
public:
    ~OffscreenPlatform() override;

    bool open(const PlatformOptions& options) override;
    unsigned run() override;
    /// Runs one frame (what `run` repeats).
    void step();
    bool saveScreenshot(const std::string& path) override;
    GLRenderer* getRenderer() override { return renderer_.get(); }
    OffscreenSurface* getSurface() { return surface_.get(); }

protected:
    bool restoreGL() override;

private:
    PlatformOptions options_;
    std::unique_ptr<OffscreenSurface> surface_;
    std::unique_ptr<GLRenderer> renderer_;
    std::unique_ptr<GLView> view_;
    float frameSeconds_ = 1.0f / 60;
    unsigned frames_ = 0;
};

}  // namespace engine
