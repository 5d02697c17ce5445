/*
 * Streams float samples to disk as 16-bit WAV data, behind a header that claims zero bytes until
 * the end, when one of the same length with the real size overwrites it. The first failure sets a
 * flag that turns later appends into no-ops and makes the final result false. The order is open,
 * appends, finish, after which the object can be opened again.
 */
#include "host/desktop/audio/WavWriter.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/Log.h"
#include "host/desktop/audio/WavFile.h"

namespace host {
namespace {

// A RIFF file counts its bytes in 32 bits.
constexpr uint64_t kMaxDataBytes = std::numeric_limits<uint32_t>::max() - 64;

}  // namespace

WavWriter::~WavWriter() {
    if (file_) std::fclose(file_);
}

bool WavWriter::open(const std::string& path, int channels, int sampleRate) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        engine::log("audio recording: cannot write %s", path.c_str());
        return false;
    }
    path_ = path;
    channels_ = channels;
    sampleRate_ = sampleRate;
    samplesWritten_ = 0;
    failed_ = false;
    const std::string header = WavFile::header(0, channels, sampleRate);
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) failed_ = true;
    return true;
}

int16_t WavWriter::toPcm16(float value) {
    if (std::isnan(value)) return 0;
    const float clipped = value > 1.0f ? 1.0f : (value < -1.0f ? -1.0f : value);
    // The same scale on both sides keeps zero in the middle: -1 gives -32767, and -32768 does not
    // occur. 0.5 becomes 16383.5 and rounds to 16384.
    return static_cast<int16_t>(std::lround(clipped * 32767.0f));
}

void WavWriter::append(const float* samples, size_t count) {
    if (!file_ || failed_) return;
    if ((samplesWritten_ + count) * 2 > kMaxDataBytes) {
        engine::log("audio recording: %s is full (4 GB); the rest is not kept", path_.c_str());
        // Also keeps the log line from repeating with each further block.
        failed_ = true;
        return;
    }
    std::vector<uint8_t> bytes(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const uint16_t pcm = static_cast<uint16_t>(toPcm16(samples[i]));
        bytes[2 * i] = static_cast<uint8_t>(pcm & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(pcm >> 8);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    samplesWritten_ += count;
}

bool WavWriter::finish() {
    if (!file_) return false;
    const std::string header = WavFile::header(static_cast<uint32_t>(samplesWritten_ * 2), channels_, sampleRate_);
    bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 &&
              std::fwrite(header.data(), 1, header.size(), file_) == header.size();
    // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    if (!ok) engine::log("audio recording: writing %s failed", path_.c_str());
    return ok;
}

}  // namespace host
