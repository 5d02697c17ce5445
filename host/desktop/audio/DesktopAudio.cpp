#include "host/desktop/audio/DesktopAudio.h"

#include <algorithm>
#include <cstring>

#include "bridge/HostBridge.h"
#include "engine/base/Log.h"
#include "host/desktop/audio/DesktopSoundMethods.h"

namespace host {

using bridge::HostBridge;
namespace {

// A long stall (a race loading) is not made up for in full: at most this much mix is dropped at once.
constexpr double kMaxDroppedSeconds = 0.25;

}  // namespace

DesktopAudio::DesktopAudio()
    : effects_(std::make_unique<EffectPlayer>(false)), music_(std::make_unique<MusicPlayer>(false)) {}

DesktopAudio::~DesktopAudio() {
    uninstall();
    close();
}

bool DesktopAudio::open(Output output) {
    close();
    const bool opened = device_.openLoopback();
    if (!opened) engine::log("desktop audio: OpenAL opens no device; the game runs in silence");
    stage_ = OutputStage(device_.getSampleRate());
    effects_ = std::make_unique<EffectPlayer>(opened);
    music_ = std::make_unique<MusicPlayer>(opened);
    if (opened && output == Output::Speakers &&
        !speakers_.open(device_.getSampleRate(), [this](float* out, int frames) { mixForSpeakers(out, frames); })) {
        dropMix_ = true;
        engine::log("desktop audio: no sound device; the game's sound is mixed and not heard");
    }
    return opened;
}

void DesktopAudio::close() {
    // The speakers stop asking first; sources and buffers go before the context they live in.
    speakers_.close();
    effects_ = std::make_unique<EffectPlayer>(false);
    music_ = std::make_unique<MusicPlayer>(false);
    device_.close();
    dropMix_ = false;
    framesOwed_ = 0;
}

void DesktopAudio::advance(double seconds) {
    music_->update();
    effects_->reclaimEnded();
    if (!dropMix_ || !(seconds > 0)) return;
    framesOwed_ += std::min(seconds, kMaxDroppedSeconds) * device_.getSampleRate();
    const int frames = static_cast<int>(framesOwed_);
    if (frames <= 0) return;
    framesOwed_ -= frames;
    scratch_.resize(2 * static_cast<size_t>(frames));
    device_.render(scratch_.data(), frames);
}

void DesktopAudio::render(float* out, int frames) {
    renderMix(out, frames);
    if (isLoopback()) stage_.process(out, frames);
}

void DesktopAudio::renderMix(float* out, int frames) {
    if (frames <= 0) return;
    if (!isLoopback()) {
        std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
        return;
    }
    music_->update();
    device_.render(out, frames);
}

void DesktopAudio::mixForSpeakers(float* out, int frames) {
    // On SDL's audio thread: OpenAL's loopback mixing locks the device as its own mixer would, and
    // the stage is touched by nothing else while the speakers are open.
    device_.render(out, frames);
    stage_.process(out, frames);
}

void DesktopAudio::install() { install(HostBridge::getInstance().getNativeBackend()); }

void DesktopAudio::install(bridge::NativeHostBackend& backend) {
    uninstall();
    DesktopSoundMethods::registerMethods(backend, *this);
    installedIn_ = &backend;
}

void DesktopAudio::uninstall() {
    if (!installedIn_) return;
    DesktopSoundMethods::unregisterMethods(*installedIn_);
    installedIn_ = nullptr;
}

}  // namespace host
