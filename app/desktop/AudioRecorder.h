#pragma once

#include <string>
#include <vector>

#include "host/desktop/audio/WavWriter.h"

namespace host {
class DesktopAudio;
}

/// Records the game's sound into a WAV file in step with its frames: each frame's time of the mix,
/// rendered by the loopback device, is appended as the frame ends (--audio-out).
class AudioRecorder {
public:
    /// The audio must be open on the loopback device and outlive the recorder. False, with a
    /// message on standard error, when the file cannot be written or the audio is not loopback.
    bool open(const std::string& path, host::DesktopAudio& audio);
    /// Appends the next `seconds` of the mix (whole samples; the remainder is carried to the next
    /// frame, so frames of 1/60 s at 44100 Hz give 735 samples each).
    void recordFrame(double seconds);
    /// Completes the file; false, with a message on standard error, if writing failed.
    bool finish();

private:
    host::DesktopAudio* audio_ = nullptr;
    host::WavWriter writer_;
    std::string path_;
    double framesOwed_ = 0;
    std::vector<float> mix_;
};
