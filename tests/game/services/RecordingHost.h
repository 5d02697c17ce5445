/*
 * Lets a test see what the game asks of its host and choose the answers. Each method goes through
 * add, which registers a lambda that records the call first and then replies. The replies read the
 * public fields at the time of the call, so a test can change signedIn or interstitialReady
 * between two calls. The backend is shared, so one instance must be gone before the next is made:
 * the constructor and the destructor both clear every method in it.
 */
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
        namespace activity = contract::gameActivity;
        namespace ads = contract::googleAds;
        for (const bridge::HostMethod& method :
             {activity::kSignInUser, activity::kSignOutUser, activity::kShowLeaderboards, activity::kShowAchievements,
              activity::kPostScore, activity::kPostAchievement, ads::kSetBannerAdHidden}) {
            add(method, [] { return bridge::HostValue(); });
        }
        add(activity::kIsUserSignedIn, [this] { return bridge::HostValue::ofBool(signedIn); });
        add(activity::kGetUserName, [this] { return bridge::HostValue::ofString(userName); });
        add(ads::kShowInterstitialAdIfReady, [this] { return bridge::HostValue::ofBool(interstitialReady); });
    }
    ~RecordingHost() { bridge::HostBridge::getInstance().getNativeBackend().unregisterAll(); }
    // The registered lambdas hold this object's address. A copy would record nothing itself, and
    // its destructor would take away the original's methods.
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    /// Removes every host method, as on a host that has none of them.
    static void removeAll() { bridge::HostBridge::getInstance().getNativeBackend().unregisterAll(); }

    bool signedIn = true;
    std::string userName = "Polar Pete";
    bool interstitialReady = false;
    std::vector<std::string> calls;

private:
    template <typename Answer>
    void add(const bridge::HostMethod& method, Answer answer) {
        const std::string name = method.name;
        bridge::HostBridge::getInstance().getNativeBackend().registerMethod(
            method, [this, name, answer](const bridge::HostArgs& args) {
                record(name, args);
                return answer();
            });
    }
    void record(const std::string& name, const bridge::HostArgs& args) {
        std::string call = name + "(";
        // The separator goes before each argument except the first, so a call without arguments
        // reads "name()".
        for (size_t i = 0; i < args.size(); ++i) call += (i ? ", " : "") + args[i].describe();
        calls.push_back(call + ")");
    }
};
