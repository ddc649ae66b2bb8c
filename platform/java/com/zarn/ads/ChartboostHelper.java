package com.zarn.ads;

import com.veltrane.desktop.PlatformLog;

/** Desktop ad side: there is no ad network, so no ad is ever ready or shown. */
public final class ChartboostHelper {
    private ChartboostHelper() {}

    public static boolean sShowInterstitial() {
        PlatformLog.call("ChartboostHelper", "sShowInterstitial", "\"answer\":false");
        return false;
    }

    public static boolean sShowRewardedVideoAd() {
        PlatformLog.call("ChartboostHelper", "sShowRewardedVideoAd", "\"answer\":false");
        return false;
    }

    public static boolean sIsRewardedVideoReady() {
        PlatformLog.call("ChartboostHelper", "sIsRewardedVideoReady", "\"answer\":false");
        return false;
    }

    // Implemented by the game; an ad network's listener would call them. Never called here
    // because no ad is ever shown.
    static native void nativeInterstitialClosed();

    static native void nativeRewardedChipsReceived(int amount);
}
