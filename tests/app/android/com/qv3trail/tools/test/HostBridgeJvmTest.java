package com.qv3trail.tools.test;

import com.qv3trail.tools.FlurrySupport;
import com.qv3trail.tools.GameActivity;
import com.qv3trail.tools.GoogleAds;
import com.qv3trail.tools.HostCallLog;
import java.util.Arrays;
import java.util.List;

/**
 * Loads the game's native library into a real JVM and checks both directions of the host
 * interface: the native side calling the host's static methods, and the host calling the exported
 * natives. Exits with status 1 on the first failed check.
 */
public final class HostBridgeJvmTest {
    private static int checks = 0;

    private static void check(boolean ok, String what) {
        checks++;
        if (!ok) {
            System.out.println("FAILED: " + what);
            System.exit(1);
        }
    }

    private static void checkEquals(Object expected, Object actual, String what) {
        check(expected.equals(actual), what + ": expected <" + expected + "> but was <" + actual + ">");
    }

    private static void checkCalls(String what, String... expected) {
        checkEquals(Arrays.asList(expected), HostCallLog.take(), what);
    }

    public static void main(String[] args) {
        System.loadLibrary(args.length > 0 ? args[0] : "wintrovale_jvmtest");
        NativeProbe.installGameHooks();
        HostCallLog.take();

        // --- native to Java: game services ---------------------------------------------------------
        GameActivity.signedIn = false;
        check(!NativeProbe.isSignedIn(), "signed out");
        checkEquals("Anonymous", NativeProbe.userName(), "name when signed out");
        checkCalls("sign-in checks", "isUserSignedIn()", "isUserSignedIn()");

        NativeProbe.showLeaderboards();
        checkCalls("leaderboards while signed out", "isUserSignedIn()", "signInUser()", "showLeaderboards()");
        check(NativeProbe.isSignedIn(), "signed in after the prompt");
        NativeProbe.showAchievements();
        checkCalls("achievements while signed in", "isUserSignedIn()", "isUserSignedIn()", "showAchievements()");

        checkEquals("Polar Pete", NativeProbe.userName(), "name when signed in");
        String unusual = "Bj\u00f6rn \u2744 \ud83c\udfc2 a\u0000b";
        GameActivity.userName = unusual;
        checkEquals(unusual, NativeProbe.userNameThroughBridge(), "name with NUL and a surrogate pair");
        GameActivity.userName = null;
        checkEquals("", NativeProbe.userNameThroughBridge(), "a null name from the host");
        GameActivity.userName = "Polar Pete";
        HostCallLog.take();

        NativeProbe.postRaceTime(0, 0, 83.4567f);
        NativeProbe.postRaceTime(2, 9, 0.0f);
        NativeProbe.postRaceTime(0, 0, -1.0f);
        NativeProbe.postRaceTime(3, 0, 50.0f);
        NativeProbe.postRaceTime(0, 10, 50.0f);
        checkCalls("race times", "postScore(\"CgkIqv3trailEAIQAA\", 83456)", "postScore(\"CgkIqv3trailEAIQCJ\", 0)");
        NativeProbe.postAchievement("CgkIqv3trailEAIQDA", " ");
        NativeProbe.postAchievement("CgkIqv3trailEAIQDB", "");
        checkCalls("achievements", "postAchievement(\"CgkIqv3trailEAIQDA\", \" \")",
                   "postAchievement(\"CgkIqv3trailEAIQDB\", \"\")");
        NativeProbe.openURL("https://www.qv3trail.example/games-google-play/");
        checkCalls("open URL", "openURL(\"https://www.qv3trail.example/games-google-play/\")");

        // --- native to Java: ads --------------------------------------------------------------------
        GoogleAds.interstitialReady = true;
        check(!NativeProbe.showInterstitial(2), "Chartboost interstitial is not shown from here");
        checkCalls("host not asked for another network");
        checkEquals("", NativeProbe.takeGameHookLog(), "no mute for another network");
        check(NativeProbe.showInterstitial(1), "AdMob interstitial shown");
        checkCalls("host asked", "static_showInterstitialAdIfReady()");
        checkEquals("mute;", NativeProbe.takeGameHookLog(), "audio muted while the ad shows");
        GoogleAds.interstitialReady = false;
        check(!NativeProbe.showInterstitial(1), "no interstitial ready");
        checkEquals("", NativeProbe.takeGameHookLog(), "audio stays on");
        HostCallLog.take();
        NativeProbe.setBannerHidden(true);
        checkCalls("banner call with the banner network disabled", "static_setBannerAdHidden(true)");

        // --- native to Java: the signatures the audio uses ------------------------------------------
        int first = NativeProbe.playEffect("sounds/motor2.wav", true, 1.5f, -0.25f, 0.5f);
        int second = NativeProbe.playEffect("C5.wav", false, 0.6f, 0.0f, 1.0f);
        check(first > 0 && second == first + 1, "effect ids come back");
        checkCalls("effects", "playEffect(\"sounds/motor2.wav\", true, 1.5, -0.25, 0.5)",
                   "playEffect(\"C5.wav\", false, 0.6, 0.0, 1.0)");
        check(NativeProbe.musicVolumeAfterSetting(0.25f) == 0.25f, "float there and back");
        HostCallLog.take();
        int engineId = second + 1;
        checkEquals(engineId + "|true|0.062500|0.200000|false", NativeProbe.runAudioEngine(), "the sound engine's answers");
        checkCalls("every operation of the game's sound engine",
                   "preloadBackgroundMusic(\"race1.mp3\")", "playBackgroundMusic(\"race1.mp3\", false)",
                   "pauseBackgroundMusic()", "resumeBackgroundMusic()", "rewindBackgroundMusic()",
                   "setBackgroundMusicVolume(0.0625)", "setEffectsVolume(0.2)",
                   "playEffect(\"motor2.wav\", true, 1.0, 0.0, 0.1)", "isBackgroundMusicPlaying()",
                   "getBackgroundMusicVolume()", "getEffectsVolume()",
                   "setEffectPitch(" + engineId + ", 1.5)", "setEffectVolume(" + engineId + ", 0.48)",
                   "setEffectPriority(" + engineId + ", 4000000)", "pauseEffect(" + engineId + ")",
                   "resumeEffect(" + engineId + ")", "stopEffect(" + engineId + ")", "pauseAllEffects()",
                   "resumeAllEffects()", "stopAllEffects()", "preloadEffect(\"C5.wav\")", "unloadEffect(\"C5.wav\")",
                   "stopBackgroundMusic()", "isBackgroundMusicPlaying()", "end()");

        // --- Java to native: the exported natives ---------------------------------------------------
        checkEquals(14, GameActivity.getGoogleAnalyticsId().length(), "analytics id length");
        checkEquals("", FlurrySupport.getFlurryLicenseKey(), "Flurry key");
        checkEquals(38, GoogleAds.getInterstitialAdId().length(), "interstitial ad id length");
        checkEquals(38, GoogleAds.getBannerAdId().length(), "banner ad id length");
        checkEquals(120000L, GoogleAds.getInterstitialPopupDelayInMiliseconds(), "default delay");
        NativeProbe.setDelaySeconds(2.5f);
        checkEquals(2500L, GoogleAds.getInterstitialPopupDelayInMiliseconds(), "2.5 s");
        NativeProbe.setDelaySeconds(0.0019f);
        checkEquals(1L, GoogleAds.getInterstitialPopupDelayInMiliseconds(), "0.0019 s");
        GoogleAds.finishedShowingInterstitialAd();
        checkEquals("continue;unmute;", NativeProbe.takeGameHookLog(), "a closed ad brings back the menu, then sound");
        GoogleAds.startedShowingInterstitialAd();
        GoogleAds.updateUIForBannerAdSize();
        checkEquals("", NativeProbe.takeGameHookLog(), "the other two callbacks do nothing");
        checkCalls("no host calls from the callbacks");

        // --- the game's host contract: every method it names is a static method of the host ---------
        checkEquals("", NativeProbe.contractMethodsMissingFromHost(), "host methods missing for the contract");
        checkCalls("looking methods up calls none of them");

        // --- missing and throwing methods -----------------------------------------------------------
        checkEquals("false||skipped|0", NativeProbe.callMissing(), "missing methods give neutral values");
        checkEquals("false||skipped|0", NativeProbe.callMissing(), "and again, from the cache");
        HostCallLog.take();
        HostCallLog.throwFrom = "isUserSignedIn";
        checkEquals("none|false", NativeProbe.callThrowing(), "a throwing method gives no result");
        HostCallLog.throwFrom = "";
        check(NativeProbe.isSignedIn(), "the bridge still works after an exception");
        HostCallLog.take();

        // --- no local reference growth --------------------------------------------------------------
        HostCallLog.recording = false;
        checkEquals(100000, NativeProbe.repeatCalls(100000), "100000 calls inside one native frame");
        for (int i = 0; i < 100000; i++) {
            if (GoogleAds.getBannerAdId().length() != 38) check(false, "banner id in a loop");
        }
        HostCallLog.recording = true;
        HostCallLog.take();

        System.out.println("host bridge JVM test: " + checks + " checks passed");
    }
}
