#pragma once

#include <cmath>

namespace host {

/// `value` limited to [low, high]; `ifNaN` for NaN. What the players make of the game's pitches,
/// pans and gains, so no value OpenAL would refuse ever reaches it.
inline float clampAudioValue(float value, float low, float high, float ifNaN) {
    if (std::isnan(value)) return ifNaN;
    return value < low ? low : (value > high ? high : value);
}

}  // namespace host
