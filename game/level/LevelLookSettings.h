#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Color.h"

/// The look of a level that its script may set: parallax speeds, heights and tints, the vehicle
/// tint and the terrain colours. The level container owns one (until the container exists, the
/// race code and the tools hold it themselves) and the level builder writes it; every value not
/// set by the script keeps the default given here.
class LevelLookSettings {
public:
    /// 0 or less makes the parallax use its built-in speeds (1, 4 and 12).
    float parallaxFrontSpeed = 0;
    float parallaxMiddleSpeed = 0;
    float parallaxBackSpeed = 0;
    float parallax_front_y = 0;
    float parallax_middle_y = 0;
    float parallax_back_y = 0;
    float parallax_front_scale_y = 1.0f;
    float parallax_middle_scale_y = 1.0f;
    float parallax_back_scale_y = 1.0f;

    engine::Color3B vehicleTint = engine::Color3B::white();

    // Terrain colours, in this storage order. Alpha 0 means "not set": the terrain's built-in
    // colour is used instead.
    engine::Color4B terrainSkyTopColor{0, 0, 0, 0};
    engine::Color4B terrainSkyBottomColor{0, 0, 0, 0};
    engine::Color4B terrainBackgroundTopColor{0, 0, 0, 0};
    engine::Color4B terrainBackgroundBottomColor{0, 0, 0, 0};
    engine::Color4B terrainRaceTrackTopColor{0, 0, 0, 0};
    engine::Color4B terrainRaceTrackBottomColor{0, 0, 0, 0};
    engine::Color4B terrainFrontTopTrimColor{0, 0, 0, 0};
    engine::Color4B terrainFrontBottomTrimColor{0, 0, 0, 0};
    engine::Color4B terrainFrontTopColor1{0, 0, 0, 0};
    engine::Color4B terrainFrontBottomColor1{0, 0, 0, 0};
    engine::Color4B terrainFrontTopColor2{0, 0, 0, 0};
    engine::Color4B terrainFrontBottomColor2{0, 0, 0, 0};
    engine::Color4B terrainFrontTopColor3{0, 0, 0, 0};
    engine::Color4B terrainFrontBottomColor3{0, 0, 0, 0};

    engine::Color3B parallax_tint_front = engine::Color3B::white();
    engine::Color3B parallax_tint_middle = engine::Color3B::white();
    engine::Color3B parallax_tint_back = engine::Color3B::white();

    static constexpr size_t kTerrainColorCount = 14;
    static constexpr size_t kFloatSettingCount = 9;
    static constexpr size_t kTintCount = 4;

    /// Script keys of the float settings, the tints (vehicleTint first) and the terrain colours,
    /// each in storage order.
    static const char* const kFloatSettingKeys[kFloatSettingCount];
    static const char* const kTintKeys[kTintCount];
    static const char* const kTerrainColorKeys[kTerrainColorCount];

    /// The setting named by a script key, or null for any other key.
    float* floatSettingForKey(const std::string& key);
    engine::Color3B* tintForKey(const std::string& key);
    engine::Color4B* terrainColorForKey(const std::string& key);

    /// By index in the key tables above (index < the table's count).
    float& floatSettingAt(size_t index);
    engine::Color3B& tintAt(size_t index);
    engine::Color4B& terrainColorAt(size_t index);
    const float& floatSettingAt(size_t index) const {
        return const_cast<LevelLookSettings*>(this)->floatSettingAt(index);
    }
    const engine::Color3B& tintAt(size_t index) const { return const_cast<LevelLookSettings*>(this)->tintAt(index); }
    const engine::Color4B& terrainColorAt(size_t index) const {
        return const_cast<LevelLookSettings*>(this)->terrainColorAt(index);
    }
};
