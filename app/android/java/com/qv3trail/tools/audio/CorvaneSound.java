package com.qv3trail.tools.audio;

import com.qv3trail.tools.HostCallLog;

/** The host's sound-effect player, as the native side calls it; records every call. */
public class CorvaneSound {
    private static int nextEffectId = 1;
    private static float effectsVolume = 1.0f;

    public static int playEffect(String file, boolean loop, float pitch, float pan, float gain) {
        HostCallLog.record("playEffect", file, loop, pitch, pan, gain);
        return nextEffectId++;
    }

    public static float getEffectsVolume() {
        HostCallLog.record("getEffectsVolume");
        return effectsVolume;
    }

    public static void setEffectsVolume(float volume) {
        HostCallLog.record("setEffectsVolume", volume);
        effectsVolume = volume;
    }

    public static void setEffectVolume(int id, float volume) { HostCallLog.record("setEffectVolume", id, volume); }

    public static void setEffectPitch(int id, float pitch) { HostCallLog.record("setEffectPitch", id, pitch); }

    public static void setEffectPriority(int id, int priority) { HostCallLog.record("setEffectPriority", id, priority); }

    public static void pauseEffect(int id) { HostCallLog.record("pauseEffect", id); }

    public static void resumeEffect(int id) { HostCallLog.record("resumeEffect", id); }

    public static void stopEffect(int id) { HostCallLog.record("stopEffect", id); }

    public static void pauseAllEffects() { HostCallLog.record("pauseAllEffects"); }

    public static void resumeAllEffects() { HostCallLog.record("resumeAllEffects"); }

    public static void stopAllEffects() { HostCallLog.record("stopAllEffects"); }

    public static void preloadEffect(String file) { HostCallLog.record("preloadEffect", file); }

    public static void unloadEffect(String file) { HostCallLog.record("unloadEffect", file); }

    public static void end() { HostCallLog.record("end"); }
}
