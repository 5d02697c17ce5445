#include "game/audio/AndroidJavaEngine.h"

#include <cstdint>
#include <set>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "bridge/HostBridge.h"
#include "game/contract/HostContract.h"

namespace CorvaneAudioEngine {
namespace android {
namespace {

constexpr const char kAssetsPrefix[] = "assets/";
constexpr size_t kAssetsPrefixLength = sizeof kAssetsPrefix - 1;
// A missing sound is reported once per name; past this many names, further names are reported each
// time instead of remembered, so the memory stays bounded and no missing sound goes unreported.
constexpr size_t kMaxReportedMissingFiles = 64;

bridge::HostBridge& bridge() { return bridge::HostBridge::getInstance(); }

void callSound(const char* name, const char* signature, const bridge::HostArgs& args = {}) {
    bridge().callVoid(contract::kCorvaneSoundClass, name, signature, args);
}

void callMusic(const char* name, const char* signature, const bridge::HostArgs& args = {}) {
    bridge().callVoid(contract::kCorvaneMusicClass, name, signature, args);
}

// The host's effect ids are Java ints; the game keeps them unsigned. The bits go through unchanged
// both ways, so an id always comes back to the host as it was given.
bridge::HostValue effectId(unsigned soundId) { return bridge::HostValue::ofInt(static_cast<int32_t>(soundId)); }

bridge::HostValue hostPath(const char* file) { return bridge::HostValue::ofString(getFullPathWithoutAssetsPrefix(file)); }

float volumeOrMissing(const char* classPath, const char* name) {
    const auto result = bridge().callStatic(classPath, name, "()F");
    return result ? result->asFloat() : AndroidJavaEngine::kMissingVolume;
}

std::set<std::string>& reportedMissingFiles() {
    static std::set<std::string> names;
    return names;
}

void logMissingFileOnce(const std::string& name) {
    std::set<std::string>& reported = reportedMissingFiles();
    if (reported.count(name)) return;
    if (reported.size() < kMaxReportedMissingFiles) reported.insert(name);
    engine::log("CorvaneAudioEngine: no sound file \"%s\" in the resource folders; it stays silent", name.c_str());
}

}  // namespace

void resetMissingFileLog() { reportedMissingFiles().clear(); }

std::string getFullPathWithoutAssetsPrefix(const char* file) {
    if (!file || !*file) return std::string();
    const std::string name = file;
    std::string path = engine::FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        // fullPathForFilename has logged an unsafe name already; such a name never reaches the host.
        if (!engine::FileUtils::isAbsolutePath(name) && !engine::FileUtils::isSafeRelativeName(name)) {
            return std::string();
        }
        logMissingFileOnce(name);
        path = name;
    }
    if (path.compare(0, kAssetsPrefixLength, kAssetsPrefix) == 0) path.erase(0, kAssetsPrefixLength);
    return path;
}

AndroidJavaEngine::~AndroidJavaEngine() { callSound("end", "()V"); }

// --- music ---------------------------------------------------------------------------------------

void AndroidJavaEngine::preloadBackgroundMusic(const char* file) {
    callMusic("preloadBackgroundMusic", "(Ljava/lang/String;)V", {hostPath(file)});
}

void AndroidJavaEngine::playBackgroundMusic(const char* file, bool loop) {
    callMusic("playBackgroundMusic", "(Ljava/lang/String;Z)V", {hostPath(file), bridge::HostValue::ofBool(loop)});
}

void AndroidJavaEngine::stopBackgroundMusic(bool) { callMusic("stopBackgroundMusic", "()V"); }

void AndroidJavaEngine::pauseBackgroundMusic() { callMusic("pauseBackgroundMusic", "()V"); }

void AndroidJavaEngine::resumeBackgroundMusic() { callMusic("resumeBackgroundMusic", "()V"); }

void AndroidJavaEngine::rewindBackgroundMusic() { callMusic("rewindBackgroundMusic", "()V"); }

bool AndroidJavaEngine::willPlayBackgroundMusic() { return true; }

bool AndroidJavaEngine::isBackgroundMusicPlaying() {
    return bridge().callBool(contract::kCorvaneMusicClass, "isBackgroundMusicPlaying", "()Z");
}

float AndroidJavaEngine::getBackgroundMusicVolume() {
    return volumeOrMissing(contract::kCorvaneMusicClass, "getBackgroundMusicVolume");
}

void AndroidJavaEngine::setBackgroundMusicVolume(float volume) {
    callMusic("setBackgroundMusicVolume", "(F)V", {bridge::HostValue::ofFloat(volume)});
}

// --- effects -------------------------------------------------------------------------------------

float AndroidJavaEngine::getEffectsVolume() { return volumeOrMissing(contract::kCorvaneSoundClass, "getEffectsVolume"); }

void AndroidJavaEngine::setEffectsVolume(float volume) {
    callSound("setEffectsVolume", "(F)V", {bridge::HostValue::ofFloat(volume)});
}

unsigned AndroidJavaEngine::playEffect(const char* file, bool loop, float pitch, float pan, float gain) {
    const int32_t id = bridge().callInt(contract::kCorvaneSoundClass, "playEffect", "(Ljava/lang/String;ZFFF)I",
                                        {hostPath(file), bridge::HostValue::ofBool(loop), bridge::HostValue::ofFloat(pitch),
                                         bridge::HostValue::ofFloat(pan), bridge::HostValue::ofFloat(gain)});
    return static_cast<unsigned>(id);
}

void AndroidJavaEngine::setEffectPitch(unsigned soundId, float pitch) {
    callSound("setEffectPitch", "(IF)V", {effectId(soundId), bridge::HostValue::ofFloat(pitch)});
}

void AndroidJavaEngine::setEffectVolume(unsigned soundId, float volume) {
    callSound("setEffectVolume", "(IF)V", {effectId(soundId), bridge::HostValue::ofFloat(volume)});
}

void AndroidJavaEngine::setEffectPriority(unsigned soundId, int priority) {
    callSound("setEffectPriority", "(II)V", {effectId(soundId), bridge::HostValue::ofInt(priority)});
}

void AndroidJavaEngine::pauseEffect(unsigned soundId) { callSound("pauseEffect", "(I)V", {effectId(soundId)}); }

void AndroidJavaEngine::pauseAllEffects() { callSound("pauseAllEffects", "()V"); }

void AndroidJavaEngine::resumeEffect(unsigned soundId) { callSound("resumeEffect", "(I)V", {effectId(soundId)}); }

void AndroidJavaEngine::resumeAllEffects() { callSound("resumeAllEffects", "()V"); }

void AndroidJavaEngine::stopEffect(unsigned soundId) { callSound("stopEffect", "(I)V", {effectId(soundId)}); }

void AndroidJavaEngine::stopAllEffects() { callSound("stopAllEffects", "()V"); }

void AndroidJavaEngine::preloadEffect(const char* file) {
    callSound("preloadEffect", "(Ljava/lang/String;)V", {hostPath(file)});
}

void AndroidJavaEngine::unloadEffect(const char* file) {
    callSound("unloadEffect", "(Ljava/lang/String;)V", {hostPath(file)});
}

}  // namespace android
}  // namespace CorvaneAudioEngine
