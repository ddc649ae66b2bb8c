package com.zarn.plugin;

import com.veltrane.test.Recorder;

public final class GoogleAnalyticsHelper {
    private GoogleAnalyticsHelper() {}

    public static void sSendScreenView(String screenName) {
        Recorder.record("sSendScreenView", "(Ljava/lang/String;)V", screenName);
    }

    public static void sSendEvent(String category, String action, String label, long value) {
        Recorder.record("sSendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V", category, action,
                label, value);
    }

    /** A decoy: an int value would mean the native side used the wrong signature. */
    public static void sSendEvent(String category, String action, String label, int value) {
        Recorder.record("sSendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", category, action,
                label, value);
    }

    public static void sStartSession(String name) {
        Recorder.record("sStartSession", "(Ljava/lang/String;)V", name);
    }
}
