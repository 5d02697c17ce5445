/*
 * Connects the game's sound and music host methods to the effect player and the music player of
 * one DesktopAudio. A single table pairs each method with a small function that unpacks the
 * arguments, calls the player and wraps the result. registerMethods puts a checking handler around
 * each row and gives it to the backend; unregisterMethods walks the same table to take them out
 * again. The table holds no audio object: the handlers add it, so the rows serve whichever
 * DesktopAudio is registered.
 */
#include "host/desktop/audio/DesktopSoundMethods.h"

#include <functional>
#include <vector>

#include "bridge/HostMethodSignature.h"
#include "bridge/NativeHostBackend.h"
#include "game/contract/HostContract.h"
#include "host/desktop/audio/DesktopAudio.h"

namespace host {

using bridge::HostArgs;
using bridge::HostMethodSignature;
using bridge::HostValue;
namespace {

// One host method and what it does. `call` indexes its arguments without checks of its own and
// relies on the handler made in registerMethods, which tests them against the method's signature
// first.
struct MethodRow {
    bridge::HostMethod method;
    std::function<HostValue(DesktopAudio& audio, const HostArgs& args)> call;
};

namespace corvaneSound = contract::corvaneSound;
namespace corvaneMusic = contract::corvaneMusic;

// The empty value, for methods that have nothing to give back.
HostValue none() { return HostValue(); }

// Built on the first call and not changed afterwards. Registered handlers keep references to the
// `call` members, so the rows must stay where they are; adding or removing rows at run time could
// leave those references dangling.
const std::vector<MethodRow>& methodTable() {
    static const std::vector<MethodRow> rows = {
        // Sound effects.
        {corvaneSound::kPlayEffect,
         [](DesktopAudio& audio, const HostArgs& a) {
             // The player's int goes back to the game unchanged. The rows below that act on a
             // single effect take an int as their first argument.
             return HostValue::ofInt(audio.getEffects().play(a[0].asString(), a[1].asBool(), a[2].asFloat(),
                                                             a[3].asFloat(), a[4].asFloat()));
         }},
        {corvaneSound::kGetEffectsVolume,
         [](DesktopAudio& audio, const HostArgs&) {
             return HostValue::ofFloat(audio.getEffects().getEffectsVolume());
         }},
        {corvaneSound::kSetEffectsVolume,
         [](DesktopAudio& audio, const HostArgs& a) {
             // Applies to the effect player as a whole and takes no effect number, unlike the gain
             // set in the next row.
             audio.getEffects().setEffectsVolume(a[0].asFloat());
             return none();
         }},
        {corvaneSound::kSetEffectVolume,
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getEffects().setGain(a[0].asInt(), a[1].asFloat());
             return none();
         }},
        {corvaneSound::kSetEffectPitch,
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getEffects().setPitch(a[0].asInt(), a[1].asFloat());
             return none();
         }},
        {corvaneSound::kSetEffectPriority,
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getEffects().setPriority(a[0].asInt(), a[1].asInt());
             return none();
         }},
        {corvaneSound::kPauseEffect,
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getEffects().pause(a[0].asInt());
             return none();
         }},
        {corvaneSound::kResumeEffect,
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getEffects().resume(a[0].asInt());
             return none();
         }},
        {corvaneSound::kStopEffect,
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getEffects().stop(a[0].asInt());
             return none();
         }},
        {corvaneSound::kPauseAllEffects,
         [](DesktopAudio& audio, const HostArgs&) {
             audio.getEffects().pauseAll();
             return none();
         }},
        {corvaneSound::kResumeAllEffects,
         [](DesktopAudio& audio, const HostArgs&) {
             audio.getEffects().resumeAll();
             return none();
         }},
        {corvaneSound::kStopAllEffects,
         [](DesktopAudio& audio, const HostArgs&) {
             audio.getEffects().stopAll();
             return none();
         }},
        {corvaneSound::kPreloadEffect,
         [](DesktopAudio& audio, const HostArgs& a) {
             // Preloading and unloading go by the string that play also takes first, not by an
             // effect's number.
             audio.getEffects().preload(a[0].asString());
             return none();
         }},
        {corvaneSound::kUnloadEffect,
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getEffects().unload(a[0].asString());
             return none();
         }},
        // The game's sound engine is gone: the next one starts from nothing, as a new player would.
        {corvaneSound::kEnd,
         [](DesktopAudio& audio, const HostArgs&) {
             // Only the effect player is reset; this row does not touch the music player.
             audio.getEffects().reset();
             return none();
         }},
        // Music.
        {corvaneMusic::kPlayBackgroundMusic,
         [](DesktopAudio& audio, const HostArgs& a) {
             // Nothing is returned, unlike for an effect: the music rows all act on the one music
             // player, so the game needs no number to address it.
             audio.getMusic().play(a[0].asString(), a[1].asBool());
             return none();
         }},
        {corvaneMusic::kStopBackgroundMusic,
         [](DesktopAudio& audio, const HostArgs&) {
             audio.getMusic().stop();
             return none();
         }},
        {corvaneMusic::kPauseBackgroundMusic,
         [](DesktopAudio& audio, const HostArgs&) {
             audio.getMusic().pause();
             return none();
         }},
        {corvaneMusic::kResumeBackgroundMusic,
         [](DesktopAudio& audio, const HostArgs&) {
             audio.getMusic().resume();
             return none();
         }},
        {corvaneMusic::kRewindBackgroundMusic,
         [](DesktopAudio& audio, const HostArgs&) {
             audio.getMusic().rewind();
             return none();
         }},
        {corvaneMusic::kIsBackgroundMusicPlaying,
         [](DesktopAudio& audio, const HostArgs&) { return HostValue::ofBool(audio.getMusic().isPlaying()); }},
        {corvaneMusic::kGetBackgroundMusicVolume,
         [](DesktopAudio& audio, const HostArgs&) { return HostValue::ofFloat(audio.getMusic().getVolume()); }},
        {corvaneMusic::kSetBackgroundMusicVolume,
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getMusic().setVolume(a[0].asFloat());
             return none();
         }},
        {corvaneMusic::kPreloadBackgroundMusic,
         [](DesktopAudio& audio, const HostArgs& a) {
             audio.getMusic().preload(a[0].asString());
             return none();
         }},
    };
    return rows;
}

}  // namespace

// The handlers hold `audio` by reference, so it must stay alive until unregisterMethods has run;
// DesktopAudio sees to this by uninstalling in its destructor.
void DesktopSoundMethods::registerMethods(bridge::NativeHostBackend& backend, DesktopAudio& audio) {
    for (const MethodRow& row : methodTable()) {
        HostMethodSignature signature;
        // Parsed once at registration, so a call only has to compare. Each handler captures its
        // own copy, because this local ends with the loop pass.
        HostMethodSignature::parse(row.method.signature, signature);
        // Refers to the function inside the static table, not to a local, which is why capturing
        // it by reference outlasts this loop.
        const auto& call = row.call;
        // The bridge hands over only arguments that fit; a direct caller that does not gets nothing done.
        backend.registerMethod(row.method, [&audio, &call, signature](const HostArgs& args) {
            // The neutral value is made for the method's declared return type, so even a refused
            // call answers with the kind of value its caller expects.
            if (!signature.accepts(args)) return HostValue::neutral(signature.getReturnType());
            return call(audio, args);
        });
    }
}

void DesktopSoundMethods::unregisterMethods(bridge::NativeHostBackend& backend) {
    // Going through the same table means a row added there is registered and unregistered without
    // further changes here.
    for (const MethodRow& row : methodTable()) backend.unregisterMethod(row.method);
}

}  // namespace host
