package com.qv3trail.tools;

/** The host's ads, as the native side calls them; records every call. */
public class GoogleAds {
    public static boolean interstitialReady = false;

    public static boolean static_showInterstitialAdIfReady() {
        HostCallLog.record("static_showInterstitialAdIfReady");
        return interstitialReady;
    }

    public static void static_setBannerAdHidden(boolean hidden) { HostCallLog.record("static_setBannerAdHidden", hidden); }

    // Answered by the game.
    public static native String getInterstitialAdId();

    public static native String getBannerAdId();

    public static native long getInterstitialPopupDelayInMiliseconds();

    public static native void finishedShowingInterstitialAd();

    public static native void startedShowingInterstitialAd();

    public static native void updateUIForBannerAdSize();
}
