#pragma once

namespace engine {

/// A framebuffer object that draws into a colour texture (with a depth buffer of its own), so that a
/// picture drawn offscreen can be drawn again as an image. Its GL names belong to the context that
/// was current when it was made; `release` needs that context current, `forget` is for when it has
/// gone. The destructor makes no GL call.
class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// Makes the target `width` x `height` pixels, anew when it had another size (its picture is then
    /// lost); false, with a log line, if the size is unusable or the framebuffer is incomplete.
    bool resize(int width, int height);
    /// Deletes the GL names; the target is empty afterwards.
    void release();
    /// Drops the GL names without deleting them: their context is gone.
    void forget();

    unsigned getFramebuffer() const { return framebuffer_; }
    /// The colour texture: RGBA, texture coordinate (0, 0) at the picture's bottom-left corner.
    unsigned getTexture() const { return texture_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

private:
    unsigned framebuffer_ = 0;
    unsigned texture_ = 0;
    unsigned depthBuffer_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
