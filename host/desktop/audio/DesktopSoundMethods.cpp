#include "host/desktop/audio/DesktopSoundMethods.h"

#include <functional>
#include <vector>

#include "game/contract/HostContract.h"
#include "bridge/HostMethodSignature.h"
#include "bridge/NativeHostBackend.h"
#include "host/desktop/audio/DesktopAudio.h"

namespace host {

using bridge::HostValue;
using bridge::HostArgs;
using bridge::HostMethodSignature;
namespace {

struct MethodRow {
    const char* classPath;
    const char* name;
    const char* signature;
    std::function<HostValue(DesktopAudio& audio, const HostArgs& args)> call;
};

HostValue none() { return HostValue(); }

const std::vector<MethodRow>& methodTable() {
    static const std::vector<MethodRow> rows = {
        // Sound effects.
        {contract::kCorvaneSoundClass, "playEffect", "(Ljava/lang/String;ZFFF)I",
         [](DesktopAudio& audio, const HostArgs& a) {
             return HostValue::ofInt(audio.getEffects().play(a[0].asString(), a[1].asBool(), a[2].asFloat(),
                                                             a[3].asFloat(), a[4].asFloat()));
         }},
        {contract::kCorvaneSoundClass, "getEffectsVolume", "()F",
         [](DesktopAudio& audio, const HostArgs&) { return HostValue::ofFloat(audio.getEffects().getEffectsVolume()); }},
        {contract::kCorvaneSoundClass, "setEffectsVolume", "(F)V",
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getEffects().setEffectsVolume(a[0].asFloat());
             return none();
         }},
        {contract::kCorvaneSoundClass, "setEffectVolume", "(IF)V",
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getEffects().setGain(a[0].asInt(), a[1].asFloat());
             return none();
         }},
        {contract::kCorvaneSoundClass, "setEffectPitch", "(IF)V",
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getEffects().setPitch(a[0].asInt(), a[1].asFloat());
             return none();
         }},
        {contract::kCorvaneSoundClass, "setEffectPriority", "(II)V",
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getEffects().setPriority(a[0].asInt(), a[1].asInt());
             return none();
         }},
        {contract::kCorvaneSoundClass, "pauseEffect", "(I)V",
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getEffects().pause(a[0].asInt());
             return none();
         }},
        {contract::kCorvaneSoundClass, "resumeEffect", "(I)V",
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getEffects().resume(a[0].asInt());
             return none();
         }},
        {contract::kCorvaneSoundClass, "stopEffect", "(I)V",
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getEffects().stop(a[0].asInt());
             return none();
         }},
        {contract::kCorvaneSoundClass, "pauseAllEffects", "()V",
         [](DesktopAudio& audio, const HostArgs&) {
             audio.getEffects().pauseAll();
             return none();
         }},
        {contract::kCorvaneSoundClass, "resumeAllEffects", "()V",
         [](DesktopAudio& audio, const HostArgs&) {
             audio.getEffects().resumeAll();
             return none();
         }},
        {contract::kCorvaneSoundClass, "stopAllEffects", "()V",
         [](DesktopAudio& audio, const HostArgs&) {
             audio.getEffects().stopAll();
             return none();
         }},
        {contract::kCorvaneSoundClass, "preloadEffect", "(Ljava/lang/String;)V",
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getEffects().preload(a[0].asString());
             return none();
         }},
        {contract::kCorvaneSoundClass, "unloadEffect", "(Ljava/lang/String;)V",
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getEffects().unload(a[0].asString());
             return none();
         }},
        // The game's sound engine is gone: the next one starts from nothing, as a new player would.
        {contract::kCorvaneSoundClass, "end", "()V",
         [](DesktopAudio& audio, const HostArgs&) {
             audio.getEffects().reset();
             return none();
         }},
        // Music.
        {contract::kCorvaneMusicClass, "playBackgroundMusic", "(Ljava/lang/String;Z)V",
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getMusic().play(a[0].asString(), a[1].asBool());
             return none();
         }},
        {contract::kCorvaneMusicClass, "stopBackgroundMusic", "()V",
         [](DesktopAudio& audio, const HostArgs&) {
             audio.getMusic().stop();
             return none();
         }},
        {contract::kCorvaneMusicClass, "pauseBackgroundMusic", "()V",
         [](DesktopAudio& audio, const HostArgs&) {
             audio.getMusic().pause();
             return none();
         }},
        {contract::kCorvaneMusicClass, "resumeBackgroundMusic", "()V",
         [](DesktopAudio& audio, const HostArgs&) {
             audio.getMusic().resume();
             return none();
         }},
        {contract::kCorvaneMusicClass, "rewindBackgroundMusic", "()V",
         [](DesktopAudio& audio, const HostArgs&) {
             audio.getMusic().rewind();
             return none();
         }},
        {contract::kCorvaneMusicClass, "isBackgroundMusicPlaying", "()Z",
         [](DesktopAudio& audio, const HostArgs&) { return HostValue::ofBool(audio.getMusic().isPlaying()); }},
        {contract::kCorvaneMusicClass, "getBackgroundMusicVolume", "()F",
         [](DesktopAudio& audio, const HostArgs&) { return HostValue::ofFloat(audio.getMusic().getVolume()); }},
        {contract::kCorvaneMusicClass, "setBackgroundMusicVolume", "(F)V",
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getMusic().setVolume(a[0].asFloat());
             return none();
         }},
        {contract::kCorvaneMusicClass, "preloadBackgroundMusic", "(Ljava/lang/String;)V",
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getMusic().preload(a[0].asString());
             return none();
         }},
    };
    return rows;
}

}  // namespace

void DesktopSoundMethods::registerMethods(bridge::NativeHostBackend& backend, DesktopAudio& audio) {
    for (const MethodRow& row : methodTable()) {
        HostMethodSignature signature;
        HostMethodSignature::parse(row.signature, signature);
        const auto& call = row.call;
        // The bridge hands over only arguments that fit; a direct caller that does not gets nothing done.
        backend.registerMethod(row.classPath, row.name, row.signature,
                               [&audio, &call, signature](const HostArgs& args) {
                                   if (!signature.accepts(args)) return HostValue::neutral(signature.getReturnType());
                                   return call(audio, args);
                               });
    }
}

void DesktopSoundMethods::unregisterMethods(bridge::NativeHostBackend& backend) {
    for (const MethodRow& row : methodTable()) backend.unregisterMethod(row.classPath, row.name, row.signature);
}

}  // namespace host
