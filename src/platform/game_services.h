#pragma once
// The game-services client (achievements and leaderboard). The phone client is not available on the
// desktop; this stand-in keeps what the game reported so runs and tests can see it.
#include <map>
#include <string>

namespace qb {

class GameServices {
  public:
    virtual ~GameServices() = default;
    static GameServices& get();
    static void install(GameServices* client);

    // Reports a score to a leaderboard by its id; the completion handler is empty in this game.
    virtual void reportScore(const std::string& leaderboardId, long long score) {
        lastScores[leaderboardId] = score;
    }
    // The achievements and leaderboard screens of the client.
    virtual void showAchievements() { ++achievementScreens; }
    virtual void showLeaderboard() { ++leaderboardScreens; }

    std::map<std::string, long long> lastScores;
    int achievementScreens = 0, leaderboardScreens = 0;
};

}  // namespace qb
