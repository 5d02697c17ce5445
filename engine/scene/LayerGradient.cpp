#include "engine/scene/LayerGradient.h"

#include <cmath>

namespace engine {

LayerGradient* LayerGradient::create() { return createAutoreleased<LayerGradient>(); }

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return createAutoreleased<LayerGradient>(start, end);
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& direction) {
    return createAutoreleased<LayerGradient>(start, end, direction);
}

bool LayerGradient::init() { return init(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255)); }

bool LayerGradient::init(const Color4B& start, const Color4B& end) { return init(start, end, Vec2(0, -1)); }

bool LayerGradient::init(const Color4B& start, const Color4B& end, const Vec2& direction) {
    // The node's colour tints the gradient, so it starts neutral.
    if (!LayerColor::init(Color4B(255, 255, 255, 255))) return false;
    startColor_ = Color3B(start.r, start.g, start.b);
    endColor_ = Color3B(end.r, end.g, end.b);
    startOpacity_ = start.a;
    endOpacity_ = end.a;
    setVector(direction);
    return true;
}

void LayerGradient::setVector(const Vec2& direction) {
    if (direction.length() > 0 && std::isfinite(direction.x) && std::isfinite(direction.y)) direction_ = direction;
}

void LayerGradient::cornerColors(Color4F corners[4]) const {
    const float length = direction_.length();
    const Vec2 unit = direction_ * (1.0f / length);
    // Corners in a square of half-side 1 around the centre; t is 0 at the start and 1 at the end.
    // Compressed: the extreme corners project to exactly +-1; otherwise the circle through the
    // corners (radius sqrt 2) spans the gradient.
    const float reach = compressed_ ? std::fabs(unit.x) + std::fabs(unit.y) : std::sqrt(2.0f);
    const Vec2 square[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    const Color3B tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    for (int i = 0; i < 4; ++i) {
        const float t = 0.5f + (square[i].x * unit.x + square[i].y * unit.y) / (2.0f * reach);
        auto mix = [t](float from, float to) { return (from + (to - from) * t) / 255.0f; };
        corners[i] = Color4F(
            mix(startColor_.r, endColor_.r) * tint.r / 255.0f, mix(startColor_.g, endColor_.g) * tint.g / 255.0f,
            mix(startColor_.b, endColor_.b) * tint.b / 255.0f, mix(startOpacity_, endOpacity_) * opacity);
    }
}

}  // namespace engine
