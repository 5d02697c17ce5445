#pragma once

#include <array>
#include <cstddef>

namespace engine {

/// Estimates the peak of one channel's signal between its samples, as a digital-to-analogue
/// converter would draw it: each new sample is interpolated four times (a 48-tap windowed-sinc
/// filter in four phases) and the largest magnitude of those points and of the sample itself is
/// given back. The interpolated points lag the samples by six samples.
class TruePeakEstimator {
public:
    static constexpr int kOversampling = 4;
    static constexpr int kTapsPerPhase = 12;
    /// Samples by which the interpolated points trail the sample pushed last.
    static constexpr int kDelaySamples = kTapsPerPhase / 2;

    TruePeakEstimator();

    /// Takes the next sample; returns the largest magnitude among it and the points interpolated
    /// around the sample kDelaySamples earlier.
    float push(float sample);
    void reset();

private:
    std::array<float, kTapsPerPhase> history_{};
    size_t newest_ = 0;
};

}  // namespace engine
