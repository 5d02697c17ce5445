#pragma once

namespace CorvaneAudioEngine {

/// The game's small audio engine interface. It keeps no state of its own; the one implementation,
/// android::AndroidJavaEngine, hands every operation to the host's sound and music players. The
/// base versions do nothing and return false or 0.
class SimpleAudioEngine {
public:
    /// The process-wide engine, created on first use (and again after end()).
    static SimpleAudioEngine* getInstance();
    /// Deletes the engine, if there is one; the next getInstance makes a new one.
    static void end();

    SimpleAudioEngine() = default;
    virtual ~SimpleAudioEngine() = default;
    SimpleAudioEngine(const SimpleAudioEngine&) = delete;
    SimpleAudioEngine& operator=(const SimpleAudioEngine&) = delete;

    // --- music -----------------------------------------------------------------------------------
    virtual void preloadBackgroundMusic(const char* file);
    virtual void playBackgroundMusic(const char* file, bool loop);
    /// `releaseData` frees the song's decoded data where the player keeps any.
    virtual void stopBackgroundMusic(bool releaseData);
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    /// 0 to 1.
    virtual float getBackgroundMusicVolume();
    virtual void setBackgroundMusicVolume(float volume);

    // --- effects ---------------------------------------------------------------------------------
    /// 0 to 1: scales every effect.
    virtual float getEffectsVolume();
    virtual void setEffectsVolume(float volume);
    /// `pitch` 1 is the recorded speed; `pan` -1 (left) to 1 (right); `gain` 0 to 1. The effect's
    /// id, or 0 when nothing plays.
    virtual unsigned playEffect(const char* file, bool loop, float pitch, float pan, float gain);
    virtual void setEffectPitch(unsigned soundId, float pitch);
    virtual void setEffectVolume(unsigned soundId, float volume);
    /// A higher priority keeps the effect playing when the player runs out of voices.
    virtual void setEffectPriority(unsigned soundId, int priority);
    virtual void pauseEffect(unsigned soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(unsigned soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(unsigned soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* file);
    virtual void unloadEffect(const char* file);
};

}  // namespace CorvaneAudioEngine
