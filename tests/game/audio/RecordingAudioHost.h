#pragma once

#include <limits>
#include <string>
#include <vector>

#include "bridge/HostBridge.h"
#include "game/contract/HostContract.h"

/// Registers recording fakes of every host sound and music method in the bridge's native backend
/// (and takes all native methods away again at the end). Each call is recorded as "name(arg, arg)"
/// with the bridge's own value texts; playEffect hands out ids from 1, the volume getters give back
/// what was last set.
class RecordingAudioHost {
public:
    RecordingAudioHost() {
        bridge::HostBridge::getInstance().resetMissingMethodLog();
        namespace sound = contract::corvaneSound;
        namespace music = contract::corvaneMusic;
        add(sound::kPlayEffect, [this] { return bridge::HostValue::ofInt(nextId++); });
        add(sound::kGetEffectsVolume, [this] { return bridge::HostValue::ofFloat(effectsVolume); });
        add(sound::kSetEffectsVolume, [this] {
            effectsVolume = lastArgs[0].asFloat();
            return bridge::HostValue();
        });
        for (const bridge::HostMethod& method :
             {sound::kSetEffectVolume, sound::kSetEffectPitch, sound::kSetEffectPriority, sound::kPauseEffect,
              sound::kResumeEffect, sound::kStopEffect, sound::kPauseAllEffects, sound::kResumeAllEffects,
              sound::kStopAllEffects, sound::kEnd, sound::kPreloadEffect, sound::kUnloadEffect}) {
            add(method);
        }

        add(music::kPlayBackgroundMusic, [this] {
            musicPlaying = true;
            return bridge::HostValue();
        });
        add(music::kStopBackgroundMusic, [this] {
            musicPlaying = false;
            return bridge::HostValue();
        });
        for (const bridge::HostMethod& method : {music::kPauseBackgroundMusic, music::kResumeBackgroundMusic,
                                                 music::kRewindBackgroundMusic, music::kPreloadBackgroundMusic}) {
            add(method);
        }
        add(music::kIsBackgroundMusicPlaying, [this] { return bridge::HostValue::ofBool(musicPlaying); });
        add(music::kGetBackgroundMusicVolume, [this] { return bridge::HostValue::ofFloat(musicVolume); });
        add(music::kSetBackgroundMusicVolume, [this] {
            musicVolume = lastArgs[0].asFloat();
            return bridge::HostValue();
        });
    }
    ~RecordingAudioHost() { bridge::HostBridge::getInstance().getNativeBackend().unregisterAll(); }
    RecordingAudioHost(const RecordingAudioHost&) = delete;
    RecordingAudioHost& operator=(const RecordingAudioHost&) = delete;

    struct Call {
        std::string name;
        bridge::HostArgs args;
    };

    /// The calls so far as texts, and forgets them.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(calls);
        records.clear();
        return taken;
    }
    /// The recorded calls of one method, in order.
    std::vector<bridge::HostArgs> callsOf(const std::string& name) const {
        std::vector<bridge::HostArgs> found;
        for (const Call& call : records) {
            if (call.name == name) found.push_back(call.args);
        }
        return found;
    }
    /// The float argument `index` of the last call of `name`; NaN when there was none.
    float lastFloat(const std::string& name, size_t index) const {
        for (auto call = records.rbegin(); call != records.rend(); ++call) {
            if (call->name == name && index < call->args.size()) return call->args[index].asFloat();
        }
        return std::numeric_limits<float>::quiet_NaN();
    }

    int nextId = 1;
    float effectsVolume = 1.0f;
    float musicVolume = 1.0f;
    bool musicPlaying = false;
    std::vector<std::string> calls;
    std::vector<Call> records;

private:
    template <typename Answer>
    void add(const bridge::HostMethod& method, Answer answer) {
        const char* name = method.name;
        bridge::HostBridge::getInstance().getNativeBackend().registerMethod(
            method, [this, name, answer](const bridge::HostArgs& args) {
                lastArgs = args;
                std::string call = std::string(name) + "(";
                for (size_t i = 0; i < args.size(); ++i) call += (i ? ", " : "") + args[i].describe();
                calls.push_back(call + ")");
                records.push_back({name, args});
                return answer();
            });
    }
    void add(const bridge::HostMethod& method) {
        add(method, [] { return bridge::HostValue(); });
    }

    bridge::HostArgs lastArgs;
};
