/*
 * Turns a run of samples into the magnitudes of its spectrum: the samples are windowed into a
 * complex buffer, which a radix-2 Fourier transform then works on in place. Nothing is kept
 * between calls.
 */
#include "engine/audio/Spectrum.h"

#include <cmath>
#include <complex>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

void transform(std::vector<std::complex<double>>& values) {
    const size_t n = values.size();
    // Puts the values in bit-reversed order, which the passes below rely on. Among 8 values, 1
    // trades places with 4 and 3 with 6; `i < j` swaps each pair once instead of twice.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(values[i], values[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> turn = std::polar(1.0, -2 * kPi / static_cast<double>(length));
        for (size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = values[start + k];
                const std::complex<double> odd = values[start + k + length / 2] * w;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                w *= turn;
            }
        }
    }
}

}  // namespace

std::vector<float> Spectrum::magnitudes(const float* samples, size_t count) {
    size_t n = 1;
    while (n * 2 <= count) n *= 2;
    if (count < 2) return {};
    std::vector<std::complex<double>> values(n);
    for (size_t i = 0; i < n; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(n));
        values[i] = samples[i] * window;
    }
    transform(values);
    // Real input gives a mirrored upper half, so n/2 + 1 bins are enough. They are not scaled by
    // n: a sine of amplitude 1 centred on a bin reads about n/4.
    std::vector<float> out(n / 2 + 1);
    for (size_t k = 0; k < out.size(); ++k) out[k] = static_cast<float>(std::abs(values[k]));
    return out;
}

}  // namespace engine
