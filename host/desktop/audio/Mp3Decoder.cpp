#include "host/desktop/audio/Mp3Decoder.h"

#include <mpg123.h>

#include <utility>

namespace host {
namespace {

bool initialiseLibrary() {
    static const bool initialised = mpg123_init() == MPG123_OK;
    return initialised;
}

// A decoder that keeps answering "nothing yet" without an error is given up on after this many reads.
constexpr int kMaxEmptyReads = 64;

}  // namespace

bool Mp3Decoder::open(std::string bytes, std::string& error) {
    close();
    bytes_ = std::move(bytes);
    if (!start(error)) {
        close();
        return false;
    }
    return true;
}

bool Mp3Decoder::start(std::string& error) {
    closeHandle();
    if (!initialiseLibrary()) {
        error = "libmpg123 does not start";
        return false;
    }
    if (bytes_.empty()) {
        error = "empty file";
        return false;
    }
    int code = MPG123_OK;
    handle_ = mpg123_new(nullptr, &code);
    if (!handle_) {
        error = std::string("no decoder: ") + mpg123_plain_strerror(code);
        return false;
    }
    // Messages would go to standard error, which the game keeps to its own log lines.
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // Every sample rate the library knows, but always 16-bit samples in the file's own channels.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    // The whole song is fed at once, so "needs more input" later means the song is over.
    if (mpg123_open_feed(handle_) != MPG123_OK ||
        mpg123_feed(handle_, reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.size()) != MPG123_OK) {
        error = std::string("cannot read: ") + mpg123_strerror(handle_);
        closeHandle();
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        (channels != 1 && channels != 2) || encoding != MPG123_ENC_SIGNED_16) {
        error = "no MPEG audio";
        closeHandle();
        return false;
    }
    // The format is settled for the whole song: a stream that changes it later is cut there.
    mpg123_format_none(handle_);
    mpg123_format(handle_, rate, channels, MPG123_ENC_SIGNED_16);
    sampleRate_ = static_cast<int>(rate);
    channels_ = channels;
    atEnd_ = false;
    failed_ = false;
    error_.clear();
    return true;
}

void Mp3Decoder::closeHandle() {
    if (!handle_) return;
    mpg123_close(handle_);
    mpg123_delete(handle_);
    handle_ = nullptr;
}

void Mp3Decoder::close() {
    closeHandle();
    bytes_.clear();
    bytes_.shrink_to_fit();
    channels_ = 0;
    sampleRate_ = 0;
    atEnd_ = false;
    failed_ = false;
    error_.clear();
}

void Mp3Decoder::fail(const std::string& error) {
    failed_ = true;
    atEnd_ = true;
    error_ = error;
}

size_t Mp3Decoder::read(int16_t* out, size_t maxFrames) {
    if (!handle_ || atEnd_ || maxFrames == 0) return 0;
    const size_t frameBytes = 2u * static_cast<size_t>(channels_);
    const size_t wanted = maxFrames * frameBytes;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(out);
    size_t got = 0;
    int emptyReads = 0;
    while (got < wanted && !atEnd_) {
        size_t done = 0;
        const int code = mpg123_read(handle_, bytes + got, wanted - got, &done);
        // The last piece of a song comes together with the code that ends it: it counts like any other.
        got += done;
        if (code == MPG123_DONE || code == MPG123_NEED_MORE) {
            atEnd_ = true;
        } else if (code == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle_, &rate, &channels, &encoding);
            if (rate != sampleRate_ || channels != channels_ || encoding != MPG123_ENC_SIGNED_16) {
                fail("the song changes its sample format");
            }
        } else if (code != MPG123_OK) {
            fail(mpg123_strerror(handle_));
        } else if (done == 0 && ++emptyReads > kMaxEmptyReads) {
            fail("the decoder gives no samples");
        }
    }
    // A format change can leave half a frame behind; it is not handed out.
    return got / frameBytes;
}

bool Mp3Decoder::rewind() {
    if (!handle_) return false;
    // Starting the fed song over is simpler and surer than seeking in a fed stream.
    const int channels = channels_;
    const int rate = sampleRate_;
    std::string error;
    if (!start(error) || channels_ != channels || sampleRate_ != rate) {
        fail("cannot rewind: " + error);
        return false;
    }
    return true;
}

}  // namespace host
