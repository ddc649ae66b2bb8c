package com.zarn.plugin;

import com.veltrane.test.Recorder;

public final class GameServiceHelper {
    private GameServiceHelper() {}

    public static void sShowLeaderboards() {
        Recorder.record("sShowLeaderboards", "()V");
    }

    public static void sSubmitScore(long score, String leaderboardId) {
        Recorder.record("sSubmitScore", "(JLjava/lang/String;)V", score, leaderboardId);
    }

    /** A decoy with the native operation's own argument order, which is not the wire order. */
    public static void sSubmitScore(String leaderboardId, long score) {
        Recorder.record("sSubmitScore", "(Ljava/lang/String;J)V", leaderboardId, score);
    }

    public static void sShowAchievements() {
        Recorder.record("sShowAchievements", "()V");
    }

    public static void sReportAchievement(String achievementId, float percent) {
        Recorder.record("sReportAchievement", "(Ljava/lang/String;F)V", achievementId, percent);
    }

    /** A decoy: the percent travels as a float. */
    public static void sReportAchievement(String achievementId, double percent) {
        Recorder.record("sReportAchievement", "(Ljava/lang/String;D)V", achievementId, percent);
    }
}
