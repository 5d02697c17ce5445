package com.qv3trail.tools;

import java.util.ArrayList;
import java.util.List;

/** What the native side called on the host classes, in order, for the JVM tests. */
public final class HostCallLog {
    private static final List<String> calls = new ArrayList<>();
    /** Whether calls are recorded (off for long runs of calls). */
    public static boolean recording = true;
    /** A method of this name throws instead of answering. */
    public static String throwFrom = "";

    private HostCallLog() {}

    /** Records "name(arg, arg)" and throws when the test asked this method to. */
    public static synchronized void record(String name, Object... args) {
        if (recording) {
            StringBuilder call = new StringBuilder(name).append('(');
            for (int i = 0; i < args.length; i++) {
                if (i > 0) call.append(", ");
                Object arg = args[i];
                call.append(arg instanceof String ? "\"" + arg + "\"" : String.valueOf(arg));
            }
            calls.add(call.append(')').toString());
        }
        if (name.equals(throwFrom)) throw new IllegalStateException(name + " failed on purpose");
    }

    public static synchronized List<String> take() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }
}
