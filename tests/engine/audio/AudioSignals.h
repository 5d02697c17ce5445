#pragma once

#include <cmath>
#include <vector>

// Test signals for the loudness meter and the limiter: interleaved stereo at 48 kHz unless named.
namespace audio_signals {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

inline double fromDecibels(double db) { return std::pow(10.0, db / 20.0); }

/// `seconds` of a sine in both channels, `amplitude` of full scale, starting at `phase` radians.
inline std::vector<float> sine(double frequency, double seconds, double amplitude, double phase = 0, int rate = kRate) {
    const size_t frames = static_cast<size_t>(std::lround(seconds * rate));
    std::vector<float> out(2 * frames);
    for (size_t i = 0; i < frames; ++i) {
        const float value = static_cast<float>(amplitude * std::sin(2 * kPi * frequency * i / rate + phase));
        out[2 * i] = value;
        out[2 * i + 1] = value;
    }
    return out;
}

inline void append(std::vector<float>& to, const std::vector<float>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

}  // namespace audio_signals
