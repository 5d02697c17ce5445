#pragma once

namespace bridge {
class NativeHostBackend;
}  // namespace bridge

namespace host {

/// The desktop shows no ads: no interstitial is ever ready and the banner calls do nothing.
class DesktopAds {
public:
    /// Registers GoogleAds' static_showInterstitialAdIfReady and static_setBannerAdHidden.
    static void registerMethods(bridge::NativeHostBackend& backend);
    static void unregisterMethods(bridge::NativeHostBackend& backend);
};

}  // namespace host
