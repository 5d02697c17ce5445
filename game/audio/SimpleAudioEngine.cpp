/*
 * Holds the single engine of the process and the do-nothing base versions of its operations. The
 * first request creates the Android engine, and callers then reach its overrides through the base
 * class pointer until the engine is ended.
 */
#include "game/audio/SimpleAudioEngine.h"

#include "game/audio/AndroidJavaEngine.h"

namespace CorvaneAudioEngine {
namespace {

SimpleAudioEngine* gInstance = nullptr;

}  // namespace

// The pointer is valid only until end(), so callers should ask again instead of keeping it.
SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    if (!gInstance) gInstance = new android::AndroidJavaEngine();
    return gInstance;
}

void SimpleAudioEngine::end() {
    // Cleared before the delete, so that anything the teardown reaches sees no half-gone engine.
    SimpleAudioEngine* engine = gInstance;
    gInstance = nullptr;
    // The virtual destructor runs the Android engine's own, which tells the host. With no engine
    // this deletes null, which does nothing, so end() may be called twice.
    delete engine;
}

// Having bodies, these let a subclass override only what it supports.
void SimpleAudioEngine::preloadBackgroundMusic(const char*) {}
void SimpleAudioEngine::playBackgroundMusic(const char*, bool) {}
void SimpleAudioEngine::stopBackgroundMusic(bool) {}
void SimpleAudioEngine::pauseBackgroundMusic() {}
void SimpleAudioEngine::resumeBackgroundMusic() {}
void SimpleAudioEngine::rewindBackgroundMusic() {}
bool SimpleAudioEngine::willPlayBackgroundMusic() { return false; }
bool SimpleAudioEngine::isBackgroundMusicPlaying() { return false; }
float SimpleAudioEngine::getBackgroundMusicVolume() { return 0; }
void SimpleAudioEngine::setBackgroundMusicVolume(float) {}
float SimpleAudioEngine::getEffectsVolume() { return 0; }
void SimpleAudioEngine::setEffectsVolume(float) {}
// 0 is the id that means nothing plays.
unsigned SimpleAudioEngine::playEffect(const char*, bool, float, float, float) { return 0; }
void SimpleAudioEngine::setEffectPitch(unsigned, float) {}
void SimpleAudioEngine::setEffectVolume(unsigned, float) {}
void SimpleAudioEngine::setEffectPriority(unsigned, int) {}
void SimpleAudioEngine::pauseEffect(unsigned) {}
void SimpleAudioEngine::pauseAllEffects() {}
void SimpleAudioEngine::resumeEffect(unsigned) {}
void SimpleAudioEngine::resumeAllEffects() {}
void SimpleAudioEngine::stopEffect(unsigned) {}
void SimpleAudioEngine::stopAllEffects() {}
void SimpleAudioEngine::preloadEffect(const char*) {}
void SimpleAudioEngine::unloadEffect(const char*) {}

}  // namespace CorvaneAudioEngine
