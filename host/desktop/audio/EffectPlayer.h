#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace host {

/// The desktop's sound-effect player, in the current OpenAL context: 16-bit PCM WAV effects kept as
/// buffers by the name the game gives, each play on a source of its own under an effect id. Ids
/// start at 1 and are never 0, which means "nothing plays"; an id whose effect has ended, been
/// stopped or never existed is ignored by every call. Made and used on one thread.
class EffectPlayer {
public:
    /// Effects that sound at once; past that, a new one takes the place of the lowest priority
    /// (the oldest of those), or does not play if every one playing has a higher priority.
    static constexpr int kMaxPlayingEffects = 32;
    /// The playback-rate range of the phone host's effect player; pitches outside it are clamped.
    static constexpr float kMinPitch = 0.5f;
    static constexpr float kMaxPitch = 2.0f;
    /// The priority of an effect until setPriority changes it.
    static constexpr int kDefaultPriority = 0;
    /// Larger effect files are refused, so bad input cannot exhaust memory.
    static constexpr size_t kMaxEffectFileBytes = 16u << 20;

    /// `audible` false (no OpenAL context): nothing plays, every play gives 0, the volume is kept.
    explicit EffectPlayer(bool audible);
    /// Deletes every source and buffer; the context must still be current.
    ~EffectPlayer();
    EffectPlayer(const EffectPlayer&) = delete;
    EffectPlayer& operator=(const EffectPlayer&) = delete;

    /// Plays the effect file `name` (loaded first if it is not yet): `pitch` in [0.5, 2] (1 is the
    /// file's own; NaN gives 1), `pan` from -1 (left) to 1 (right) (NaN gives 0), `gain` in [0, 1]
    /// (times the effects volume; NaN gives 0). Returns the effect id, or 0 when the file is
    /// missing or not 16-bit PCM WAV (one log line) or no source is free.
    int32_t play(const std::string& name, bool loop, float pitch, float pan, float gain);
    void setPitch(int32_t id, float pitch);
    /// The effect's own gain, in [0, 1]; what sounds is this times the effects volume.
    void setGain(int32_t id, float gain);
    void setPriority(int32_t id, int priority);
    void pause(int32_t id);
    /// Only an effect paused by pause or pauseAll sounds again.
    void resume(int32_t id);
    void stop(int32_t id);
    void pauseAll();
    void resumeAll();
    void stopAll();
    /// True while the effect sounds or is paused.
    bool isPlaying(int32_t id);

    /// The gain of every effect, in [0, 1] (NaN gives 0); 1 at the start.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    /// Loads the file now, so its first play does not wait for the disk.
    void preload(const std::string& name);
    /// Stops the effects that play the file and forgets it.
    void unload(const std::string& name);
    /// Back to the start: every effect stopped, every file forgotten, the effects volume 1.
    void reset();

    /// Hands back the sources of effects that have ended.
    void reclaimEnded();
    /// Files loaded (tests).
    size_t getLoadedCount() const { return buffers_.size(); }

private:
    struct Playing {
        unsigned source = 0;
        unsigned buffer = 0;
        float gain = 1;
        int priority = kDefaultPriority;
        bool paused = false;
        uint64_t order = 0;  // when it started, to find the oldest
    };

    unsigned loadBuffer(const std::string& name);
    unsigned takeSource(int priority);
    void release(std::map<int32_t, Playing>::iterator effect);
    Playing* find(int32_t id);
    void applyGain(const Playing& effect);
    int32_t nextId();

    bool audible_;
    float effectsVolume_ = 1;
    std::map<std::string, unsigned> buffers_;
    std::map<int32_t, Playing> playing_;
    std::vector<unsigned> freeSources_;
    std::vector<unsigned> allSources_;
    int32_t lastId_ = 0;
    uint64_t started_ = 0;
};

}  // namespace host
