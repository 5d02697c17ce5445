#include "host/desktop/DesktopAds.h"

#include "host/bridge/HostClasses.h"
#include "host/bridge/NativeHostBackend.h"

namespace host {

void DesktopAds::registerMethods(NativeHostBackend& backend) {
    backend.registerMethod(kGoogleAdsClass, "static_showInterstitialAdIfReady", "()Z",
                           [](const HostArgs&) { return HostValue::ofBool(false); });
    backend.registerMethod(kGoogleAdsClass, "static_setBannerAdHidden", "(Z)V",
                           [](const HostArgs&) { return HostValue(); });
}

void DesktopAds::unregisterMethods(NativeHostBackend& backend) {
    backend.unregisterMethod(kGoogleAdsClass, "static_showInterstitialAdIfReady", "()Z");
    backend.unregisterMethod(kGoogleAdsClass, "static_setBannerAdHidden", "(Z)V");
}

}  // namespace host
