package com.zarn.ads;

import com.veltrane.test.Recorder;

/** An older ad side: only rewarded videos, and no native callbacks declared. */
public final class ChartboostHelper {
    private ChartboostHelper() {}

    public static boolean sShowRewardedVideoAd() {
        Recorder.record("sShowRewardedVideoAd", "()Z");
        return Recorder.answer();
    }
}
