#pragma once

#include <memory>

#include "engine/render/PixelBuffer.h"

namespace engine {

/// An OpenGL ES 2.0 context with no window and no display server: Mesa's surfaceless EGL platform,
/// drawing into a framebuffer object of colour and depth renderbuffers.
class OffscreenSurface {
public:
    /// A current context drawing into `width` x `height` pixels; null, with a log line, if EGL or
    /// the framebuffer is unavailable.
    static std::unique_ptr<OffscreenSurface> create(int width, int height);
    ~OffscreenSurface();
    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    /// Makes the context current and binds the framebuffer.
    bool makeCurrent();
    /// New framebuffer size in pixels; false (logged) if the framebuffer cannot have it.
    bool resize(int width, int height);
    /// Throws the context away and makes a new one, as a phone does in the background: every GL
    /// name of the old one is gone.
    bool recreateContext();
    PixelBuffer readPixels() const { return PixelBuffer::readFramebuffer(width_, height_); }

    OffscreenSurface() = default;

private:
    bool createContext();
    void destroyContext();
    bool createFramebuffer();
    void deleteFramebuffer();

    void* display_ = nullptr;
    void* config_ = nullptr;
    void* context_ = nullptr;
    unsigned framebuffer_ = 0;
    unsigned colorBuffer_ = 0;
    unsigned depthBuffer_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
