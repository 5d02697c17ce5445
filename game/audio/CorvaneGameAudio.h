#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Dictionary;
class String;
}  // namespace engine

/// The game's one audio facade: the player's effect and music gains, the song rotation
/// ("race1.mp3" ... "race18.mp3"), short effects, muting, pausing and releasing. Owned by the game
/// manager and reached through CorvaneGameManager::getGameAudioPtr(); a node only for its reference
/// counting. Everything goes to the sound engine CorvaneAudioEngine::SimpleAudioEngine.
class CorvaneGameAudio : public engine::Node {
public:
    static CorvaneGameAudio* create();
    CorvaneGameAudio() = default;
    /// Releases the sound buffers (releaseAllSoundBuffers).
    ~CorvaneGameAudio() override;
    /// The rotation starts at song 17; the gains are loaded.
    bool init() override;

    bool isInitiailzed() const { return isInitialized; }
    /// Applies the gains of the options file; with no file, writes the first-run file and plays
    /// this start at kFirstRunEffectGain and kFirstRunMusicGain.
    void initializeSoundEngineSettings();

    /// `gain` 0 to 1 scales every effect; kept for unmuting.
    void setEffectGain(float gain);
    /// `gain` 0 to 1 of the options; the songs play at a quarter of it, and not at all below
    /// kMinimumMusicVolume. The volume set is kept for unmuting.
    void setMusicGain(float gain);
    /// The sound engine's current effects volume (-1 when the host cannot tell).
    float getEffectGain();
    /// The sound engine's current music volume, already quartered (-1 when the host cannot tell).
    float getMusicGain();
    /// Mute: both engine volumes 0. Unmute: the last values of setEffectGain and setMusicGain.
    void setMuteAudio(bool mute);

    /// Plays `file` (a resource name) at `gain` x 0.5; a `loop` other than 0 repeats it endlessly.
    /// `pitch` 1 is the recorded speed, `pan` -1 to 1. The effect's id, or 0 when nothing plays.
    unsigned playEffect(const char* file, int loop, float pitch, float pan, float gain);
    /// Once, at pitch 1, centred, gain 1.
    unsigned playEffect(const char* file);
    unsigned playEffect(const char* file, int loop);
    unsigned playEffect(const engine::String* file);
    unsigned playEffect(const engine::String* file, int loop);
    unsigned playEffect(const engine::String* file, int loop, float pitch, float pan, float gain);
    /// `gain` goes to the engine as it is (not halved).
    void setEffectPitchAndGain(unsigned soundId, float pitch, float gain);
    void pauseEffect(int soundId);
    void stopAllSoundEffects();

    /// Stops the song and plays the next of the rotation once: 17, 18, 1, 2, ..., 18, 1, ...
    void playNextGameSong();
    /// Stops the song and lets go of its data.
    void stopGameSong();
    void pauseGameSong();
    void resumeGameSong();
    /// When initialised: stops the effects and the song and ends the sound engine. In any case the
    /// facade is no longer initialised, so the next getGameAudioPtr sets it up again.
    void releaseAllSoundBuffers();

    /// The number of the song playNextGameSong plays next.
    unsigned getSongIndex() const { return songIndex; }

    /// A gain option of `options` (0 to 1), by the engine string's float conversion: `missingValue`
    /// when `options` is null or the key is absent, NaN or infinite, with a log line; values outside
    /// 0 to 1 are clamped.
    static float readOptionGain(const engine::Dictionary* options, const char* key, float missingValue);

    static constexpr const char* kOptionsFileName = "optionsConfig.plist";
    static constexpr const char* kOptionsSoundEffectGain = "kOptionsSoundEffectGain";
    static constexpr const char* kOptionsMusicGain = "kOptionsMusicGain";
    static constexpr const char* kOptionsTiltSensitivity = "kOptionsTiltSensitivity";
    static constexpr const char* kTouchControlEnabled = "kTouchControlEnabled";
    /// The texts of the options file written on the first start.
    static constexpr const char* kDefaultEffectGainText = "0.2";
    static constexpr const char* kDefaultMusicGainText = "0.25";
    static constexpr const char* kDefaultTiltSensitivityText = "0.50";
    static constexpr const char* kDefaultTouchControlText = "1";
    /// The gains of the very first start (not those written to the file).
    static constexpr float kFirstRunEffectGain = 0.5f;
    static constexpr float kFirstRunMusicGain = 0.5f;
    /// An options file without a gain key gives the first-run file's value.
    static constexpr float kDefaultEffectGain = 0.2f;
    static constexpr float kDefaultMusicGain = 0.25f;
    /// Songs play at this share of the music option.
    static constexpr float kMusicGainScale = 0.25f;
    /// A music volume below this is silence.
    static constexpr double kMinimumMusicVolume = 0.02;
    /// Effects play at this share of the gain asked for.
    static constexpr float kEffectGainScale = 0.5f;
    static constexpr unsigned kFirstSong = 17;
    static constexpr unsigned kSongCount = 18;

private:
    unsigned songIndex = kFirstSong;
    float effectGain = 0;
    float musicGain = 0;
    bool isInitialized = false;
};
