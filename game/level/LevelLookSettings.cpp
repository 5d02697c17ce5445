/*
 * Finds a look setting's member from its script key or its index. Floats, tints and terrain
 * colours each have a key table and a parallel table of member pointers; a key is searched for
 * linearly, and its position selects the member pointer applied to this object. Lookups by key
 * return null for an unknown key, while lookups by index return a reference and expect a valid
 * index. The level builder registers its settings commands from the same key tables, so the two
 * sides share one vocabulary.
 */
#include "game/level/LevelLookSettings.h"

#include <cassert>

namespace {

// Member tables in the same order as the key tables, so lookups by key and by index agree.
using FloatMember = float LevelLookSettings::*;
using TintMember = engine::Color3B LevelLookSettings::*;
using ColorMember = engine::Color4B LevelLookSettings::*;

// Runs front, middle, back for speed, then y, then y scale, so index 3 is parallax_front_y here
// and in the keys. A swapped pair would still compile and write the wrong setting.
constexpr FloatMember kFloatMembers[LevelLookSettings::kFloatSettingCount] = {
    &LevelLookSettings::parallaxFrontSpeed,     &LevelLookSettings::parallaxMiddleSpeed,
    &LevelLookSettings::parallaxBackSpeed,      &LevelLookSettings::parallax_front_y,
    &LevelLookSettings::parallax_middle_y,      &LevelLookSettings::parallax_back_y,
    &LevelLookSettings::parallax_front_scale_y, &LevelLookSettings::parallax_middle_scale_y,
    &LevelLookSettings::parallax_back_scale_y,
};

// An entry short of the count compiles as a null member pointer, which must not be dereferenced;
// extend this table and its keys together.
constexpr TintMember kTintMembers[LevelLookSettings::kTintCount] = {
    &LevelLookSettings::vehicleTint,
    &LevelLookSettings::parallax_tint_front,
    &LevelLookSettings::parallax_tint_middle,
    &LevelLookSettings::parallax_tint_back,
};

// Top colours sit at even indices and their bottom partners at the following odd ones.
constexpr ColorMember kColorMembers[LevelLookSettings::kTerrainColorCount] = {
    &LevelLookSettings::terrainSkyTopColor,        &LevelLookSettings::terrainSkyBottomColor,
    &LevelLookSettings::terrainBackgroundTopColor, &LevelLookSettings::terrainBackgroundBottomColor,
    &LevelLookSettings::terrainRaceTrackTopColor,  &LevelLookSettings::terrainRaceTrackBottomColor,
    &LevelLookSettings::terrainFrontTopTrimColor,  &LevelLookSettings::terrainFrontBottomTrimColor,
    &LevelLookSettings::terrainFrontTopColor1,     &LevelLookSettings::terrainFrontBottomColor1,
    &LevelLookSettings::terrainFrontTopColor2,     &LevelLookSettings::terrainFrontBottomColor2,
    &LevelLookSettings::terrainFrontTopColor3,     &LevelLookSettings::terrainFrontBottomColor3,
};

// Taking the array by reference deduces N, so the search length follows the table's declared size.
template <size_t N>
int indexOfKey(const char* const (&keys)[N], const std::string& key) {
    for (size_t i = 0; i < N; ++i) {
        // Compares the text, not the pointers; case matters.
        if (key == keys[i]) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// These strings are the words level scripts use, so renaming one makes existing lines with the old
// word do nothing.
const char* const LevelLookSettings::kFloatSettingKeys[kFloatSettingCount] = {
    "parallaxFrontSpeed",     "parallaxMiddleSpeed",     "parallaxBackSpeed",
    "parallax_front_y",       "parallax_middle_y",       "parallax_back_y",
    "parallax_front_scale_y", "parallax_middle_scale_y", "parallax_back_scale_y",
};

const char* const LevelLookSettings::kTintKeys[kTintCount] = {
    "vehicleTint",
    "parallax_tint_front",
    "parallax_tint_middle",
    "parallax_tint_back",
};

// "terrainFrontTopColor2" is at index 10 here and in the member table.
const char* const LevelLookSettings::kTerrainColorKeys[kTerrainColorCount] = {
    "terrainSkyTopColor",           "terrainSkyBottomColor",       "terrainBackgroundTopColor",
    "terrainBackgroundBottomColor", "terrainRaceTrackTopColor",    "terrainRaceTrackBottomColor",
    "terrainFrontTopTrimColor",     "terrainFrontBottomTrimColor", "terrainFrontTopColor1",
    "terrainFrontBottomColor1",     "terrainFrontTopColor2",       "terrainFrontBottomColor2",
    "terrainFrontTopColor3",        "terrainFrontBottomColor3",
};

// The pointer refers into this object, so it is good only while the object lives.
float* LevelLookSettings::floatSettingForKey(const std::string& key) {
    const int index = indexOfKey(kFloatSettingKeys, key);
    return index < 0 ? nullptr : &(this->*kFloatMembers[index]);
}

engine::Color3B* LevelLookSettings::tintForKey(const std::string& key) {
    const int index = indexOfKey(kTintKeys, key);
    return index < 0 ? nullptr : &(this->*kTintMembers[index]);
}

engine::Color4B* LevelLookSettings::terrainColorForKey(const std::string& key) {
    const int index = indexOfKey(kTerrainColorKeys, key);
    return index < 0 ? nullptr : &(this->*kColorMembers[index]);
}

// The assert disappears in builds with NDEBUG, so the caller must keep the index in range itself.
float& LevelLookSettings::floatSettingAt(size_t index) {
    assert(index < kFloatSettingCount && "Use an index below kFloatSettingCount");
    return this->*kFloatMembers[index];
}

engine::Color3B& LevelLookSettings::tintAt(size_t index) {
    assert(index < kTintCount && "Use an index below kTintCount");
    return this->*kTintMembers[index];
}

engine::Color4B& LevelLookSettings::terrainColorAt(size_t index) {
    assert(index < kTerrainColorCount && "Use an index below kTerrainColorCount");
    return this->*kColorMembers[index];
}
