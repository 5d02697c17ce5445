#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

/// Writes a 16-bit PCM WAV file as the samples come, so a long recording never sits in memory; the
/// header's sizes are filled in by `finish`.
class WavWriter {
public:
    WavWriter() = default;
    /// Closes the file without finishing it (what is there keeps a header of zero length).
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Creates (or replaces) the file. False, with a log line, when it cannot be written.
    bool open(const std::string& path, int channels, int sampleRate);
    /// Appends interleaved samples in [-1, 1] (clipped outside), converted to 16 bits.
    void append(const float* samples, size_t count);
    /// Writes the sizes into the header and closes the file; false, with a log line, if any write
    /// failed. The file then holds exactly the samples appended.
    bool finish();

    bool isOpen() const { return file_ != nullptr; }
    /// Frames appended so far.
    uint64_t getFrameCount() const { return channels_ ? samplesWritten_ / static_cast<uint64_t>(channels_) : 0; }

    /// The 16-bit sample nearest to `value` (clipped to [-1, 1]; NaN gives 0).
    static int16_t toPcm16(float value);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    int channels_ = 0;
    int sampleRate_ = 0;
    uint64_t samplesWritten_ = 0;
    bool failed_ = false;
};

}  // namespace host
