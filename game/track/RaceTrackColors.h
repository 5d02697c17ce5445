#pragma once

#include <cstddef>

#include "engine/base/Color.h"

class LevelLookSettings;

/// The 18 colours of a terrain's track mesh, in this order. The first 14 may be replaced by the
/// level script's terrain colours (same order as LevelLookSettings::kTerrainColorKeys); the start
/// and finish line colours are fixed.
struct RaceTrackColors {
    static constexpr size_t kCount = 18;
    /// Entries the level script can replace (0 to 13).
    static constexpr size_t kScriptColorCount = 14;

    engine::Color4B skyTop;            ///< not drawn
    engine::Color4B skyBottom;         ///< not drawn
    engine::Color4B backgroundTop;     ///< sign plane, upper vertex
    engine::Color4B backgroundBottom;  ///< sign plane, lower vertex
    engine::Color4B raceTrackTop;      ///< track top, front edge
    engine::Color4B raceTrackBottom;   ///< track top, back edge
    engine::Color4B frontTopTrim;
    engine::Color4B frontBottomTrim;
    engine::Color4B frontTop1;
    engine::Color4B frontBottom1;
    engine::Color4B frontTop2;
    engine::Color4B frontBottom2;
    engine::Color4B frontTop3;
    engine::Color4B frontBottom3;
    engine::Color4B startLineFront;
    engine::Color4B startLineBack;
    engine::Color4B finishLineFront;
    engine::Color4B finishLineBack;

    /// By position in the order above (`index` < kCount).
    engine::Color4B& at(size_t index);
    const engine::Color4B& at(size_t index) const { return const_cast<RaceTrackColors*>(this)->at(index); }

    /// The built-in colours of terrain 0, 1 or 2; any other number gets terrain 0's.
    static RaceTrackColors builtInForTerrain(unsigned terrain);
    /// The built-in colours of `terrain` with every script colour whose alpha is not 0 in place of
    /// its entry.
    static RaceTrackColors forTerrain(unsigned terrain, const LevelLookSettings& look);

    /// `levelColor` if its alpha is not 0, else `defaultColor`.
    static engine::Color4B getLevelColor(engine::Color4B defaultColor, engine::Color4B levelColor);
    /// (r, g, b) times `factor` clamped to [0, 1], each product truncated, alpha 255: the colour's
    /// own alpha plays no part in the mesh.
    static engine::Color4B shaded(engine::Color4B color, float factor);
    /// dy / dx clamped to [-0.06, 0.06] (a vertical step clamps too); 0 when both are 0.
    static float clampedSlope(float dx, float dy);
    /// Shade factor of a clamped slope: slope + 0.94, at most 1 (0.88 falling, 0.94 flat, 1 rising).
    static float shadeFactorForSlope(float clampedSlope);
};
static_assert(sizeof(RaceTrackColors) == RaceTrackColors::kCount * 4, "RaceTrackColors holds 18 colours of 4 bytes");
