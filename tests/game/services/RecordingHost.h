#pragma once

#include <string>
#include <vector>

#include "bridge/HostBridge.h"
#include "game/contract/HostContract.h"

/// Registers recording fakes of the host's game-services and ads methods in the bridge's native
/// backend, and takes them away again. Each call is recorded as "name(arg, arg)".
class RecordingHost {
public:
    RecordingHost() {
        auto& native = bridge::HostBridge::getInstance().getNativeBackend();
        native.unregisterAll();
        bridge::HostBridge::getInstance().resetMissingMethodLog();
        const std::string game = contract::kGameActivityClass;
        for (const char* name : {"signInUser", "signOutUser", "showLeaderboards", "showAchievements"}) {
            native.registerMethod(game, name, "()V", [this, name](const bridge::HostArgs& args) {
                record(name, args);
                return bridge::HostValue();
            });
        }
        native.registerMethod(game, "isUserSignedIn", "()Z", [this](const bridge::HostArgs& args) {
            record("isUserSignedIn", args);
            return bridge::HostValue::ofBool(signedIn);
        });
        native.registerMethod(game, "getUserName", "()Ljava/lang/String;", [this](const bridge::HostArgs& args) {
            record("getUserName", args);
            return bridge::HostValue::ofString(userName);
        });
        native.registerMethod(game, "postScore", "(Ljava/lang/String;J)V", [this](const bridge::HostArgs& args) {
            record("postScore", args);
            return bridge::HostValue();
        });
        native.registerMethod(game, "postAchievement", "(Ljava/lang/String;Ljava/lang/String;)V",
                              [this](const bridge::HostArgs& args) {
                                  record("postAchievement", args);
                                  return bridge::HostValue();
                              });
        native.registerMethod(contract::kGoogleAdsClass, "static_showInterstitialAdIfReady", "()Z",
                              [this](const bridge::HostArgs& args) {
                                  record("static_showInterstitialAdIfReady", args);
                                  return bridge::HostValue::ofBool(interstitialReady);
                              });
        native.registerMethod(contract::kGoogleAdsClass, "static_setBannerAdHidden", "(Z)V",
                              [this](const bridge::HostArgs& args) {
                                  record("static_setBannerAdHidden", args);
                                  return bridge::HostValue();
                              });
    }
    ~RecordingHost() { bridge::HostBridge::getInstance().getNativeBackend().unregisterAll(); }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    /// Removes every host method, as on a host that has none of them.
    static void removeAll() { bridge::HostBridge::getInstance().getNativeBackend().unregisterAll(); }

    bool signedIn = true;
    std::string userName = "Polar Pete";
    bool interstitialReady = false;
    std::vector<std::string> calls;

private:
    void record(const std::string& name, const bridge::HostArgs& args) {
        std::string call = name + "(";
        for (size_t i = 0; i < args.size(); ++i) call += (i ? ", " : "") + args[i].describe();
        calls.push_back(call + ")");
    }
};
