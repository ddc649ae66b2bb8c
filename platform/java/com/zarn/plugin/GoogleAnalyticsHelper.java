package com.zarn.plugin;

import com.veltrane.desktop.PlatformLog;

/** Desktop analytics side: hits are recorded, not sent. */
public final class GoogleAnalyticsHelper {
    private GoogleAnalyticsHelper() {}

    public static void sSendScreenView(String screenName) {
        PlatformLog.call("GoogleAnalyticsHelper", "sSendScreenView", null, screenName);
    }

    public static void sSendEvent(String category, String action, String label, long value) {
        PlatformLog.call("GoogleAnalyticsHelper", "sSendEvent", null, category, action, label, value);
    }

    public static void sStartSession(String name) {
        PlatformLog.call("GoogleAnalyticsHelper", "sStartSession", null, name);
    }
}
