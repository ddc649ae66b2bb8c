package com.zarn.ads;

import com.veltrane.test.Recorder;

public final class ChartboostHelper {
    private ChartboostHelper() {}

    public static boolean sShowInterstitial() {
        Recorder.record("sShowInterstitial", "()Z");
        return Recorder.answer();
    }

    public static boolean sShowRewardedVideoAd() {
        Recorder.record("sShowRewardedVideoAd", "()Z");
        return Recorder.answer();
    }

    public static boolean sIsRewardedVideoReady() {
        Recorder.record("sIsRewardedVideoReady", "()Z");
        return Recorder.answer();
    }

    static native void nativeInterstitialClosed();

    static native void nativeRewardedChipsReceived(int amount);

    /** The ad network's listener, as the test plays it. */
    public static void fireInterstitialClosed() {
        nativeInterstitialClosed();
    }

    public static void fireRewardedChipsReceived(int amount) {
        nativeRewardedChipsReceived(amount);
    }
}
