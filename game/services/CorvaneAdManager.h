#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

/// The ad networks the host can show ads from.
enum AdNetworkType : int {
    AdNetworkDisabled = 0,
    AdNetworkAdMob = 1,
    AdNetworkChartboost = 2,
    AdNetworkAdColony = 3,
    AdNetworkVungle = 4,
    AdNetworkAppLovin = 5,
};

/// Decides whether the host shows the banner and interstitial ads and from which network, and holds
/// what the host asks for: the ad unit ids, the analytics ids and the interstitial delay. A plain
/// singleton (not a node), created on first use.
class CorvaneAdManager {
public:
    static CorvaneAdManager* getInstance();
    virtual ~CorvaneAdManager() = default;

    void setActiveInterstitialAdNetwork(AdNetworkType network) { interstitialNetwork = network; }
    AdNetworkType getActiveInterstitialAdNetwork() const { return interstitialNetwork; }
    void setActiveBannerAdNetwork(AdNetworkType network) { bannerNetwork = network; }
    AdNetworkType getActiveBannerAdNetwork() const { return bannerNetwork; }

    /// Also sets the process-wide delay in milliseconds: seconds x 1000, truncated toward zero
    /// (NaN counts as 0; values beyond the 64-bit range are clamped).
    void setInterstitialAdDelayInSeconds(float seconds);
    float getInterstitialAdDelayInSeconds() const { return interstitialDelaySeconds; }

    /// Only AdMob interstitials are shown from here: for any other network, false without asking
    /// the host. When the host puts one on screen, all audio is muted until it reports the ad closed.
    bool showInterstialAdIfReady();
    /// Passed to the host whatever the banner network.
    void setBannerAdHidden(bool hidden);
    /// Does nothing: the host shows the banner.
    void setBannerAdActive(bool active);
    /// Does nothing: the game manager fetches the configuration.
    void getServerConfiguration();
    /// Does nothing.
    virtual void htmlResponse(std::string html, int code, std::string tag);

    /// The game manager's operations the ads need: muting all audio while an interstitial shows
    /// (`CorvaneGameManager::setMuteAudio`) and showing the race menu when it has closed
    /// (`CorvaneGameManager::showContinueButtonIfPlayingGame`). The manager installs them when it
    /// creates the ad manager; a hook not installed does nothing.
    struct GameHooks {
        std::function<void(bool mute)> setMuteAudio;
        std::function<void()> showContinueButtonIfPlayingGame;
    };
    void setGameHooks(GameHooks hooks) { gameHooks = std::move(hooks); }
    /// The host reports an interstitial closed: the HUD's race menu if a race is on, then sound.
    void interstitialAdFinished();

    /// Back to the start-up values (AdMob, AdMob, 120 s); for tests.
    void resetToDefaults();

    // --- what the host asks for (process-wide values) -------------------------------------------
    /// The interstitial delay the host waits, in milliseconds (120000 until configured).
    static int64_t getInterstitialAdDelayInMilliseconds();
    /// The ad unit ids (38 characters each) and the analytics tracking id (14 characters). Built in,
    /// and settable so that a build for another account needs no code change.
    static std::string getInterstitialAdUnitId();
    static void setInterstitialAdUnitId(const std::string& id);
    static std::string getBannerAdUnitId();
    static void setBannerAdUnitId(const std::string& id);
    static std::string getGoogleAnalyticsId();
    static void setGoogleAnalyticsId(const std::string& id);
    /// Always empty: the game uses no Flurry account.
    static std::string getFlurryLicenseKey() { return std::string(); }

    static constexpr float kDefaultInterstitialDelaySeconds = 120.0f;
    static constexpr const char* kDefaultInterstitialAdUnitId = "ca-app-pub-3874209415066371/6182734590";
    static constexpr const char* kDefaultBannerAdUnitId = "ca-app-pub-3874209415066371/4706001392";
    static constexpr const char* kDefaultGoogleAnalyticsId = "UA-61823407-12";

private:
    CorvaneAdManager() = default;

    AdNetworkType interstitialNetwork = AdNetworkAdMob;
    AdNetworkType bannerNetwork = AdNetworkAdMob;
    float interstitialDelaySeconds = kDefaultInterstitialDelaySeconds;
    GameHooks gameHooks;
};
