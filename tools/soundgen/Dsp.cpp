/*
 * Provides the filters, envelope, oscillators and buffer operations that sounds are built from.
 * The oscillators and adsr keep no state: the caller advances the phase or time and asks for one
 * sample at a time. A Biquad does carry history from sample to sample, so each signal needs its
 * own. The buffer functions change their first argument in place.
 */
#include "Dsp.h"

#include <algorithm>

namespace soundgen {

// Dividing by a0 here lets process() leave that term out. The new filter starts with a silent
// history.
Biquad Biquad::fromCoefficients(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    f.b0_ = b0 / a0;
    f.b1_ = b1 / a0;
    f.b2_ = b2 / a0;
    f.a1_ = a1 / a0;
    f.a2_ = a2 / a0;
    return f;
}

Biquad Biquad::lowPass(double frequency, double q) {
    // The cap, 19845 Hz at this sample rate, keeps w below pi; beyond it alpha would turn negative
    // and the filter unstable.
    const double w = kTwoPi * std::min(frequency, 0.45 * kSampleRate) / kSampleRate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    return fromCoefficients((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::highPass(double frequency, double q) {
    const double w = kTwoPi * std::min(frequency, 0.45 * kSampleRate) / kSampleRate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    return fromCoefficients((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::bandPass(double frequency, double q) {
    const double w = kTwoPi * std::min(frequency, 0.45 * kSampleRate) / kSampleRate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    // The outer terms cancel at 0 Hz and at half the sample rate, so both are blocked.
    return fromCoefficients(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

float adsr(double t, double holdSeconds, double attack, double decay, double sustain, double release) {
    if (t < 0) return 0;
    auto held = [&](double time) -> double {
        // With a zero attack this test fails for every t from 0 up, so nothing is divided by zero;
        // a zero decay is skipped likewise.
        if (time < attack) return time / attack;
        if (time < attack + decay) return 1 - (1 - sustain) * (time - attack) / decay;
        return sustain;
    };
    if (t < holdSeconds) return static_cast<float>(held(t));
    // Release starts from the level actually reached, so a short note does not jump: held 0.05 s
    // with a 0.1 s attack, it falls from 0.5.
    const double level = held(holdSeconds);
    const double r = (t - holdSeconds) / release;
    return r >= 1 ? 0.0f : static_cast<float>(level * (1 - r));
}

namespace {

// The polyBLEP correction that rounds off a waveform's jump, removing most of its aliasing.
double polyBlep(double t, double dt) {
    // Only the samples within one step of the jump are changed: just after it the correction runs
    // from -1 to 0, just before it from 0 to 1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// floor also brings negative phases into [0, 1): -0.25 becomes 0.75.
double wrap(double phase) { return phase - std::floor(phase); }

}  // namespace

float sawtooth(double phase, double phaseStep) {
    const double t = wrap(phase);
    // At t = 0 the plain ramp gives -1 and the correction lifts it to 0, the middle of the jump.
    return static_cast<float>(2 * t - 1 - polyBlep(t, phaseStep));
}

float pulse(double phase, double phaseStep, double width) {
    const double t = wrap(phase);
    double value = t < width ? 1.0 : -1.0;
    value += polyBlep(t, phaseStep);
    // The falling edge lies at width, so the phase is shifted to put that edge at 0, and the sign
    // is reversed because the jump goes down.
    value -= polyBlep(wrap(t - width + 1), phaseStep);
    return static_cast<float>(value);
}

void mixInto(Buffer& target, const Buffer& source, long offset, float gain) {
    for (size_t i = 0; i < source.size(); ++i) {
        const long at = offset + static_cast<long>(i);
        // A negative offset cuts the head of the source: with -3, source[3] lands on target[0].
        if (at < 0) continue;
        if (at >= static_cast<long>(target.size())) break;
        target[static_cast<size_t>(at)] += source[i] * gain;
    }
}

void normalize(Buffer& samples, float peak) {
    float largest = 0;
    for (float s : samples) largest = std::max(largest, std::fabs(s));
    // Silence has no peak to scale and would divide by zero.
    if (largest <= 0) return;
    const float scale = peak / largest;
    for (float& s : samples) s *= scale;
}

void softClip(Buffer& samples, float drive) {
    // Dividing by tanh(drive) keeps an input of 1 at 1; drive must not be 0.
    const float norm = std::tanh(drive);
    for (float& s : samples) s = std::tanh(s * drive) / norm;
}

void filterCircular(Buffer& samples, Biquad filter) {
    // This pass discards its output and only builds up the filter's history. The filter is a copy,
    // so the caller's own stays unchanged.
    for (float s : samples) filter.process(s);
    for (float& s : samples) s = filter.process(s);
}

}  // namespace soundgen
