#pragma once

namespace host {

class NativeHostBackend;

/// The desktop shows no ads: no interstitial is ever ready and the banner calls do nothing.
class DesktopAds {
public:
    /// Registers GoogleAds' static_showInterstitialAdIfReady and static_setBannerAdHidden.
    static void registerMethods(NativeHostBackend& backend);
    static void unregisterMethods(NativeHostBackend& backend);
};

}  // namespace host
