package com.zarn.plugin;

import com.veltrane.desktop.PlatformLog;
import com.veltrane.desktop.ScoreStore;
import java.util.Map;

/**
 * Desktop game services: submissions are recorded; the leaderboards are the game's own best
 * scores per mode, read from its store file. The leaderboard ids come from the system property
 * veltrane.leaderboards ("easy,medium,hard").
 */
public final class GameServiceHelper {
    private static final String[] MODE_NAMES = {"Easy", "Medium", "Hard"};

    private GameServiceHelper() {}

    public static void sShowLeaderboards() {
        String[] ids = System.getProperty("veltrane.leaderboards", "").split(",", -1);
        Map<String, Integer> store = ScoreStore.readIntegers(PlatformLog.dataDirectory());
        StringBuilder boards = new StringBuilder("\"leaderboards\":[");
        for (int mode = 1; mode <= MODE_NAMES.length; ++mode) {
            String id = mode - 1 < ids.length ? ids[mode - 1] : "";
            Integer best = store.get("bestscore_" + mode);
            int score = best == null ? 0 : best;
            System.err.println("Leaderboard " + MODE_NAMES[mode - 1] + " (" + id + "): best score " + score);
            if (mode > 1) {
                boards.append(',');
            }
            boards.append("{\"mode\":").append(mode).append(",\"id\":");
            PlatformLog.appendString(boards, id);
            boards.append(",\"best\":").append(score).append('}');
        }
        boards.append(']');
        PlatformLog.call("GameServiceHelper", "sShowLeaderboards", boards.toString());
    }

    public static void sSubmitScore(long score, String leaderboardId) {
        PlatformLog.call("GameServiceHelper", "sSubmitScore", null, score, leaderboardId);
    }

    public static void sShowAchievements() {
        PlatformLog.call("GameServiceHelper", "sShowAchievements", null);
    }

    public static void sReportAchievement(String achievementId, float percent) {
        PlatformLog.call("GameServiceHelper", "sReportAchievement", null, achievementId, percent);
    }
}
