package com.zarn.plugin;

import com.veltrane.desktop.PlatformLog;

/** Desktop utility side: there is no store page or mail client, so the requests are recorded. */
public final class UtilityHelper {
    private UtilityHelper() {}

    public static void sRateUs() {
        PlatformLog.call("UtilityHelper", "sRateUs", null);
    }

    public static void sSendFeedback(String mailAddress, String subject) {
        PlatformLog.call("UtilityHelper", "sSendFeedback", null, mailAddress, subject);
    }
}
