/*
 * Opens an OpenAL Soft loopback device with one current context and hands out its mix on request.
 * openLoopback looks up the extension's functions, opens the device, checks the format and only
 * then makes the context; render gives sound only after all of that has succeeded. A failure once
 * the device is open goes through close, which resets every field, so openLoopback can be tried
 * again.
 */
#include "host/desktop/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <cassert>
#include <cstring>

#include "engine/base/Log.h"

namespace host {

bool AudioDevice::openLoopback(int sampleRate) {
    close();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        engine::log("audio: OpenAL has no loopback device (ALC_SOFT_loopback)");
        return false;
    }
    // Looked up on a null device, since this function is what opens the first one.
    auto openLoopbackDevice =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopbackDevice || !isFormatSupported || !renderSamples) {
        engine::log("audio: OpenAL's loopback functions are missing");
        return false;
    }
    device_ = openLoopbackDevice(nullptr);
    if (!device_) {
        engine::log("audio: OpenAL's loopback device does not open");
        return false;
    }
    if (!isFormatSupported(device_, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        engine::log("audio: the loopback device cannot mix stereo floats at %d Hz", sampleRate);
        close();
        return false;
    }
    // HRTF and the limiter would make the mix depend on the machine's files and on its loudness.
    // clang-format off
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE, 0};
    // clang-format on
    if (!makeContext(attributes)) return false;
    // Set only once the context stands; on failure makeContext has already closed the device.
    loopback_ = true;
    sampleRate_ = sampleRate;
    renderSamples_ = renderSamples;
    return true;
}

bool AudioDevice::makeContext(const ALCint* attributes) {
    context_ = alcCreateContext(device_, attributes);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        // Logged before close, because the name is read from the device.
        engine::log("audio: no OpenAL context on %s", alcGetString(device_, ALC_DEVICE_SPECIFIER));
        close();
        return false;
    }
    // Effects are panned by position only; distance never changes their loudness.
    alDistanceModel(AL_NONE);
    return true;
}

void AudioDevice::close() {
    if (context_) {
        // A current context must be released before it is destroyed; if another one is current, it
        // is left alone.
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        context_ = nullptr;
    }
    // The device goes after its context: alcCloseDevice fails while contexts or buffers remain.
    if (device_) {
        alcCloseDevice(device_);
        device_ = nullptr;
    }
    loopback_ = false;
    sampleRate_ = 0;
    renderSamples_ = nullptr;
}

void AudioDevice::render(float* out, int frames) {
    assert(loopback_ && "AudioDevice::render needs a device opened with openLoopback");
    if (frames <= 0) return;
    if (!loopback_ || !renderSamples_) {
        // In builds without asserts the caller gets silence: 512 frames clear 512 * 2 * 4 = 4096
        // bytes.
        std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
        return;
    }
    renderSamples_(device_, out, frames);
}

}  // namespace host
