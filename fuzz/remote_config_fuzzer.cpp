// The remote text configuration: any reply the server (or whoever answers in its place) sends
// leaves the ad networks known ones, the interstitial delay defined and the more-games page
// a web address.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/net/HttpUrl.h"
#include "game/services/CorvaneAdManager.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

bool knownNetwork(AdNetworkType network) { return network >= AdNetworkDisabled && network <= AdNetworkAppLovin; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    manager->processServerTextConfig(std::string(reinterpret_cast<const char*>(data), size));
    CorvaneAdManager* ads = CorvaneAdManager::getInstance();
    check(knownNetwork(ads->getActiveInterstitialAdNetwork()));
    check(knownNetwork(ads->getActiveBannerAdNetwork()));
    // Any delay the server names, negative and beyond range included, is a defined millisecond count.
    (void)CorvaneAdManager::getInterstitialAdDelayInMilliseconds();
    const std::string more = manager->getMoreGamesUrlString();
    check(more == CorvaneGameManager::kDefaultMoreGamesUrl || engine::HttpUrl::isWebAddress(more));
    return 0;
}
