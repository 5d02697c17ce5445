package com.qv3trail.tools.test;

/** Entry points into the game's native library that run one piece of its native side each. */
final class NativeProbe {
    private NativeProbe() {}

    static native void installGameHooks();
    static native String takeGameHookLog();
    static native boolean isSignedIn();
    static native String userName();
    static native void postRaceTime(int terrain, int track, float seconds);
    static native void postAchievement(String id, String text);
    static native void showLeaderboards();
    static native void showAchievements();
    static native void openURL(String url);
    static native boolean showInterstitial(int network);
    static native void setBannerHidden(boolean hidden);
    static native void setDelaySeconds(float seconds);
    static native int playEffect(String file, boolean loop, float pitch, float pan, float gain);
    static native float musicVolumeAfterSetting(float volume);
    static native String runAudioEngine();
    static native String contractMethodsMissingFromHost();
    static native String callMissing();
    static native String callThrowing();
    static native String userNameThroughBridge();
    static native int repeatCalls(int count);
}
