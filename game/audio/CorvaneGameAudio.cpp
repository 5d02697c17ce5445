/*
 * Sits between the game and the sound engine: it loads the gains from the options file, scales
 * them, and passes playing, pausing and stopping on. Initialisation picks the first song and sends
 * both gains to the engine, and the scaled values are kept so that muting can be undone. All the
 * effect overloads end in the one that takes a C string and five arguments, where empty names are
 * refused. The engine is process-wide and shared, yet releasing or destroying this object ends it
 * for everyone.
 */
#include "game/audio/CorvaneGameAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "game/audio/SimpleAudioEngine.h"
#include "game/data/CorvaneGameUtility.h"

namespace {

// Fetched for each call instead of being stored, since a kept pointer would dangle once
// releaseAllSoundBuffers has ended the engine.
CorvaneAudioEngine::SimpleAudioEngine* soundEngine() { return CorvaneAudioEngine::SimpleAudioEngine::getInstance(); }

// A null String becomes a null name, which playEffect refuses with a log line, so the String
// overloads need no test of their own.
const char* textOf(const engine::String* text) { return text ? text->getCString() : nullptr; }

}  // namespace

CorvaneGameAudio* CorvaneGameAudio::create() { return engine::createAutoreleased<CorvaneGameAudio>(); }

// After an earlier release this leaves the engine alone, because isInitialized is already false.
CorvaneGameAudio::~CorvaneGameAudio() { releaseAllSoundBuffers(); }

bool CorvaneGameAudio::init() {
    // On failure no options are read and isInitialized stays false, so the destructor does not
    // touch the sound engine.
    if (!Node::init()) return false;
    songIndex = kFirstSong;
    initializeSoundEngineSettings();
    return true;
}

float CorvaneGameAudio::readOptionGain(const engine::Dictionary* options, const char* key, float missingValue) {
    if (!options || !options->objectForKey(key)) {
        engine::log("CorvaneGameAudio: \"%s\" has no %s; using %.2f", kOptionsFileName, key, missingValue);
        return missingValue;
    }
    const float gain = options->valueForKey(key)->floatValue();
    // A damaged file must not reach the players as a NaN or a gain far beyond full volume.
    if (!std::isfinite(gain)) {
        engine::log("CorvaneGameAudio: %s in \"%s\" is not a number; using %.2f", key, kOptionsFileName, missingValue);
        return missingValue;
    }
    // Text such as "1.7" gives 1 and "-0.2" gives 0. The finite test has to come first: clamp
    // would hand a NaN back unchanged, and infinity would turn into full volume.
    return std::clamp(gain, 0.0f, 1.0f);
}

void CorvaneGameAudio::initializeSoundEngineSettings() {
    // These values stay in force whenever no dictionary could be read, even if the defaults are
    // not written. Music then plays at 0.5 x 0.25 = 0.125; a later start that reads the written
    // file gets 0.25 x 0.25 = 0.0625.
    float effect = kFirstRunEffectGain;
    float music = kFirstRunMusicGain;
    if (engine::Dictionary* options = CorvaneGameUtility::createCCDictionaryWithContentsOfFile(kOptionsFileName)) {
        effect = readOptionGain(options, kOptionsSoundEffectGain, kDefaultEffectGain);
        music = readOptionGain(options, kOptionsMusicGain, kDefaultMusicGain);
    } else if (CorvaneGameUtility::moveUnreadableFileAside(kOptionsFileName, "CorvaneGameAudio")) {
        // The first start (or a file that could not be read, now kept aside): the file gets the
        // quieter defaults, but this run keeps the louder ones, so the player hears the game at once.
        engine::Dictionary* defaults = engine::Dictionary::create();
        // Stored as texts, which readOptionGain converts back to numbers on a later start.
        defaults->setObject(engine::String::create(kDefaultEffectGainText), kOptionsSoundEffectGain);
        defaults->setObject(engine::String::create(kDefaultMusicGainText), kOptionsMusicGain);
        defaults->setObject(engine::String::create(kDefaultTiltSensitivityText), kOptionsTiltSensitivity);
        defaults->setObject(engine::String::create(kDefaultTouchControlText), kTouchControlEnabled);
        if (!CorvaneGameUtility::saveDictionaryToFile(defaults, kOptionsFileName)) {
            engine::log("CorvaneGameAudio: could not write \"%s\"; the next start is a first start again",
                        kOptionsFileName);
        }
    }
    // Going through the setters fills the fields that unmuting needs as well as the engine's
    // volumes.
    setEffectGain(effect);
    setMusicGain(music);
    isInitialized = true;
}

// No mute state is kept, so a gain set after muting goes to the engine at once.
void CorvaneGameAudio::setEffectGain(float gain) {
    effectGain = gain;
    soundEngine()->setEffectsVolume(gain);
}

void CorvaneGameAudio::setMusicGain(float gain) {
    float volume = gain * kMusicGainScale;
    // The product is single precision and the threshold double: 0.08 x 0.25 lies just below 0.02.
    if (static_cast<double>(volume) < kMinimumMusicVolume) volume = 0;
    // Kept already quartered, so unmuting can send it as it is. For the same reason the result of
    // getMusicGain must not be passed back to setMusicGain: 1 would become 0.25, then 0.0625.
    musicGain = volume;
    soundEngine()->setBackgroundMusicVolume(volume);
}

float CorvaneGameAudio::getEffectGain() { return soundEngine()->getEffectsVolume(); }

float CorvaneGameAudio::getMusicGain() { return soundEngine()->getBackgroundMusicVolume(); }

// Talks to the engine directly, because the setters would overwrite the kept gains with 0 and
// leave nothing to restore. Muting twice is harmless.
void CorvaneGameAudio::setMuteAudio(bool mute) {
    soundEngine()->setEffectsVolume(mute ? 0.0f : effectGain);
    soundEngine()->setBackgroundMusicVolume(mute ? 0.0f : musicGain);
}

unsigned CorvaneGameAudio::playEffect(const char* file, int loop, float pitch, float pan, float gain) {
    if (!file || !*file) {
        engine::log("CorvaneGameAudio: an effect without a file name; nothing plays");
        return 0;
    }
    return soundEngine()->playEffect(file, loop != 0, pitch, pan, gain * kEffectGainScale);
}

unsigned CorvaneGameAudio::playEffect(const char* file) { return playEffect(file, 0, 1.0f, 0.0f, 1.0f); }

unsigned CorvaneGameAudio::playEffect(const char* file, int loop) { return playEffect(file, loop, 1.0f, 0.0f, 1.0f); }

unsigned CorvaneGameAudio::playEffect(const engine::String* file) { return playEffect(textOf(file)); }

unsigned CorvaneGameAudio::playEffect(const engine::String* file, int loop) { return playEffect(textOf(file), loop); }

unsigned CorvaneGameAudio::playEffect(const engine::String* file, int loop, float pitch, float pan, float gain) {
    return playEffect(textOf(file), loop, pitch, pan, gain);
}

// An effect started at gain 1 was sent to the engine as 0.5, so passing 1 here makes it louder
// than it began.
void CorvaneGameAudio::setEffectPitchAndGain(unsigned soundId, float pitch, float gain) {
    CorvaneAudioEngine::SimpleAudioEngine* engine = soundEngine();
    engine->setEffectPitch(soundId, pitch);
    engine->setEffectVolume(soundId, gain);
}

void CorvaneGameAudio::pauseEffect(int soundId) { soundEngine()->pauseEffect(static_cast<unsigned>(soundId)); }

void CorvaneGameAudio::stopAllSoundEffects() { soundEngine()->stopAllEffects(); }

void CorvaneGameAudio::playNextGameSong() {
    stopGameSong();
    // Unsigned on purpose: index 0 wraps round to the largest value and starts over at song 1 too.
    if (songIndex - 1 > kSongCount - 1) songIndex = 1;
    char file[32];
    std::snprintf(file, sizeof file, "race%u.mp3", songIndex);
    // Not looped, and nothing here starts the following song; the caller has to ask for it.
    soundEngine()->playBackgroundMusic(file, false);
    // After song 18 the index stands at 19 until the next call, where 19 - 1 = 18 exceeds 17 and
    // the rotation restarts at song 1.
    ++songIndex;
}

void CorvaneGameAudio::stopGameSong() { soundEngine()->stopBackgroundMusic(true); }

void CorvaneGameAudio::pauseGameSong() { soundEngine()->pauseBackgroundMusic(); }

void CorvaneGameAudio::resumeGameSong() { soundEngine()->resumeBackgroundMusic(); }

void CorvaneGameAudio::releaseAllSoundBuffers() {
    if (isInitialized) {
        // Both stops must come before end(): afterwards soundEngine() would create a new engine
        // just to stop it. The test also makes a second release do nothing.
        stopAllSoundEffects();
        stopGameSong();
        CorvaneAudioEngine::SimpleAudioEngine::end();
    }
    isInitialized = false;
}
