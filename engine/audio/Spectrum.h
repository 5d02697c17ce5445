#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// Magnitude spectra of short pieces of a signal.
class Spectrum {
public:
    /// The magnitudes of bins 0 to n/2 of `count` samples from `samples` under a Hann window; `count`
    /// must be a power of two (others are cut to the power of two below).
    static std::vector<float> magnitudes(const float* samples, size_t count);
};

}  // namespace engine
