#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/base/Color.h"

namespace engine {

/// The vertex colour for a colour given as floats in [0, 1] (values outside are clamped). The
/// renderer multiplies it with the texture as it is, so it is premultiplied by its alpha unless the
/// blend function takes the alpha from the source itself (GL_SRC_ALPHA as source factor).
inline Color4B vertexColorFor(float r, float g, float b, float a, BlendFunc blend) {
    constexpr unsigned kGlSrcAlpha = 0x0302;
    a = std::clamp(a, 0.0f, 1.0f);
    const float scale = blend.src == kGlSrcAlpha ? 1.0f : a;
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {byte(r * scale), byte(g * scale), byte(b * scale), byte(a)};
}

/// The same for a node's displayed colour and opacity.
inline Color4B vertexColorFor(Color3B color, uint8_t opacity, BlendFunc blend) {
    return vertexColorFor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, opacity / 255.0f, blend);
}

}  // namespace engine
