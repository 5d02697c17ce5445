/*
 * Plain constexpr values for colours, with byte or float channels, and for a pair of GL blend
 * factors, compared member by member. A default colour is white, opaque where it has an alpha, and
 * a default BlendFunc equals premultipliedAlpha(). Bytes become floats only through the explicit
 * Color4F constructor.
 */
#pragma once

#include <cstdint>

namespace engine {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(Color3B o) const { return !(*this == o); }

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(Color4B o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(Color4B o) const { return !(*this == o); }
};

/// Colour with float channels in [0, 1].
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Dividing by 255 hits both ends of the range exactly: 0 gives 0, 255 gives 1, and 51 gives
    // about 0.2.
    constexpr explicit Color4F(Color4B c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    constexpr bool operator==(Color4F o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

/// A GL blend function: source and destination factors as GLenum values.
struct BlendFunc {
    unsigned src = 1;       // GL_ONE
    unsigned dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA

    static constexpr BlendFunc premultipliedAlpha() { return {1, 0x0303}; }
    // Straight colour is scaled by its alpha here: white at alpha 0.5 over black gives 1 * 0.5 + 0
    // * 0.5 = 0.5.
    static constexpr BlendFunc straightAlpha() { return {0x0302, 0x0303}; }  // GL_SRC_ALPHA, 1 - SRC_ALPHA
    // The destination is kept whole, so drawing can only brighten it.
    static constexpr BlendFunc additive() { return {0x0302, 1}; }
    static constexpr BlendFunc replace() { return {1, 0}; }  // GL_ONE, GL_ZERO: no blending at all
    constexpr bool operator==(BlendFunc o) const { return src == o.src && dst == o.dst; }
};

}  // namespace engine
