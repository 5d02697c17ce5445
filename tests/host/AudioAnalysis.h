#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the audio tests measure in rendered sound, and the small sounds they play.
namespace audio_test {

/// One channel (0 left, 1 right) of interleaved stereo samples.
std::vector<float> channel(const std::vector<float>& stereo, int which);
/// Root mean square of the samples.
double rms(const std::vector<float>& samples);
/// The frequency (Hz) of the strongest component, from a Hann-windowed transform of the first
/// power-of-two samples, refined between bins.
double dominantFrequency(const std::vector<float>& samples, int sampleRate);

/// `seconds` of a sine at `frequency` Hz and `amplitude` (of full scale), 16-bit.
std::vector<int16_t> sine(double frequency, double seconds, int sampleRate, double amplitude, int channels = 1);
/// The bytes of an MP3 file of the interleaved samples (LAME, constant 128 kbit/s, with the tag
/// frame that makes decoding gapless); empty if LAME fails.
std::string encodeMp3(const std::vector<int16_t>& samples, int channels, int sampleRate);

}  // namespace audio_test
