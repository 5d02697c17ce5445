/*
 * Converts float sample buffers to WAV or MP3 bytes in memory, decodes MP3 bytes back to floats,
 * and writes finished bytes to disk. Both encoders pass samples through toPcm, so clipping and
 * rounding match in either format. Only writeFile touches the file system. encodeMp3 reports
 * failure with an empty string, decodeMp3 and writeFile with false.
 */
#include "AudioFiles.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace soundgen {
namespace {

// Shifting the value, rather than copying its memory, puts the lowest byte first on any host:
// 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void putLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Clips before the cast, because a value outside int16_t would not survive it. Scaling by 32767
// lets +1.0 fit, and -1.0 becomes -32767.
int16_t toPcm(float sample) {
    const float clipped = std::max(-1.0f, std::min(1.0f, sample));
    return static_cast<int16_t>(std::lround(clipped * 32767.0f));
}

}  // namespace

std::string encodeWav(const Buffer& mono) {
    const uint32_t dataBytes = static_cast<uint32_t>(mono.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // This size leaves out its own field and the "RIFF" before it, 8 of the 44 header bytes: 100
    // samples make 200 data bytes and give 236 here.
    putLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLittleEndian(out, 16, 4);           // format chunk size
    putLittleEndian(out, 1, 2);            // PCM
    putLittleEndian(out, 1, 2);            // mono
    putLittleEndian(out, kSampleRate, 4);  // frames per second
    // Bytes per second: one 2-byte sample per frame.
    putLittleEndian(out, kSampleRate * 2, 4);
    putLittleEndian(out, 2, 2);  // bytes per frame
    putLittleEndian(out, 16, 2);
    out += "data";
    putLittleEndian(out, dataBytes, 4);
    for (float s : mono) putLittleEndian(out, static_cast<uint16_t>(toPcm(s)), 2);
    return out;
}

std::string encodeMp3(const Buffer& left, const Buffer& right, int kilobitsPerSecond) {
    lame_global_flags* lame = lame_init();
    if (!lame) return {};
    lame_set_in_samplerate(lame, kSampleRate);
    lame_set_out_samplerate(lame, kSampleRate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_brate(lame, kilobitsPerSecond);
    lame_set_VBR(lame, vbr_off);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1);  // the Info frame that carries the encoder delay and padding
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return {};
    }

    // The shorter channel sets the length; the longer one's extra samples are dropped.
    const size_t frames = std::min(left.size(), right.size());
    std::vector<short> l(frames), r(frames);
    for (size_t i = 0; i < frames; ++i) {
        l[i] = toPcm(left[i]);
        r[i] = toPcm(right[i]);
    }

    std::string out;
    std::vector<unsigned char> chunk;
    constexpr size_t kBlock = 8192;
    for (size_t start = 0; start < frames; start += kBlock) {
        const int count = static_cast<int>(std::min(kBlock, frames - start));
        // LAME's documented worst case for one call, 1.25 bytes per sample plus 7200: a full block
        // of 8192 needs 17440.
        chunk.resize(static_cast<size_t>(1.25 * count + 7200));
        const int written = lame_encode_buffer(lame, l.data() + start, r.data() + start, count, chunk.data(),
                                               static_cast<int>(chunk.size()));
        if (written < 0) {
            lame_close(lame);
            return {};
        }
        // Zero bytes is normal here, since LAME holds samples back until it has a whole frame.
        out.append(reinterpret_cast<const char*>(chunk.data()), static_cast<size_t>(written));
    }
    chunk.resize(7200);
    // Drains the samples LAME still holds; without it the end of the sound would be lost.
    const int flushed = lame_encode_flush(lame, chunk.data(), static_cast<int>(chunk.size()));
    if (flushed > 0) out.append(reinterpret_cast<const char*>(chunk.data()), static_cast<size_t>(flushed));

    // The Info frame is reserved at the start of the stream and filled in only now that the
    // encoder knows the totals.
    std::vector<unsigned char> tag(2880);
    const size_t tagBytes = lame_get_lametag_frame(lame, tag.data(), tag.size());
    // Overwrites the same number of bytes, so the audio frames behind the tag do not move.
    if (tagBytes > 0 && tagBytes <= out.size())
        out.replace(0, tagBytes, reinterpret_cast<const char*>(tag.data()), tagBytes);
    lame_close(lame);
    return out;
}

bool decodeMp3(const std::string& bytes, Buffer& left, Buffer& right) {
    left.clear();
    right.clear();
    // A static local, so the library is initialised on the first call and later calls reuse the
    // result.
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised) return false;
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) return false;
    mpg123_param(handle, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // Clears the accepted formats so that the one added next is the only output possible. The
    // int16_t cast and the left/right stepping below depend on it.
    mpg123_format_none(handle);
    mpg123_format(handle, kSampleRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    bool ok = mpg123_open_feed(handle) == MPG123_OK &&
              mpg123_feed(handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == MPG123_OK;
    std::vector<unsigned char> chunk(1 << 16);
    while (ok) {
        size_t done = 0;
        const int result = mpg123_read(handle, chunk.data(), chunk.size(), &done);
        // The last samples may come together with the end.
        const auto* samples = reinterpret_cast<const int16_t*>(chunk.data());
        // mpg123 counts bytes in done: 4608 bytes are 2304 samples, or 1152 per channel.
        for (size_t i = 0; i + 1 < done / 2; i += 2) {
            left.push_back(samples[i] / 32768.0f);
            right.push_back(samples[i + 1] / 32768.0f);
        }
        // All the input was fed at once, so a request for more means the end, not an error.
        if (result == MPG123_NEED_MORE || result == MPG123_DONE) break;
        // MPG123_NEW_FORMAT only announces the stream's format, so reading goes on.
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) ok = false;
    }
    mpg123_delete(handle);
    return ok && !left.empty();
}

bool writeFile(const std::string& path, const std::string& bytes) {
    // Sits beside the target, so the rename stays within one file system.
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose writes out buffered bytes and can fail even when fwrite succeeded. It is tested first
    // so that the file is closed after a short write too.
    if (std::fclose(file) != 0 || !ok) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace soundgen
