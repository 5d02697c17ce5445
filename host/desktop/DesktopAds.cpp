#include "host/desktop/DesktopAds.h"

#include "game/contract/HostContract.h"
#include "bridge/NativeHostBackend.h"

namespace host {

using bridge::HostValue;
using bridge::HostArgs;

void DesktopAds::registerMethods(bridge::NativeHostBackend& backend) {
    backend.registerMethod(contract::kGoogleAdsClass, "static_showInterstitialAdIfReady", "()Z",
                           [](const HostArgs&) { return HostValue::ofBool(false); });
    backend.registerMethod(contract::kGoogleAdsClass, "static_setBannerAdHidden", "(Z)V",
                           [](const HostArgs&) { return HostValue(); });
}

void DesktopAds::unregisterMethods(bridge::NativeHostBackend& backend) {
    backend.unregisterMethod(contract::kGoogleAdsClass, "static_showInterstitialAdIfReady", "()Z");
    backend.unregisterMethod(contract::kGoogleAdsClass, "static_setBannerAdHidden", "(Z)V");
}

}  // namespace host
