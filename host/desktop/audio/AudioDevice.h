#pragma once

#include <AL/alc.h>

namespace host {

/// The OpenAL device and context the desktop's sound effects and music play in: OpenAL Soft's
/// loopback device, which mixes only when asked (by the speakers' thread, a recording or a test).
/// The context is current while the device is open; one device at a time per process.
class AudioDevice {
public:
    static constexpr int kDefaultSampleRate = 44100;

    AudioDevice() = default;
    ~AudioDevice() { close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// A loopback device mixing stereo float samples at `sampleRate`, without HRTF or limiter, so
    /// the same calls always give the same samples. False, with a log line, if OpenAL lacks it.
    bool openLoopback(int sampleRate = kDefaultSampleRate);
    /// Closes the device; every source and buffer must have been deleted.
    void close();

    bool isOpen() const { return context_ != nullptr; }
    bool isLoopback() const { return loopback_; }
    int getSampleRate() const { return sampleRate_; }

    /// Loopback only: mixes the next `frames` stereo frames into `out` (interleaved left, right).
    void render(float* out, int frames);

private:
    bool makeContext(const ALCint* attributes);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool loopback_ = false;
    int sampleRate_ = 0;
    void (*renderSamples_)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;
};

}  // namespace host
