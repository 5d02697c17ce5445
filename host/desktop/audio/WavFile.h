#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

/// The samples of a 16-bit PCM WAV file: what the desktop sound effects are made of.
class WavFile {
public:
    /// Reads RIFF/WAVE bytes with 16-bit PCM in one or two channels (plain or extensible format
    /// chunk). False, with the reason in `error`, for anything else or a file without samples. A
    /// data chunk longer than the file keeps the samples that are there.
    static bool decode(const std::string& bytes, WavFile& out, std::string& error);

    /// The bytes of a 16-bit PCM WAV file of interleaved `samples`.
    static std::string encode(const std::vector<int16_t>& samples, int channels, int sampleRate);
    /// The 44-byte header of a 16-bit PCM WAV file with `dataBytes` of samples after it.
    static std::string header(uint32_t dataBytes, int channels, int sampleRate);

    int getChannels() const { return channels_; }
    int getSampleRate() const { return sampleRate_; }
    /// Interleaved samples, channels_ per frame.
    const std::vector<int16_t>& getSamples() const { return samples_; }
    size_t getFrameCount() const { return channels_ ? samples_.size() / channels_ : 0; }

private:
    int channels_ = 0;
    int sampleRate_ = 0;
    std::vector<int16_t> samples_;
};

}  // namespace host
