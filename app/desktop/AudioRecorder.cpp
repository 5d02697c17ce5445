/*
 * Renders the sound of a loopback audio device in slices as long as the game's frames and appends
 * them to a WAV file. A successful open comes first: it sets audio_, which recordFrame and finish
 * test and finish clears.
 */
#include "app/desktop/AudioRecorder.h"

#include <cstdio>

#include "host/desktop/audio/DesktopAudio.h"

bool AudioRecorder::open(const std::string& path, host::DesktopAudio& audio) {
    if (!audio.isLoopback()) {
        std::fprintf(stderr, "wintrovale: no loopback audio device to record %s from\n", path.c_str());
        return false;
    }
    if (!writer_.open(path, 2, audio.getSampleRate())) {
        std::fprintf(stderr, "wintrovale: cannot write the audio recording %s\n", path.c_str());
        return false;
    }
    audio_ = &audio;
    path_ = path;
    framesOwed_ = 0;
    return true;
}

void AudioRecorder::recordFrame(double seconds) {
    // Written as a negation so that a NaN is turned away too.
    if (!audio_ || !(seconds > 0)) return;
    framesOwed_ += seconds * audio_->getSampleRate();
    // Half a sample of slack keeps 1/60 s at 44100 Hz from alternating between 734 and 735.
    const int frames = static_cast<int>(framesOwed_ + 0.5);
    if (frames <= 0) return;
    // Rounding up leaves a negative balance: at 44100 Hz a frame of 1/85 s owes 518.82 samples,
    // 519 are rendered and -0.18 is carried over.
    framesOwed_ -= frames;
    mix_.resize(2 * static_cast<size_t>(frames));
    audio_->render(mix_.data(), frames);
    audio_->getEffects().reclaimEnded();
    writer_.append(mix_.data(), mix_.size());
}

bool AudioRecorder::finish() {
    if (!audio_) return false;
    audio_ = nullptr;
    if (!writer_.finish()) {
        std::fprintf(stderr, "wintrovale: the audio recording %s is incomplete\n", path_.c_str());
        return false;
    }
    return true;
}
