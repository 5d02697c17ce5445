#include "host/desktop/DesktopAds.h"

#include "game/contract/HostContract.h"
#include "bridge/NativeHostBackend.h"

namespace host {

using bridge::HostValue;
using bridge::HostArgs;

void DesktopAds::registerMethods(bridge::NativeHostBackend& backend) {
    backend.registerMethod(contract::googleAds::kShowInterstitialAdIfReady,
                           [](const HostArgs&) { return HostValue::ofBool(false); });
    backend.registerMethod(contract::googleAds::kSetBannerAdHidden, [](const HostArgs&) { return HostValue(); });
}

void DesktopAds::unregisterMethods(bridge::NativeHostBackend& backend) {
    backend.unregisterMethod(contract::googleAds::kShowInterstitialAdIfReady);
    backend.unregisterMethod(contract::googleAds::kSetBannerAdHidden);
}

}  // namespace host
