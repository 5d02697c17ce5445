package com.qv3trail.tools;

/** The host's game services and URL opening, as the native side calls them; records every call. */
public class GameActivity {
    public static boolean signedIn = false;
    public static String userName = "Polar Pete";

    public static void signInUser() {
        HostCallLog.record("signInUser");
        signedIn = true;
    }

    public static void signOutUser() {
        HostCallLog.record("signOutUser");
        signedIn = false;
    }

    public static boolean isUserSignedIn() {
        HostCallLog.record("isUserSignedIn");
        return signedIn;
    }

    public static void showLeaderboards() { HostCallLog.record("showLeaderboards"); }

    public static void showAchievements() { HostCallLog.record("showAchievements"); }

    public static void postAchievement(String id, String text) { HostCallLog.record("postAchievement", id, text); }

    public static void postScore(String id, long score) { HostCallLog.record("postScore", id, score); }

    public static String getUserName() {
        HostCallLog.record("getUserName");
        return userName;
    }

    public static void openURL(String url) { HostCallLog.record("openURL", url); }

    /** Answered by the game: the analytics tracking id. */
    public static native String getGoogleAnalyticsId();
}
