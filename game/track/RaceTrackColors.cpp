#include "game/track/RaceTrackColors.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "game/level/LevelLookSettings.h"

namespace {

using engine::Color4B;

constexpr Color4B W{255, 255, 255, 255};
constexpr Color4B I{214, 238, 252, 255};
constexpr Color4B B{128, 163, 202, 255};
constexpr Color4B kSkyBottom{235, 235, 235, 235};
constexpr Color4B kStartFront{0, 100, 0, 255};
constexpr Color4B kLineBack{200, 200, 200, 255};
constexpr Color4B kFinishFront{255, 150, 150, 255};

constexpr float kMaxSlope = 0.06f;
constexpr float kFlatShade = 0.94f;

// The colours by band, in the order of RaceTrackColors' fields.
// clang-format off
// Canterbury: ice blue and white.
constexpr RaceTrackColors kTerrain0{W, kSkyBottom, B, W, W, I, W, I, B, I, I, W, W, {100, 100, 100, 255},
                                    kStartFront, kLineBack, kFinishFront, kLineBack};
// Spirit Mountain: earth browns; the deepest band fades to black.
constexpr Color4B kDarkBrown{98, 55, 39, 255};
constexpr Color4B kBrown{137, 80, 40, 255};
constexpr RaceTrackColors kTerrain1{W, kSkyBottom, B, W, W, I, W, W, kDarkBrown, kBrown, kBrown, kDarkBrown,
                                    kDarkBrown, {0, 0, 0, 0}, kStartFront, kLineBack, kFinishFront, kLineBack};
// Buffalo River: grass greens.
constexpr Color4B kDarkGreen{59, 77, 34, 255};
constexpr Color4B kGreen{113, 155, 66, 255};
constexpr RaceTrackColors kTerrain2{W, kSkyBottom, B, W, W, I, W, W, kDarkGreen, kGreen, kGreen, kDarkGreen,
                                    kDarkGreen, {0, 0, 0, 0}, kStartFront, kLineBack, kFinishFront, kLineBack};
// clang-format on

}  // namespace

engine::Color4B& RaceTrackColors::at(size_t index) {
    assert(index < kCount && "RaceTrackColors has 18 entries: index from 0 to 17");
    return (&skyTop)[index];
}

RaceTrackColors RaceTrackColors::builtInForTerrain(unsigned terrain) {
    switch (terrain) {
        case 1: return kTerrain1;
        case 2: return kTerrain2;
        default: return kTerrain0;
    }
}

RaceTrackColors RaceTrackColors::forTerrain(unsigned terrain, const LevelLookSettings& look) {
    static_assert(kScriptColorCount == LevelLookSettings::kTerrainColorCount,
                  "every script terrain colour has an entry in the track colours");
    RaceTrackColors colors = builtInForTerrain(terrain);
    for (size_t i = 0; i < kScriptColorCount; ++i) colors.at(i) = getLevelColor(colors.at(i), look.terrainColorAt(i));
    return colors;
}

engine::Color4B RaceTrackColors::getLevelColor(engine::Color4B defaultColor, engine::Color4B levelColor) {
    return levelColor.a != 0 ? levelColor : defaultColor;
}

engine::Color4B RaceTrackColors::shaded(engine::Color4B color, float factor) {
    // NaN clamps to 0 as well: a broken factor darkens rather than producing undefined bytes.
    const float f = factor >= 0 ? std::min(factor, 1.0f) : 0.0f;
    auto channel = [f](uint8_t c) { return static_cast<uint8_t>(static_cast<float>(c) * f); };
    return {channel(color.r), channel(color.g), channel(color.b), 255};
}

float RaceTrackColors::clampedSlope(float dx, float dy) {
    const float slope = dy / dx;
    // A vertical column (the start wall) clamps like any steep one; only 0 / 0 has no direction.
    if (std::isnan(slope)) return 0;
    return std::clamp(slope, -kMaxSlope, kMaxSlope);
}

float RaceTrackColors::shadeFactorForSlope(float slope) { return std::min(slope + kFlatShade, 1.0f); }
