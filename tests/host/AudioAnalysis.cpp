/*
 * Makes test tones and measures what comes back from audio code. A tone from sine can go through
 * encodeMp3 to become an MP3 in memory; for float samples, channel takes one side out of
 * interleaved stereo, and rms and dominantFrequency give its level and pitch. The functions share
 * no state and can be called in any order.
 */
#include "AudioAnalysis.h"

#include <lame/lame.h>

#include <cmath>

#include "engine/audio/Spectrum.h"

namespace audio_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// `which` is 0 for the first channel and 1 for the second: six samples with 1 give those at 1, 3
// and 5.
std::vector<float> channel(const std::vector<float>& stereo, int which) {
    std::vector<float> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + static_cast<size_t>(which)];
    return out;
}

double rms(const std::vector<float>& samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    // Summed in double so that small squares are not lost in a long buffer. A full sine of
    // amplitude 0.5 comes to about 0.354.
    for (float s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

double dominantFrequency(const std::vector<float>& samples, int sampleRate) {
    size_t n = 1;
    while (n * 2 <= samples.size()) n *= 2;
    // n is the largest power of two that fits, so 1000 samples are judged by their first 512.
    // Fewer than 4 leave no bins worth comparing.
    if (n < 4) return 0;
    const std::vector<float> spectrum = engine::Spectrum::magnitudes(samples.data(), n);
    size_t peak = 1;
    // Starts at 1 to leave out the constant part in bin 0.
    for (size_t k = 1; k < n / 2; ++k) {
        if (spectrum[k] > spectrum[peak]) peak = k;
    }
    // A parabola through the peak and its neighbours (in log magnitude) places it between bins.
    double offset = 0;
    if (peak > 1 && peak + 1 < n / 2) {
        // The small addend keeps the logarithm finite for a zero magnitude.
        const double left = std::log(spectrum[peak - 1] + 1e-12);
        const double centre = std::log(spectrum[peak] + 1e-12);
        const double right = std::log(spectrum[peak + 1] + 1e-12);
        const double curve = left - 2 * centre + right;
        // Logs of 1, 3 and 2 give a curve of -3 and an offset of 1/6, towards the larger
        // neighbour. Three equal values would divide by zero, so the offset stays 0.
        if (curve != 0) offset = 0.5 * (left - right) / curve;
    }
    return (static_cast<double>(peak) + offset) * sampleRate / static_cast<double>(n);
}

std::vector<int16_t> sine(double frequency, double seconds, int sampleRate, double amplitude, int channels) {
    const size_t frames = static_cast<size_t>(seconds * sampleRate);
    std::vector<int16_t> out(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        // Amplitude 1 is full 16-bit scale; anything larger would not fit in int16_t.
        const double value = amplitude * 32767 * std::sin(2 * kPi * frequency * static_cast<double>(i) / sampleRate);
        for (int c = 0; c < channels; ++c)
            out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<int16_t>(std::lround(value));
    }
    return out;
}

std::string encodeMp3(const std::vector<int16_t>& samples, int channels, int sampleRate) {
    lame_global_flags* lame = lame_init();
    if (!lame) return {};
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 2 ? JOINT_STEREO : MONO);
    lame_set_brate(lame, 128);
    lame_set_VBR(lame, vbr_off);
    lame_set_bWriteVbrTag(lame, 1);
    // Without an automatic ID3 tag the stream begins with the reserved frame, which is overwritten
    // at offset 0 below.
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return {};
    }
    const int frames = static_cast<int>(samples.size() / static_cast<size_t>(channels));
    // LAME's worst case for encoding is 1.25 bytes per frame plus 7200; the other 8192 leave room
    // for the flush.
    std::vector<unsigned char> out(static_cast<size_t>(frames) * 5 / 4 + 7200 + 8192);
    std::vector<int16_t> samplesCopy = samples;
    const int written = channels == 2 ? lame_encode_buffer_interleaved(lame, samplesCopy.data(), frames, out.data(),
                                                                       static_cast<int>(out.size()))
                                      : lame_encode_buffer(lame, samplesCopy.data(), samplesCopy.data(), frames,
                                                           out.data(), static_cast<int>(out.size()));
    if (written < 0) {
        lame_close(lame);
        return {};
    }
    const int flushed = lame_encode_flush(lame, out.data() + written, static_cast<int>(out.size()) - written);
    if (flushed < 0) {
        lame_close(lame);
        return {};
    }
    std::string bytes(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(written + flushed));
    // The tag frame, with the encoder delay and padding, goes over the first frame LAME left for it.
    unsigned char tag[4096];
    // Read after the flush, when the totals are final, and before lame_close frees the encoder.
    const size_t tagBytes = lame_get_lametag_frame(lame, tag, sizeof tag);
    if (tagBytes > 0 && tagBytes <= bytes.size())
        bytes.replace(0, tagBytes, reinterpret_cast<const char*>(tag), tagBytes);
    lame_close(lame);
    return bytes;
}

}  // namespace audio_test
