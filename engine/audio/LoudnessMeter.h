#pragma once

#include <cstddef>
#include <vector>

#include "engine/audio/TruePeakEstimator.h"

namespace engine {

/// Loudness as ITU-R BS.1770-4 and EBU R 128 measure it: every channel K-weighted (a high shelf for
/// the head, a high-pass for the low end), mean squares summed over the channels (weight 1: left
/// and right; surround weights are not needed here), 400 ms blocks every 100 ms, gated at -70 LUFS
/// and then 10 LU under the mean. The true peak comes from four-times oversampling. Feed it samples
/// in any pieces; read the figures at any time.
class LoudnessMeter {
public:
    /// What a measure with nothing to measure reads (silence, or less than one block).
    static constexpr double kSilence = -200.0;

    /// `channels` interleaved channels (1 or 2) at `sampleRate` Hz.
    LoudnessMeter(int sampleRate, int channels);

    void addSamples(const float* interleaved, size_t frames);
    void addSamples(const std::vector<float>& interleaved) {
        addSamples(interleaved.data(), interleaved.size() / channels_);
    }

    /// Gated integrated loudness of everything so far, in LUFS (kSilence when every block is gated).
    double getIntegratedLoudness() const;
    /// K-weighted loudness of everything so far without gates or blocks: for sounds shorter than a
    /// block (a click, a beep), where the integrated loudness has nothing to measure.
    double getUngatedLoudness() const;
    /// The K-weighted loudness of each whole second so far (not gated; kSilence for a silent one).
    std::vector<double> getLoudnessPerSecond() const;
    /// The largest short-term loudness (3 s windows, every 100 ms) in LUFS.
    double getMaxShortTermLoudness() const;
    /// Largest true peak of any channel, in dBTP (kSilence for silence).
    double getTruePeak() const;
    /// Largest sample magnitude, in dBFS.
    double getSamplePeak() const;

    /// 20 log10 of a magnitude; kSilence for 0.
    static double toDecibels(double magnitude);

    /// The two K-weighting stages at `sampleRate`: b0, b1, b2, a1, a2 each (a0 is 1).
    struct Coefficients {
        double b0, b1, b2, a1, a2;
    };
    static Coefficients headShelf(int sampleRate);
    static Coefficients lowCut(int sampleRate);

private:
    struct Stage {
        Coefficients c{};
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double process(double x) {
            const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
    struct Channel {
        Stage shelf, cut;
        TruePeakEstimator peak;
    };

    /// Mean square of the K-weighted signal (summed over channels) over `steps` 100 ms steps ending
    /// before step `end`.
    double meanSquare(size_t end, size_t steps) const;
    static double loudnessOf(double meanSquare);

    int sampleRate_;
    size_t channels_;
    size_t stepFrames_;
    std::vector<Channel> filters_;
    /// Summed squares of each whole 100 ms step.
    std::vector<double> steps_;
    double stepSum_ = 0;
    size_t stepFill_ = 0;
    double totalSum_ = 0;
    size_t totalFrames_ = 0;
    float truePeak_ = 0;
    float samplePeak_ = 0;
};

}  // namespace engine
