#pragma once

#include <string>
#include <vector>

#include "host/bridge/HostBridge.h"
#include "host/bridge/HostClasses.h"

/// Registers recording fakes of the host's game-services and ads methods in the bridge's native
/// backend, and takes them away again. Each call is recorded as "name(arg, arg)".
class RecordingHost {
public:
    RecordingHost() {
        auto& native = host::HostBridge::getInstance().getNativeBackend();
        native.unregisterAll();
        host::HostBridge::getInstance().resetMissingMethodLog();
        const std::string game = host::kGameActivityClass;
        for (const char* name : {"signInUser", "signOutUser", "showLeaderboards", "showAchievements"}) {
            native.registerMethod(game, name, "()V", [this, name](const host::HostArgs& args) {
                record(name, args);
                return host::HostValue();
            });
        }
        native.registerMethod(game, "isUserSignedIn", "()Z", [this](const host::HostArgs& args) {
            record("isUserSignedIn", args);
            return host::HostValue::ofBool(signedIn);
        });
        native.registerMethod(game, "getUserName", "()Ljava/lang/String;", [this](const host::HostArgs& args) {
            record("getUserName", args);
            return host::HostValue::ofString(userName);
        });
        native.registerMethod(game, "postScore", "(Ljava/lang/String;J)V", [this](const host::HostArgs& args) {
            record("postScore", args);
            return host::HostValue();
        });
        native.registerMethod(game, "postAchievement", "(Ljava/lang/String;Ljava/lang/String;)V",
                              [this](const host::HostArgs& args) {
                                  record("postAchievement", args);
                                  return host::HostValue();
                              });
        native.registerMethod(host::kGoogleAdsClass, "static_showInterstitialAdIfReady", "()Z",
                              [this](const host::HostArgs& args) {
                                  record("static_showInterstitialAdIfReady", args);
                                  return host::HostValue::ofBool(interstitialReady);
                              });
        native.registerMethod(host::kGoogleAdsClass, "static_setBannerAdHidden", "(Z)V",
                              [this](const host::HostArgs& args) {
                                  record("static_setBannerAdHidden", args);
                                  return host::HostValue();
                              });
    }
    ~RecordingHost() { host::HostBridge::getInstance().getNativeBackend().unregisterAll(); }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    /// Removes every host method, as on a host that has none of them.
    static void removeAll() { host::HostBridge::getInstance().getNativeBackend().unregisterAll(); }

    bool signedIn = true;
    std::string userName = "Polar Pete";
    bool interstitialReady = false;
    std::vector<std::string> calls;

private:
    void record(const std::string& name, const host::HostArgs& args) {
        std::string call = name + "(";
        for (size_t i = 0; i < args.size(); ++i) call += (i ? ", " : "") + args[i].describe();
        calls.push_back(call + ")");
    }
};
