/*
 * Answers the game's two ad calls with fixed replies, so neither handler needs an object or any
 * state.
 */
#include "host/desktop/DesktopAds.h"

#include "bridge/NativeHostBackend.h"
#include "game/contract/HostContract.h"

namespace host {

using bridge::HostArgs;
using bridge::HostValue;

void DesktopAds::registerMethods(bridge::NativeHostBackend& backend) {
    // A definite false, not an empty value, tells the caller that no interstitial was shown.
    backend.registerMethod(contract::googleAds::kShowInterstitialAdIfReady,
                           [](const HostArgs&) { return HostValue::ofBool(false); });
    backend.registerMethod(contract::googleAds::kSetBannerAdHidden, [](const HostArgs&) { return HostValue(); });
}

void DesktopAds::unregisterMethods(bridge::NativeHostBackend& backend) {
    // Takes out the same two methods that registerMethods puts in.
    backend.unregisterMethod(contract::googleAds::kShowInterstitialAdIfReady);
    backend.unregisterMethod(contract::googleAds::kSetBannerAdHidden);
}

}  // namespace host
