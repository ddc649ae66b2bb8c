#pragma once
// The game-services bridge: leaderboards and achievements of the platform. Signing in is the
// platform side's business, so the sign-in members do nothing here. A function-local static
// instance without state.

#include <cstdint>
#include <string>

class GameServicesHelper {
  public:
    static GameServicesHelper* getInstance();

    void showLeaderboards();
    // The platform method takes the score first, then the leaderboard id. The score travels as
    // a Java long with the same 64 bits (a score above the long range arrives negative).
    void submitHighScore(const std::string& leaderboardId, std::uint64_t score);
    void showAchievements();
    // Sends current / total as a percent capped at 100; a percent of 0 sends nothing. A total
    // of 0 counts as complete when current is above 0. The last argument is not used.
    void reportAchievement(const std::string& achievementId, std::uint16_t current, std::uint16_t total,
                           bool show);

    void sigin() {}
    void signOut() {}
    void unlockAchievement(const std::string& /*achievementId*/) {}
    void showLeaderboard(const std::string& /*leaderboardId*/) {}
    // The platform side signs in on its own; the game never waits for it.
    bool isAuthInProgress() const { return true; }

    GameServicesHelper(const GameServicesHelper&) = delete;
    GameServicesHelper& operator=(const GameServicesHelper&) = delete;

  private:
    GameServicesHelper() = default;
};
