package com.zarn.plugin;

import com.veltrane.test.Recorder;

/** An analytics side without events. */
public final class GoogleAnalyticsHelper {
    private GoogleAnalyticsHelper() {}

    public static void sSendScreenView(String screenName) {
        Recorder.record("sSendScreenView", "(Ljava/lang/String;)V", screenName);
    }

    public static void sStartSession(String name) {
        Recorder.record("sStartSession", "(Ljava/lang/String;)V", name);
    }
}
