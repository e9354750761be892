#pragma once
// The game-services client: sign-in of the local player, achievements, a leaderboard and the
// client's own screens for them. A phone build puts the platform's client behind this interface;
// the desktop uses the local services (local_game_services.h). Every callback runs on the main
// thread, in a later frame than the call that asked for it.
#include <functional>
#include <string>

namespace qb {

// Where the client shows its pop-ups ("achievement unlocked").
enum class PopupPosition { Top, Bottom };

class GameServices {
  public:
    using Done = std::function<void(bool ok)>;

    virtual ~GameServices() = default;
    // The installed client, or the process's local services when none is.
    static GameServices& get();
    static void install(GameServices* client);

    virtual bool isSignedIn() const = 0;
    // Signs the local player in; done gets the outcome.
    virtual void authenticate(Done done) = 0;
    // Sets an achievement's progress in percent (100 unlocks it). Fails while signed out.
    virtual void reportProgress(const std::string& achievementId, double percent,
                                Done done = {}) = 0;
    // Posts a score to a leaderboard, which keeps the player's best. Fails while signed out.
    virtual void reportScore(const std::string& leaderboardId, long long score, Done done = {}) = 0;
    // The client's screens; a signed-out player sees none.
    virtual void showLeaderboard(const std::string& leaderboardId) = 0;
    virtual void showAchievements() = 0;
    // The back key while one of those screens is over the game: closes it and says so. A phone's
    // client takes that key in its own screen, so the game never sees it there (false).
    virtual bool closeScreen() { return false; }
    virtual void setPopupPosition(PopupPosition position) = 0;
};

}  // namespace qb
