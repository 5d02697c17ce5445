#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace engine {

/// What pitch classes a piece of music sounds over time: for each frame of about 0.19 s, the
/// spectrum's energy between 65 Hz and 2.1 kHz folded onto the twelve semitones of the octave (C
/// first). Two pieces with the same harmony at the same times have nearly the same chromagram,
/// whatever the instruments; a different key, progression or tempo moves it.
class Chromagram {
public:
    using Frame = std::array<float, 12>;
    static constexpr size_t kFrameSamples = 8192;

    /// Mono samples at `sampleRate`.
    Chromagram(const std::vector<float>& mono, int sampleRate);

    const std::vector<Frame>& getFrames() const { return frames_; }

    /// Cosine similarity of two chromagrams as whole sequences (frame by frame, over the length of
    /// the shorter): 1 for the same harmony at the same times, lower as they part. 0 when either is
    /// silent.
    static double similarity(const Chromagram& a, const Chromagram& b);
    /// Cosine similarity of the two pieces' chroma profiles (every frame's chroma, scaled to unit
    /// length, summed over the whole piece): how alike their keys and harmony are, not when.
    static double profileSimilarity(const Chromagram& a, const Chromagram& b);
    /// The sum of the unit-length chroma of every frame.
    Frame getProfile() const;

private:
    std::vector<Frame> frames_;
};

}  // namespace engine
