#pragma once

#include <memory>
#include <vector>

#include "host/desktop/audio/AudioDevice.h"
#include "host/desktop/audio/EffectPlayer.h"
#include "host/desktop/audio/MusicPlayer.h"
#include "host/desktop/audio/OutputStage.h"
#include "host/desktop/audio/SpeakerOutput.h"

namespace bridge {
class NativeHostBackend;
}  // namespace bridge

namespace host {

/// The desktop game's sound: one OpenAL device with the effect player and the music player in it,
/// reached by the game through the audio/CorvaneSound and audio/CorvaneMusic host methods. OpenAL
/// mixes on its loopback device; the mix goes through the output stage (make-up gain and true-peak
/// limiter) and then to the speakers or into a recording, so both hear the same. Made, used and
/// destroyed on the main thread; one per process (OpenAL has one current context).
class DesktopAudio {
public:
    enum class Output {
        /// The system's default output, asking for the mix on its own thread; where there is none (a
        /// server, CI), the mix is made and dropped as time passes, so the game runs the same without
        /// being heard.
        Speakers,
        /// The loopback device only, mixed when `render` asks: recordings and tests, the same
        /// samples on every machine.
        Loopback,
    };

    /// Nothing open: the players keep their volumes, plays give 0 and nothing sounds.
    DesktopAudio();
    /// Uninstalls the host methods and closes the device.
    ~DesktopAudio();
    DesktopAudio(const DesktopAudio&) = delete;
    DesktopAudio& operator=(const DesktopAudio&) = delete;

    /// Opens the device (closing one that is open: effects, song and volumes start anew). False,
    /// with a log line, when not even the loopback device opens; the game then runs in silence.
    bool open(Output output);
    void close();
    bool isOpen() const { return device_.isOpen(); }
    /// The mix is made only by `render` (or dropped by `advance`), not heard.
    bool isLoopback() const { return device_.isLoopback() && !speakers_.isOpen(); }
    int getSampleRate() const { return device_.getSampleRate(); }

    EffectPlayer& getEffects() { return *effects_; }
    MusicPlayer& getMusic() { return *music_; }

    /// Lets `seconds` of game time pass: the song's queue is topped up and ended effects give back
    /// their sources; on a loopback device opened in place of speakers, the mix of that time is made
    /// and dropped. Called once a frame.
    void advance(double seconds);
    /// Loopback only: tops up the song, then mixes the next `frames` stereo frames into `out`
    /// (interleaved left, right) through the output stage: what the speakers would play, its true
    /// peak under the stage's ceiling. Silence while the speakers take the mix.
    void render(float* out, int frames);
    /// The same mix as it leaves OpenAL, before the output stage: the players' own levels.
    void renderMix(float* out, int frames);

    /// Registers the sound and music host methods in the bridge's native backend (or `backend`).
    void install();
    void install(bridge::NativeHostBackend& backend);
    void uninstall();

private:
    void mixForSpeakers(float* out, int frames);

    AudioDevice device_;
    SpeakerOutput speakers_;
    OutputStage stage_{AudioDevice::kDefaultSampleRate};
    std::unique_ptr<EffectPlayer> effects_;
    std::unique_ptr<MusicPlayer> music_;
    bool dropMix_ = false;
    double framesOwed_ = 0;
    std::vector<float> scratch_;
    bridge::NativeHostBackend* installedIn_ = nullptr;
};

}  // namespace host
