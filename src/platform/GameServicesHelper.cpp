/*
 * Turns leaderboard and achievement requests into static calls on the platform class, keeping no
 * state between them and returning no result to the caller.
 */
#include "platform/GameServicesHelper.h"

#include "platform/JniCall.h"

namespace {
// The platform-side class is named without the s.
constexpr const char* CLASS_PATH = "com/zarn/plugin/GameServiceHelper";
} // namespace

GameServicesHelper* GameServicesHelper::getInstance() {
    static GameServicesHelper instance;
    return &instance;
}

void GameServicesHelper::showLeaderboards() {
    platform::callStaticVoid(CLASS_PATH, "sShowLeaderboards", "()V");
}

void GameServicesHelper::submitHighScore(const std::string& leaderboardId, std::uint64_t score) {
    // The signature takes the score first, as a signed 64-bit Java long (J), then the id, the
    // reverse of this method's own parameters.
    platform::callStaticVoid(CLASS_PATH, "sSubmitScore", "(JLjava/lang/String;)V",
                             static_cast<std::int64_t>(score), leaderboardId);
}

void GameServicesHelper::showAchievements() {
    platform::callStaticVoid(CLASS_PATH, "sShowAchievements", "()V");
}

void GameServicesHelper::reportAchievement(const std::string& achievementId, std::uint16_t current,
                                           std::uint16_t total, bool /*show*/) {
    // No steps at all: nothing done counts as nothing, anything done as complete (rather than
    // dividing by zero).
    float percent = 0.0f;
    if (total == 0) {
        percent = current > 0 ? 100.0f : 0.0f;
    } else {
        // The casts avoid integer division: 3 of 12 gives 25, not 0.
        percent = static_cast<float>(current) / static_cast<float>(total) * 100.0f;
    }
    // Progress of zero is not reported at all.
    if (percent <= 0.0f) {
        return;
    }
    // A count past the total is capped: 12 of 10 gives 120 and is sent as 100.
    if (percent > 100.0f) {
        percent = 100.0f;
    }
    platform::callStaticVoid(CLASS_PATH, "sReportAchievement", "(Ljava/lang/String;F)V", achievementId,
                             percent);
}
