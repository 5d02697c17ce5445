#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct mpg123_handle_struct;

namespace host {

/// Decodes an MP3 song held in memory into 16-bit samples a piece at a time (libmpg123, gapless),
/// so only the compressed song sits in memory, never its samples. The bytes come from the engine's
/// file utilities, whichever way they read files.
class Mp3Decoder {
public:
    Mp3Decoder() = default;
    ~Mp3Decoder() { close(); }
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    /// Takes the song's bytes and reads up to its first frame. False, with the reason in `error`
    /// (and nothing open), for bytes with no MPEG audio in them.
    bool open(std::string bytes, std::string& error);
    void close();
    bool isOpen() const { return handle_ != nullptr; }

    /// Decodes up to `maxFrames` frames of interleaved samples into `out` (getChannels() per frame).
    /// Returns the frames decoded; fewer than asked only at the end of the song or on an error
    /// (then isFailed() is true and the reason is in getError()).
    size_t read(int16_t* out, size_t maxFrames);
    /// Back to the first sample. False (and failed) if the song cannot be started again.
    bool rewind();
    /// The last read reached the end of the song (or failed), or nothing is open.
    bool isAtEnd() const { return atEnd_ || !handle_; }
    bool isFailed() const { return failed_; }
    const std::string& getError() const { return error_; }

    int getChannels() const { return channels_; }
    int getSampleRate() const { return sampleRate_; }

private:
    bool start(std::string& error);
    void closeHandle();
    void fail(const std::string& error);

    std::string bytes_;
    mpg123_handle_struct* handle_ = nullptr;
    int channels_ = 0;
    int sampleRate_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
    std::string error_;
};

}  // namespace host
