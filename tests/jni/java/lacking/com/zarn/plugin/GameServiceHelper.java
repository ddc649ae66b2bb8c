package com.zarn.plugin;

import com.veltrane.test.Recorder;

/** Game services whose achievement method has another signature (a double percent). */
public final class GameServiceHelper {
    private GameServiceHelper() {}

    public static void sSubmitScore(long score, String leaderboardId) {
        Recorder.record("sSubmitScore", "(JLjava/lang/String;)V", score, leaderboardId);
    }

    public static void sReportAchievement(String achievementId, double percent) {
        Recorder.record("sReportAchievement", "(Ljava/lang/String;D)V", achievementId, percent);
    }
}
