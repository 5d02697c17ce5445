package com.qv3trail.tools.audio;

import com.qv3trail.tools.HostCallLog;

/** The host's music player, as the native side calls it; records every call. */
public class CorvaneMusic {
    private static boolean playing = false;
    private static float volume = 1.0f;

    public static void playBackgroundMusic(String file, boolean loop) {
        HostCallLog.record("playBackgroundMusic", file, loop);
        playing = true;
    }

    public static void stopBackgroundMusic() {
        HostCallLog.record("stopBackgroundMusic");
        playing = false;
    }

    public static void pauseBackgroundMusic() { HostCallLog.record("pauseBackgroundMusic"); }

    public static void resumeBackgroundMusic() { HostCallLog.record("resumeBackgroundMusic"); }

    public static void rewindBackgroundMusic() { HostCallLog.record("rewindBackgroundMusic"); }

    public static boolean isBackgroundMusicPlaying() {
        HostCallLog.record("isBackgroundMusicPlaying");
        return playing;
    }

    public static float getBackgroundMusicVolume() {
        HostCallLog.record("getBackgroundMusicVolume");
        return volume;
    }

    public static void setBackgroundMusicVolume(float value) {
        HostCallLog.record("setBackgroundMusicVolume", value);
        volume = value;
    }

    public static void preloadBackgroundMusic(String file) { HostCallLog.record("preloadBackgroundMusic", file); }
}
