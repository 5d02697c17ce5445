/*
 * Cuts mono audio into back-to-back frames, folds the spectral energy of each onto twelve pitch
 * classes, and compares two such results. The constructor does all the spectral work once; the
 * comparisons and the profile only read the stored frames. One comparison pairs frames by index
 * and so depends on timing, while the other first sums each piece over time and so does not.
 */
#include "engine/audio/Chromagram.h"

#include <cmath>

#include "engine/audio/Spectrum.h"

namespace engine {
namespace {

constexpr double kLowest = 65.0;     // C2
constexpr double kHighest = 2100.0;  // past C7 the partials say little about the harmony

}  // namespace

Chromagram::Chromagram(const std::vector<float>& mono, int sampleRate) {
    if (sampleRate <= 0) return;
    // Samples left over after the last full frame are dropped, so audio shorter than one frame
    // gives no frames and compares as 0.
    for (size_t start = 0; start + kFrameSamples <= mono.size(); start += kFrameSamples) {
        const std::vector<float> bins = Spectrum::magnitudes(mono.data() + start, kFrameSamples);
        Frame frame{};
        for (size_t k = 1; k < bins.size(); ++k) {
            // At 44100 Hz, bin 82 is 441.4 Hz, which rounds to note 69 and adds its energy to
            // class 9 (A).
            const double frequency = static_cast<double>(k) * sampleRate / kFrameSamples;
            if (frequency < kLowest || frequency > kHighest) continue;
            // Semitones above C (MIDI note 0 is C at 8.18 Hz), rounded to the nearest.
            const long note = std::lround(69 + 12 * std::log2(frequency / 440.0));
            frame[static_cast<size_t>(((note % 12) + 12) % 12)] += bins[k] * bins[k];
        }
        frames_.push_back(frame);
    }
}

double Chromagram::similarity(const Chromagram& a, const Chromagram& b) {
    const size_t frames = std::min(a.frames_.size(), b.frames_.size());
    double dot = 0, normA = 0, normB = 0;
    for (size_t f = 0; f < frames; ++f) {
        // Each frame counts alike, loud or soft: it is the harmony that is compared, not the level.
        double sizeA = 0, sizeB = 0;
        for (size_t c = 0; c < 12; ++c) {
            sizeA += a.frames_[f][c] * a.frames_[f][c];
            sizeB += b.frames_[f][c] * b.frames_[f][c];
        }
        // A frame silent in either piece is left out of both norms, so music against silence
        // neither raises nor lowers the result.
        if (sizeA <= 0 || sizeB <= 0) continue;
        sizeA = std::sqrt(sizeA);
        sizeB = std::sqrt(sizeB);
        for (size_t c = 0; c < 12; ++c) {
            const double x = a.frames_[f][c] / sizeA, y = b.frames_[f][c] / sizeB;
            dot += x * y;
            normA += x * x;
            normB += y * y;
        }
    }
    // Each frame counted adds 1 to both norms, so this is the mean of the frames' cosines: 1 and
    // 0.5 give 1.5 / 2 = 0.75.
    return normA > 0 && normB > 0 ? dot / std::sqrt(normA * normB) : 0.0;
}

Chromagram::Frame Chromagram::getProfile() const {
    Frame profile{};
    for (const Frame& frame : frames_) {
        double size = 0;
        for (float value : frame) size += static_cast<double>(value) * value;
        if (size <= 0) continue;
        size = std::sqrt(size);
        // The sum stays unscaled and grows with the number of sounding frames; profileSimilarity
        // divides that length out, so pieces of unequal length can be compared.
        for (size_t c = 0; c < 12; ++c) profile[c] += static_cast<float>(frame[c] / size);
    }
    return profile;
}

double Chromagram::profileSimilarity(const Chromagram& a, const Chromagram& b) {
    const Frame x = a.getProfile(), y = b.getProfile();
    double dot = 0, normX = 0, normY = 0;
    for (size_t c = 0; c < 12; ++c) {
        dot += static_cast<double>(x[c]) * y[c];
        normX += static_cast<double>(x[c]) * x[c];
        normY += static_cast<double>(y[c]) * y[c];
    }
    return normX > 0 && normY > 0 ? dot / std::sqrt(normX * normY) : 0.0;
}

}  // namespace engine
