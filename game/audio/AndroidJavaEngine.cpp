/*
 * Turns every operation of the sound engine into a static call on the host's effects or music
 * class, named by the entries of the host contract. File names are first resolved to the path the
 * host opens, and flags, numbers and ids are wrapped as host values in the order the method's
 * signature lists them. No playback state is kept here: volumes and the playing flag are asked of
 * the host each time. The one thing remembered is which missing sounds have been logged, a set
 * shared by all calls in the process.
 */
#include "game/audio/AndroidJavaEngine.h"

#include <cstdint>
#include <set>

#include "bridge/HostBridge.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/contract/HostContract.h"

namespace CorvaneAudioEngine {
namespace android {
namespace {

constexpr const char kAssetsPrefix[] = "assets/";
// sizeof counts the terminating zero as well: 8 bytes less 1 gives the 7 characters to compare and
// cut off.
constexpr size_t kAssetsPrefixLength = sizeof kAssetsPrefix - 1;
// A missing sound is reported once per name; past this many names, further names are reported each
// time instead of remembered, so the memory stays bounded and no missing sound goes unreported.
constexpr size_t kMaxReportedMissingFiles = 64;

namespace corvaneSound = contract::corvaneSound;
namespace corvaneMusic = contract::corvaneMusic;

bridge::HostBridge& bridge() { return bridge::HostBridge::getInstance(); }

void call(const bridge::HostMethod& method, const bridge::HostArgs& args = {}) { bridge().callVoid(method, args); }

// The host's effect ids are Java ints; the game keeps them unsigned. The bits go through unchanged
// both ways, so an id always comes back to the host as it was given.
bridge::HostValue effectId(unsigned soundId) { return bridge::HostValue::ofInt(static_cast<int32_t>(soundId)); }

bridge::HostValue hostPath(const char* file) {
    return bridge::HostValue::ofString(getFullPathWithoutAssetsPrefix(file));
}

// Goes through callStatic because its result can be empty, which keeps "no answer" apart from a
// real volume of 0. A typed call would have to give some number for both.
float volumeOrMissing(const bridge::HostMethod& getter) {
    const auto result = bridge().callStatic(getter);
    return result ? result->asFloat() : AndroidJavaEngine::kMissingVolume;
}

// Built on first use and returned by reference, so logging and resetMissingFileLog work on the
// same set.
std::set<std::string>& reportedMissingFiles() {
    static std::set<std::string> names;
    return names;
}

void logMissingFileOnce(const std::string& name) {
    std::set<std::string>& reported = reportedMissingFiles();
    // The lookup comes before the size test, so remembered names stay quiet even when the set is
    // full. With 64 names stored, a 65th is logged at every request while the first 64 are not
    // logged again.
    if (reported.count(name)) return;
    if (reported.size() < kMaxReportedMissingFiles) reported.insert(name);
    engine::log("CorvaneAudioEngine: no sound file \"%s\" in the resource folders; it stays silent", name.c_str());
}

}  // namespace

void resetMissingFileLog() { reportedMissingFiles().clear(); }

std::string getFullPathWithoutAssetsPrefix(const char* file) {
    // Must come first: building a std::string from a null pointer is undefined. An empty name ends
    // here too, without a lookup or a log line.
    if (!file || !*file) return std::string();
    const std::string name = file;
    std::string path = engine::FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        // fullPathForFilename has logged an unsafe name already; such a name never reaches the host.
        if (!engine::FileUtils::isAbsolutePath(name) && !engine::FileUtils::isSafeRelativeName(name)) {
            return std::string();
        }
        // Reached only by an absolute path or a well-formed relative name that the lookup did not
        // find.
        logMissingFileOnce(name);
        path = name;
    }
    // Applies to found paths and to the name passed on unfound, so "assets/race1.mp3" becomes
    // "race1.mp3" either way. Only the very start counts: "/data/assets/race1.mp3" stays whole. A
    // path shorter than the prefix compares unequal, so nothing is erased from it.
    if (path.compare(0, kAssetsPrefixLength, kAssetsPrefix) == 0) path.erase(0, kAssetsPrefixLength);
    return path;
}

// Runs when SimpleAudioEngine::end deletes the engine. Only the effects class has such a call; a
// song is stopped separately, which CorvaneGameAudio::releaseAllSoundBuffers does before it ends
// the engine.
AndroidJavaEngine::~AndroidJavaEngine() { call(corvaneSound::kEnd); }

// --- music ---------------------------------------------------------------------------------------

void AndroidJavaEngine::preloadBackgroundMusic(const char* file) {
    call(corvaneMusic::kPreloadBackgroundMusic, {hostPath(file)});
}

void AndroidJavaEngine::playBackgroundMusic(const char* file, bool loop) {
    // The list has to match the contract's signature for this method, a string and then a boolean;
    // the same holds for every argument list below.
    call(corvaneMusic::kPlayBackgroundMusic, {hostPath(file), bridge::HostValue::ofBool(loop)});
}

void AndroidJavaEngine::stopBackgroundMusic(bool) { call(corvaneMusic::kStopBackgroundMusic); }

void AndroidJavaEngine::pauseBackgroundMusic() { call(corvaneMusic::kPauseBackgroundMusic); }

void AndroidJavaEngine::resumeBackgroundMusic() { call(corvaneMusic::kResumeBackgroundMusic); }

void AndroidJavaEngine::rewindBackgroundMusic() { call(corvaneMusic::kRewindBackgroundMusic); }

// Answered without asking the host, so it says nothing about whether a song is loaded or playing.
bool AndroidJavaEngine::willPlayBackgroundMusic() { return true; }

bool AndroidJavaEngine::isBackgroundMusicPlaying() {
    return bridge().callBool(corvaneMusic::kIsBackgroundMusicPlaying);
}

float AndroidJavaEngine::getBackgroundMusicVolume() { return volumeOrMissing(corvaneMusic::kGetBackgroundMusicVolume); }

void AndroidJavaEngine::setBackgroundMusicVolume(float volume) {
    call(corvaneMusic::kSetBackgroundMusicVolume, {bridge::HostValue::ofFloat(volume)});
}

// --- effects -------------------------------------------------------------------------------------

float AndroidJavaEngine::getEffectsVolume() { return volumeOrMissing(corvaneSound::kGetEffectsVolume); }

void AndroidJavaEngine::setEffectsVolume(float volume) {
    call(corvaneSound::kSetEffectsVolume, {bridge::HostValue::ofFloat(volume)});
}

unsigned AndroidJavaEngine::playEffect(const char* file, bool loop, float pitch, float pan, float gain) {
    // Pitch, pan and gain are not clamped here; they reach the host as the caller gave them.
    const int32_t id = bridge().callInt(
        corvaneSound::kPlayEffect, {hostPath(file), bridge::HostValue::ofBool(loop), bridge::HostValue::ofFloat(pitch),
                                    bridge::HostValue::ofFloat(pan), bridge::HostValue::ofFloat(gain)});
    // A host id of -1 becomes 4294967295 here, and effectId turns it back into -1 when the effect
    // is paused, stopped or changed.
    return static_cast<unsigned>(id);
}

void AndroidJavaEngine::setEffectPitch(unsigned soundId, float pitch) {
    call(corvaneSound::kSetEffectPitch, {effectId(soundId), bridge::HostValue::ofFloat(pitch)});
}

void AndroidJavaEngine::setEffectVolume(unsigned soundId, float volume) {
    call(corvaneSound::kSetEffectVolume, {effectId(soundId), bridge::HostValue::ofFloat(volume)});
}

void AndroidJavaEngine::setEffectPriority(unsigned soundId, int priority) {
    call(corvaneSound::kSetEffectPriority, {effectId(soundId), bridge::HostValue::ofInt(priority)});
}

void AndroidJavaEngine::pauseEffect(unsigned soundId) { call(corvaneSound::kPauseEffect, {effectId(soundId)}); }

void AndroidJavaEngine::pauseAllEffects() { call(corvaneSound::kPauseAllEffects); }

void AndroidJavaEngine::resumeEffect(unsigned soundId) { call(corvaneSound::kResumeEffect, {effectId(soundId)}); }

void AndroidJavaEngine::resumeAllEffects() { call(corvaneSound::kResumeAllEffects); }

void AndroidJavaEngine::stopEffect(unsigned soundId) { call(corvaneSound::kStopEffect, {effectId(soundId)}); }

void AndroidJavaEngine::stopAllEffects() { call(corvaneSound::kStopAllEffects); }

void AndroidJavaEngine::preloadEffect(const char* file) { call(corvaneSound::kPreloadEffect, {hostPath(file)}); }

// Resolves the name just as preloading and playing do, so the host gets the same text for a file
// as long as the lookup gives the same result.
void AndroidJavaEngine::unloadEffect(const char* file) { call(corvaneSound::kUnloadEffect, {hostPath(file)}); }

}  // namespace android
}  // namespace CorvaneAudioEngine
