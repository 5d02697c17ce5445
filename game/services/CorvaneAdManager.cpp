/*
 * Keeps the ad settings and carries ad requests to the host through the bridge. Values the host
 * reads from its own threads are file-level variables behind one mutex, while the network choices,
 * the delay in seconds and the hooks are unguarded members for the main thread. A shown
 * interstitial mutes the game through a hook, and interstitialAdFinished must follow to bring the
 * sound back.
 */
#include "game/services/CorvaneAdManager.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "bridge/HostBridge.h"
#include "game/contract/HostContract.h"

namespace {

// The host reads these from its own threads through the exported natives; the game sets them on
// the main thread.
std::mutex valuesMutex;
int64_t interstitialDelayMilliseconds = 120000;
std::string interstitialAdUnitId = CorvaneAdManager::kDefaultInterstitialAdUnitId;
std::string bannerAdUnitId = CorvaneAdManager::kDefaultBannerAdUnitId;
std::string googleAnalyticsId = CorvaneAdManager::kDefaultGoogleAnalyticsId;

// Works in double so that large float delays keep their whole milliseconds: 1.5 s gives 1500, and
// 0.0019 s gives 1 because the fraction is cut off.
int64_t millisecondsFromSeconds(float seconds) {
    const double milliseconds = std::trunc(static_cast<double>(seconds) * 1000.0);
    if (std::isnan(milliseconds)) return 0;
    // Converting a double beyond the 64-bit range is undefined: clamp first.
    if (milliseconds >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (milliseconds <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(milliseconds);
}

}  // namespace

CorvaneAdManager* CorvaneAdManager::getInstance() {
    static CorvaneAdManager* instance = new CorvaneAdManager();  // lives until the process ends
    return instance;
}

void CorvaneAdManager::setInterstitialAdDelayInSeconds(float seconds) {
    interstitialDelaySeconds = seconds;
    // The conversion needs no shared data, so it runs before the lock, which then covers only the
    // store. The member above keeps the seconds exactly as given, even when the millisecond value
    // is clamped.
    const int64_t milliseconds = millisecondsFromSeconds(seconds);
    std::lock_guard<std::mutex> lock(valuesMutex);
    interstitialDelayMilliseconds = milliseconds;
}

bool CorvaneAdManager::showInterstialAdIfReady() {
    if (interstitialNetwork != AdNetworkAdMob) return false;
    // A false answer leaves the audio untouched, so no closing report is needed to undo a mute.
    if (!bridge::HostBridge::getInstance().callBool(contract::googleAds::kShowInterstitialAdIfReady)) {
        return false;
    }
    // The ad has its own sound; the game is silent until the host reports the ad closed.
    if (gameHooks.setMuteAudio) gameHooks.setMuteAudio(true);
    return true;
}

void CorvaneAdManager::interstitialAdFinished() {
    if (gameHooks.showContinueButtonIfPlayingGame) gameHooks.showContinueButtonIfPlayingGame();
    // Unmutes whether or not a race is on; the menu hook runs first, so the menu is asked for
    // while the game is still silent.
    if (gameHooks.setMuteAudio) gameHooks.setMuteAudio(false);
}

void CorvaneAdManager::setBannerAdHidden(bool hidden) {
    bridge::HostBridge::getInstance().callVoid(contract::googleAds::kSetBannerAdHidden,
                                               {bridge::HostValue::ofBool(hidden)});
}

void CorvaneAdManager::setBannerAdActive(bool) {}

void CorvaneAdManager::getServerConfiguration() {}

void CorvaneAdManager::htmlResponse(std::string, int, std::string) {}

void CorvaneAdManager::resetToDefaults() {
    interstitialNetwork = AdNetworkAdMob;
    bannerNetwork = AdNetworkAdMob;
    // Goes through the setter so that the seconds and the guarded milliseconds change together.
    // The ad unit ids, the analytics id and the hooks keep their current values.
    setInterstitialAdDelayInSeconds(kDefaultInterstitialDelaySeconds);
}

int64_t CorvaneAdManager::getInterstitialAdDelayInMilliseconds() {
    std::lock_guard<std::mutex> lock(valuesMutex);
    return interstitialDelayMilliseconds;
}

std::string CorvaneAdManager::getInterstitialAdUnitId() {
    std::lock_guard<std::mutex> lock(valuesMutex);
    // The returned copy is made before the lock is released, so a setter on another thread cannot
    // change the string halfway through; returning a reference would lose that.
    return interstitialAdUnitId;
}

void CorvaneAdManager::setInterstitialAdUnitId(const std::string& id) {
    std::lock_guard<std::mutex> lock(valuesMutex);
    interstitialAdUnitId = id;
}

std::string CorvaneAdManager::getBannerAdUnitId() {
    std::lock_guard<std::mutex> lock(valuesMutex);
    return bannerAdUnitId;
}

void CorvaneAdManager::setBannerAdUnitId(const std::string& id) {
    std::lock_guard<std::mutex> lock(valuesMutex);
    bannerAdUnitId = id;
}

std::string CorvaneAdManager::getGoogleAnalyticsId() {
    std::lock_guard<std::mutex> lock(valuesMutex);
    return googleAnalyticsId;
}

void CorvaneAdManager::setGoogleAnalyticsId(const std::string& id) {
    std::lock_guard<std::mutex> lock(valuesMutex);
    googleAnalyticsId = id;
}
