#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "host/desktop/audio/Mp3Decoder.h"

namespace host {

/// The desktop's music player: one MP3 song at a time, decoded a piece at a time into a queue of
/// OpenAL buffers on a source of its own. `update` tops the queue up and must run often (every
/// frame: the queue holds about 0.75 s). Made and used on one thread, in the current context.
class MusicPlayer {
public:
    static constexpr size_t kQueuedBuffers = 4;
    static constexpr size_t kFramesPerBuffer = 8192;
    /// Larger song files are refused, so bad input cannot exhaust memory.
    static constexpr size_t kMaxSongFileBytes = 64u << 20;

    /// `audible` false (no OpenAL context): nothing plays, the volume is kept.
    explicit MusicPlayer(bool audible);
    /// Stops the song; the context must still be current.
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    /// Reads the song file now, so a later play of the same name does not wait for the disk.
    void preload(const std::string& name);
    /// Stops the song that plays and starts `name` from its beginning, once or over and over. A
    /// missing file or one that is not MP3 gives one log line and silence.
    void play(const std::string& name, bool loop);
    /// Stops the song and lets go of it.
    void stop();
    void pause();
    /// Only a paused song plays on.
    void resume();
    /// The song from its beginning, playing (also when it was paused or had ended).
    void rewind();
    /// True while a song sounds: not when paused, stopped or at its end.
    bool isPlaying();

    /// The song's gain, in [0, 1] (NaN gives 0); 1 at the start.
    void setVolume(float volume);
    float getVolume() const { return volume_; }

    /// Refills the buffers the source has played, restarts it after an underrun, notices the end.
    void update();

private:
    enum class State { Stopped, Playing, Paused, Ended };

    bool fill(unsigned buffer);
    void unqueueAll();
    void startQueue();

    bool audible_;
    State state_ = State::Stopped;
    float volume_ = 1;
    bool loop_ = false;
    Mp3Decoder decoder_;
    std::string songName_;
    std::string preloadedName_;
    std::string preloadedBytes_;
    unsigned source_ = 0;
    std::array<unsigned, kQueuedBuffers> buffers_{};
    std::vector<short> samples_;
};

}  // namespace host
