/*
 * Finds the peak between samples by running a short history through four interpolation filters.
 * The filters are designed once and shared by every estimator in the process, while each estimator
 * owns only its ring of recent samples, so every channel needs its own.
 */
#include "engine/audio/TruePeakEstimator.h"

#include <cmath>

namespace engine {
namespace {

constexpr int kTaps = TruePeakEstimator::kOversampling * TruePeakEstimator::kTapsPerPhase;
constexpr double kPi = 3.14159265358979323846;
// A Kaiser window of this shape keeps the filter's ripple near 0.01 dB up to 0.4 of the sample rate.
constexpr double kKaiserBeta = 6.0;

// The modified Bessel function of order zero, as a power series. Its terms shrink so fast for
// arguments up to kKaiserBeta that 29 of them are plenty.
double besselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 30; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

using Phases = std::array<std::array<float, TruePeakEstimator::kTapsPerPhase>, TruePeakEstimator::kOversampling>;

Phases designPhases() {
    double taps[kTaps];
    // With 48 taps the middle is 23.5, between two taps, so no phase gives an input sample back
    // unchanged. That is why push starts its peak from the sample itself.
    const double middle = (kTaps - 1) / 2.0;
    for (int n = 0; n < kTaps; ++n) {
        const double t = (n - middle) / TruePeakEstimator::kOversampling;
        const double sinc = t == 0 ? 1.0 : std::sin(kPi * t) / (kPi * t);
        const double r = (n - middle) / middle;
        taps[n] = sinc * besselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1 - r * r))) / besselI0(kKaiserBeta);
    }
    Phases phases{};
    for (int p = 0; p < TruePeakEstimator::kOversampling; ++p) {
        // Each phase passes a constant unchanged, so a DC level reads as itself.
        double sum = 0;
        for (int k = 0; k < TruePeakEstimator::kTapsPerPhase; ++k)
            sum += taps[p + TruePeakEstimator::kOversampling * k];
        for (int k = 0; k < TruePeakEstimator::kTapsPerPhase; ++k)
            phases[p][k] = static_cast<float>(taps[p + TruePeakEstimator::kOversampling * k] / sum);
    }
    return phases;
}

const Phases& phases() {
    static const Phases designed = designPhases();
    return designed;
}

}  // namespace

// Touching the table here has the filters designed at construction rather than during the first
// push.
TruePeakEstimator::TruePeakEstimator() { phases(); }

void TruePeakEstimator::reset() {
    history_.fill(0);
    newest_ = 0;
}

float TruePeakEstimator::push(float sample) {
    newest_ = (newest_ + 1) % kTapsPerPhase;
    history_[newest_] = sample;
    float peak = std::fabs(sample);
    for (const auto& phase : phases()) {
        float point = 0;
        size_t at = newest_;
        for (int k = 0; k < kTapsPerPhase; ++k) {
            // Walks from the newest sample back to the oldest. The index is unsigned, so the wrap
            // is tested before subtracting.
            point += phase[static_cast<size_t>(k)] * history_[at];
            at = at == 0 ? kTapsPerPhase - 1 : at - 1;
        }
        peak = std::max(peak, std::fabs(point));
    }
    return peak;
}

}  // namespace engine
