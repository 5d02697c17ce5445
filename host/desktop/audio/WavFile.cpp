/*
 * Converts between the bytes of a WAV file and 16-bit samples, building each number byte by byte
 * in little-endian order so that the host's own byte order does not matter. Decoding walks the
 * chunks from offset 12, skips those it does not know and needs the format chunk before the
 * samples. It writes to its output only once the checks have passed. Encoding puts the samples
 * behind a fixed header.
 */
#include "host/desktop/audio/WavFile.h"

namespace host {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxSampleRate = 192000;

// Each char goes through uint8_t because char may be signed, and a byte such as 0xFF would then
// fill the upper bits with ones. The caller makes sure that at + 1 is inside the string.
uint16_t readU16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

uint32_t readU32(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(readU16(bytes, at)) | (static_cast<uint32_t>(readU16(bytes, at + 2)) << 16);
}

void appendU16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void appendU32(std::string& out, uint32_t value) {
    appendU16(out, value & 0xFFFF);
    appendU16(out, value >> 16);
}

}  // namespace

bool WavFile::decode(const std::string& bytes, WavFile& out, std::string& error) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    int channels = 0;
    uint32_t sampleRate = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = readU32(bytes, at + 4);
        const size_t body = at + 8;
        // Cannot go below zero, since the loop condition has already found the 8 bytes of the
        // chunk header.
        const size_t available = bytes.size() - body;
        if (id == "fmt ") {
            if (size < 16 || available < 16) {
                error = "short format chunk";
                return false;
            }
            uint16_t format = readU16(bytes, body);
            channels = readU16(bytes, body + 2);
            sampleRate = readU32(bytes, body + 4);
            const uint16_t bits = readU16(bytes, body + 14);
            // The extensible chunk names the real format in the first two bytes of its GUID.
            if (format == kFormatExtensible && size >= 40 && available >= 40) format = readU16(bytes, body + 24);
            // An extensible chunk too short to hold the GUID still has 0xFFFE here and is refused.
            if (format != kFormatPcm || bits != 16) {
                error = "not 16-bit PCM (format " + std::to_string(format) + ", " + std::to_string(bits) + " bits)";
                return false;
            }
            if (channels < 1 || channels > 2) {
                error = std::to_string(channels) + " channels";
                return false;
            }
            if (sampleRate == 0 || sampleRate > kMaxSampleRate) {
                error = "sample rate " + std::to_string(sampleRate);
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = "samples before the format chunk";
                return false;
            }
            const size_t frameBytes = 2u * static_cast<size_t>(channels);
            size_t dataBytes = size < available ? size : available;
            // Keeps whole frames only: 10 bytes of stereo become 8, which is 4 samples in 2
            // frames. The channel check above keeps the divisor from being zero.
            dataBytes -= dataBytes % frameBytes;
            if (dataBytes == 0) {
                error = "no samples";
                return false;
            }
            out.channels_ = channels;
            out.sampleRate_ = static_cast<int>(sampleRate);
            out.samples_.resize(dataBytes / 2);
            for (size_t i = 0; i < out.samples_.size(); ++i) {
                out.samples_[i] = static_cast<int16_t>(readU16(bytes, body + 2 * i));
            }
            return true;
        }
        // Chunks are padded to an even length.
        const size_t next = body + static_cast<size_t>(size) + (size & 1u);
        // With a 32-bit size_t a huge chunk size can wrap around; the walk would then go backwards
        // and might never end.
        if (next <= at) break;
        at = next;
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

std::string WavFile::header(uint32_t dataBytes, int channels, int sampleRate) {
    std::string out = "RIFF";
    // The RIFF size leaves out the file's first 8 bytes, so the 44-byte header counts for 36.
    appendU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    appendU32(out, 16);
    appendU16(out, kFormatPcm);
    appendU16(out, static_cast<uint32_t>(channels));
    appendU32(out, static_cast<uint32_t>(sampleRate));
    // Bytes per second, followed by bytes per frame: 44100 Hz in stereo gives 176400 and 4.
    appendU32(out, static_cast<uint32_t>(sampleRate * channels * 2));
    appendU16(out, static_cast<uint32_t>(channels * 2));
    appendU16(out, 16);
    out += "data";
    appendU32(out, dataBytes);
    return out;
}

std::string WavFile::encode(const std::vector<int16_t>& samples, int channels, int sampleRate) {
    std::string out = header(static_cast<uint32_t>(samples.size() * 2), channels, sampleRate);
    out.reserve(out.size() + samples.size() * 2);
    for (int16_t sample : samples) appendU16(out, static_cast<uint16_t>(sample));
    return out;
}

}  // namespace host
