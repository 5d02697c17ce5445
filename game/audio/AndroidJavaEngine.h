#pragma once

#include <string>

#include "game/audio/SimpleAudioEngine.h"

namespace CorvaneAudioEngine {
namespace android {

/// The name as the host's players open it: the engine's full path of `file`, without a leading
/// "assets/" (the host reads those from its own asset pack). A name the resource folders do not
/// have is logged (once per name) and passed on as it is, so the host can say what it missed; an
/// unsafe or null name becomes "".
std::string getFullPathWithoutAssetsPrefix(const char* file);
/// Forgets which missing sounds were already logged (tests).
void resetMissingFileLog();

/// The engine over the host's audio/CorvaneSound (effects) and audio/CorvaneMusic (songs) static
/// methods, reached through the host-method lookup. A method the host lacks is skipped: getters
/// then give 0, false, or -1 for the two volumes.
class AndroidJavaEngine : public SimpleAudioEngine {
public:
    AndroidJavaEngine() = default;
    /// Tells the host's sound player that the engine is gone ("end").
    ~AndroidJavaEngine() override;

    void preloadBackgroundMusic(const char* file) override;
    void playBackgroundMusic(const char* file, bool loop) override;
    /// The host always lets go of the song; the flag is not passed on.
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    /// Always true: the host has a music player.
    bool willPlayBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override;
    float getBackgroundMusicVolume() override;
    void setBackgroundMusicVolume(float volume) override;

    float getEffectsVolume() override;
    void setEffectsVolume(float volume) override;
    unsigned playEffect(const char* file, bool loop, float pitch, float pan, float gain) override;
    void setEffectPitch(unsigned soundId, float pitch) override;
    void setEffectVolume(unsigned soundId, float volume) override;
    void setEffectPriority(unsigned soundId, int priority) override;
    void pauseEffect(unsigned soundId) override;
    void pauseAllEffects() override;
    void resumeEffect(unsigned soundId) override;
    void resumeAllEffects() override;
    void stopEffect(unsigned soundId) override;
    void stopAllEffects() override;
    void preloadEffect(const char* file) override;
    void unloadEffect(const char* file) override;

    /// What the two volume getters give when the host has no such method.
    static constexpr float kMissingVolume = -1.0f;
};

}  // namespace android
}  // namespace CorvaneAudioEngine
