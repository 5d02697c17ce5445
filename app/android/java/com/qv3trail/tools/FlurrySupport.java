package com.qv3trail.tools;

/** The host's analytics start-up asks the game for its key. */
public class FlurrySupport {
    public static native String getFlurryLicenseKey();
}
