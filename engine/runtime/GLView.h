#pragma once

#include "engine/base/Geometry.h"

namespace engine {

/// The surface the game draws on: its size in pixels. The desktop window, the offscreen target and
/// the headless runner each set one on the director.
class GLView {
public:
    explicit GLView(Size frameSizeInPixels) : frameSize_(frameSizeInPixels) {}
    virtual ~GLView() = default;

    Size getFrameSize() const { return frameSize_; }
    void setFrameSize(Size pixels) { frameSize_ = pixels; }
    /// Presents the frame (a window swaps its buffers; headless and offscreen views do nothing).
    virtual void swapBuffers() {}

private:
    Size frameSize_;
};

}  // namespace engine
