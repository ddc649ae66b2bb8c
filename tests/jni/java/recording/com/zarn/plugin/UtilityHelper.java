package com.zarn.plugin;

import com.veltrane.test.Recorder;

public final class UtilityHelper {
    private UtilityHelper() {}

    public static void sRateUs() {
        Recorder.record("sRateUs", "()V");
    }

    public static void sSendFeedback(String mailAddress, String subject) {
        Recorder.record("sSendFeedback", "(Ljava/lang/String;Ljava/lang/String;)V", mailAddress, subject);
    }
}
