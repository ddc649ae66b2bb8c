package com.veltrane.test;

import java.util.ArrayList;
import java.util.List;

/**
 * What the recording platform classes received, in order: one entry per call, "method signature"
 * followed by the arguments, each after a '|'. The test sets the answer of the bool methods and
 * can make the next calls throw.
 */
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();
    private static boolean answer = false;
    private static boolean throwing = false;

    private Recorder() {}

    public static synchronized void record(String method, String signature, Object... args) {
        StringBuilder entry = new StringBuilder(method).append(' ').append(signature);
        for (Object arg : args) {
            entry.append('|').append(arg);
        }
        calls.add(entry.toString());
        if (throwing) {
            throw new IllegalStateException("recording platform side told to fail in " + method);
        }
    }

    public static synchronized String[] take() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    public static synchronized void setAnswer(boolean value) {
        answer = value;
    }

    public static synchronized boolean answer() {
        return answer;
    }

    public static synchronized void setThrowing(boolean value) {
        throwing = value;
    }

    /** Threads the VM runs in the main group, attached native threads included. */
    public static int threadCount() {
        return Thread.activeCount();
    }
}
