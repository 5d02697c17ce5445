/*
 * Hands SDL's default playback device a fill function to pull stereo float blocks from, on SDL's
 * own thread. Opening again shuts down the previous device first. The fill function is stored
 * before the device exists and dropped only after it is closed, so the two threads do not touch it
 * at once.
 */
#include "host/desktop/audio/SpeakerOutput.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <utility>

namespace host {
namespace {

// About 23 ms at 44.1 kHz: short enough that a crash is heard with its picture.
constexpr Uint16 kFramesPerCallback = 1024;

}  // namespace

bool SpeakerOutput::open(int sampleRate, Fill fill) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystemStarted_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kFramesPerCallback;
    wanted.callback = [](void* self, Uint8* stream, int bytes) { callback(self, stream, bytes); };
    wanted.userdata = this;
    fill_ = std::move(fill);
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts from these floats to whatever the card wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        // The subsystem is running and the fill function is stored by now; close() undoes both
        // even without a device.
        close();
        return false;
    }
    // SDL opens a device paused; no callback comes until this call.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SpeakerOutput::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
    fill_ = nullptr;
}

void SpeakerOutput::callback(void* self, uint8_t* stream, int bytes) {
    auto* output = static_cast<SpeakerOutput*>(self);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    if (output->fill_ && frames > 0) {
        output->fill_(reinterpret_cast<float*>(stream), frames);
    } else {
        std::memset(stream, 0, static_cast<size_t>(bytes));
    }
}

}  // namespace host
