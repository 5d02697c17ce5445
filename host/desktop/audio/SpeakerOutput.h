#pragma once

#include <cstdint>
#include <functional>

namespace host {

/// The system's sound output, through SDL: stereo float frames at a given rate, asked for by SDL's
/// audio thread through the fill function whenever the card needs more. Opened and closed on the
/// main thread; `close` returns only once the fill function has run for the last time.
class SpeakerOutput {
public:
    /// Fills `frames` interleaved stereo frames; runs on SDL's audio thread.
    using Fill = std::function<void(float* out, int frames)>;

    SpeakerOutput() = default;
    ~SpeakerOutput() { close(); }
    SpeakerOutput(const SpeakerOutput&) = delete;
    SpeakerOutput& operator=(const SpeakerOutput&) = delete;

    /// Opens the default output at `sampleRate` (SDL converts to what the card takes) and starts
    /// asking `fill`. False, with nothing open, where there is no sound card.
    bool open(int sampleRate, Fill fill);
    void close();
    bool isOpen() const { return device_ != 0; }

private:
    static void callback(void* self, uint8_t* stream, int bytes);

    uint32_t device_ = 0;
    bool subsystemStarted_ = false;
    Fill fill_;
};

}  // namespace host
