#pragma once

#include <cmath>
#include <functional>
#include <vector>

namespace soundgen {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

/// Mono samples in [-1, 1] (more while mixing).
using Buffer = std::vector<float>;

/// Equal temperament: MIDI note 69 is A4 at 440 Hz.
inline double noteFrequency(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

inline int secondsToSamples(double seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }

/// A two-pole resonant filter (the usual "cookbook" biquad) in direct form I.
class Biquad {
public:
    static Biquad lowPass(double frequency, double q);
    static Biquad highPass(double frequency, double q);
    /// Constant 0 dB peak gain band-pass.
    static Biquad bandPass(double frequency, double q);

    float process(float x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return static_cast<float>(y);
    }
    void reset() { x1_ = x2_ = y1_ = y2_ = 0; }
    /// This filter's running state with `other`'s coefficients, for filters that move over time.
    Biquad withCoefficientsOf(const Biquad& other) const {
        Biquad f = other;
        f.x1_ = x1_;
        f.x2_ = x2_;
        f.y1_ = y1_;
        f.y2_ = y2_;
        return f;
    }

private:
    static Biquad fromCoefficients(double b0, double b1, double b2, double a0, double a1, double a2);

    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// Attack, then exponential decay with `decaySeconds` as the time to fall by 60 dB.
inline float percussiveEnvelope(double t, double attack, double decaySeconds) {
    if (t < 0) return 0;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-6.907755 * (t - attack) / decaySeconds));
}

/// Linear attack-decay-sustain-release, for a note held `holdSeconds`.
float adsr(double t, double holdSeconds, double attack, double decay, double sustain, double release);

/// A band-limited sawtooth sample at `phase` (in cycles) with `phaseStep` cycles per sample (polyBLEP).
float sawtooth(double phase, double phaseStep);
/// A band-limited pulse with duty `width` in (0, 1).
float pulse(double phase, double phaseStep, double width);

/// Adds `source` into `target` starting at sample `offset`, times `gain`; samples past the end are dropped.
void mixInto(Buffer& target, const Buffer& source, long offset, float gain);

/// Scales the buffer so its largest magnitude is `peak`.
void normalize(Buffer& samples, float peak);
/// Gentle saturation for the master bus.
void softClip(Buffer& samples, float drive);

/// Runs a filter over a loop twice and keeps the second pass, so the filter's state at the end of
/// the loop flows into its start and the loop has no click at the seam.
void filterCircular(Buffer& samples, Biquad filter);

}  // namespace soundgen
