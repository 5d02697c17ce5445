#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {

/// A layer shaded linearly from a start colour and opacity to an end colour and opacity along a
/// direction vector that points from the start towards the end: the default (0, -1) puts the start
/// at the top. Positions are taken in the layer's normalised square. With compressed interpolation
/// (the default) the corners furthest back and forward along the vector get exactly the start and
/// end colours whatever the direction; without it the gradient spans the circle around that square,
/// so the corners reach the full ends only for a diagonal vector.
/// The node's own colour and opacity (white and 255 unless changed, e.g. by a fade) tint both ends.
class LayerGradient : public LayerColor {
public:
    /// Black to black, window-sized.
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& direction);
    bool init() override;
    bool init(const Color4B& start, const Color4B& end);
    bool init(const Color4B& start, const Color4B& end, const Vec2& direction);

    void setStartColor(const Color3B& color) { startColor_ = color; }
    const Color3B& getStartColor() const { return startColor_; }
    void setEndColor(const Color3B& color) { endColor_ = color; }
    const Color3B& getEndColor() const { return endColor_; }
    void setStartOpacity(uint8_t opacity) { startOpacity_ = opacity; }
    uint8_t getStartOpacity() const { return startOpacity_; }
    void setEndOpacity(uint8_t opacity) { endOpacity_ = opacity; }
    uint8_t getEndOpacity() const { return endOpacity_; }
    /// Any length; a zero vector keeps the previous direction.
    void setVector(const Vec2& direction);
    const Vec2& getVector() const { return direction_; }
    void setCompressedInterpolation(bool compressed) { compressed_ = compressed; }
    bool isCompressedInterpolation() const { return compressed_; }

protected:
    void cornerColors(Color4F corners[4]) const override;

private:
    Color3B startColor_ = Color3B::black();
    Color3B endColor_ = Color3B::black();
    uint8_t startOpacity_ = 255;
    uint8_t endOpacity_ = 255;
    Vec2 direction_{0, -1};
    bool compressed_ = true;
};

}  // namespace engine
