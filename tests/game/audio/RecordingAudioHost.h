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
        const std::string sound = contract::kCorvaneSoundClass;
        const std::string music = contract::kCorvaneMusicClass;
        add(sound, "playEffect", "(Ljava/lang/String;ZFFF)I", [this] { return bridge::HostValue::ofInt(nextId++); });
        add(sound, "getEffectsVolume", "()F", [this] { return bridge::HostValue::ofFloat(effectsVolume); });
        add(sound, "setEffectsVolume", "(F)V", [this] {
            effectsVolume = lastArgs[0].asFloat();
            return bridge::HostValue();
        });
        for (const char* name : {"setEffectVolume", "setEffectPitch"}) add(sound, name, "(IF)V");
        add(sound, "setEffectPriority", "(II)V");
        for (const char* name : {"pauseEffect", "resumeEffect", "stopEffect"}) add(sound, name, "(I)V");
        for (const char* name : {"pauseAllEffects", "resumeAllEffects", "stopAllEffects", "end"}) add(sound, name, "()V");
        for (const char* name : {"preloadEffect", "unloadEffect"}) add(sound, name, "(Ljava/lang/String;)V");

        add(music, "playBackgroundMusic", "(Ljava/lang/String;Z)V", [this] {
            musicPlaying = true;
            return bridge::HostValue();
        });
        add(music, "stopBackgroundMusic", "()V", [this] {
            musicPlaying = false;
            return bridge::HostValue();
        });
        for (const char* name : {"pauseBackgroundMusic", "resumeBackgroundMusic", "rewindBackgroundMusic"}) {
            add(music, name, "()V");
        }
        add(music, "isBackgroundMusicPlaying", "()Z", [this] { return bridge::HostValue::ofBool(musicPlaying); });
        add(music, "getBackgroundMusicVolume", "()F", [this] { return bridge::HostValue::ofFloat(musicVolume); });
        add(music, "setBackgroundMusicVolume", "(F)V", [this] {
            musicVolume = lastArgs[0].asFloat();
            return bridge::HostValue();
        });
        add(music, "preloadBackgroundMusic", "(Ljava/lang/String;)V");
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
    void add(const std::string& classPath, const char* name, const char* signature, Answer answer) {
        bridge::HostBridge::getInstance().getNativeBackend().registerMethod(
            classPath, name, signature, [this, name, answer](const bridge::HostArgs& args) {
                lastArgs = args;
                std::string call = std::string(name) + "(";
                for (size_t i = 0; i < args.size(); ++i) call += (i ? ", " : "") + args[i].describe();
                calls.push_back(call + ")");
                records.push_back({name, args});
                return answer();
            });
    }
    void add(const std::string& classPath, const char* name, const char* signature) {
        add(classPath, name, signature, [] { return bridge::HostValue(); });
    }

    bridge::HostArgs lastArgs;
};
