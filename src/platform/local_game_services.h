#pragma once
// The desktop's game services: the local player's achievements and best scores kept in an SQLite
// file of their own, the achievements and leaderboard screens drawn as panels of the game, and an
// "achievement unlocked" pop-up. Sign-in answers as configured (succeed, fail, answer late, never
// answer), so every path of the game's sign-in handling can run. Nobody signs in before the
// consent check says the player agreed.
//
// Answers come through the main-thread hand-off queue a fixed number of frames after the call,
// never inside it, so runs repeat exactly and callers see the same order as with a real client.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_services.h"

struct sqlite3;

namespace qb {

class LocalGameServices : public GameServices {
  public:
    enum class SignIn { Succeed, Fail, Late, Never };
    // An achievement or leaderboard the console knows: its id and the title the screens show.
    struct Item {
        std::string id, title;
    };
    struct StoredAchievement {
        std::string id;
        double progress = 0;  // percent
        bool unlocked = false;
    };
    // One call of this process, in order.
    struct Report {
        std::string kind;  // "achievement" or "score"
        std::string id;
        double value = 0;
        bool accepted = false;
    };

    LocalGameServices();
    ~LocalGameServices() override;
    LocalGameServices(const LocalGameServices&) = delete;
    LocalGameServices& operator=(const LocalGameServices&) = delete;

    // Opens (creating it and its folders) the services file; "" or ":memory:" keeps nothing past
    // the process. As in a new process, the player is signed out, answers still due are dropped,
    // the reports are forgotten and pop-ups come at the bottom. A file that cannot be opened, or is
    // not a services file, is left untouched: one log line, and the services keep their data in
    // memory.
    bool open(const std::string& path);
    const std::string& path() const { return path_; }

    // How sign-in answers: after answerFrames (at least 1), or lateFrames for Late.
    void setSignIn(SignIn mode, int answerFrames = 1, int lateFrames = 300);
    // Whether the player agreed to the privacy notice; unset means not.
    void setConsentCheck(std::function<bool()> given) { consentGiven_ = std::move(given); }
    // The ids a report may name, with their titles. Reports of other ids fail (when any are set).
    void setCatalogue(std::vector<Item> achievements, std::vector<Item> leaderboards);

    bool isSignedIn() const override { return signedIn_; }
    void authenticate(Done done) override;
    void reportProgress(const std::string& achievementId, double percent, Done done = {}) override;
    void reportScore(const std::string& leaderboardId, long long score, Done done = {}) override;
    void showLeaderboard(const std::string& leaderboardId) override;
    void showAchievements() override;
    bool closeScreen() override;
    void setPopupPosition(PopupPosition position) override;

    // What the file holds, in the order first reported.
    std::vector<StoredAchievement> achievements() const;
    std::optional<long long> bestScore(const std::string& leaderboardId) const;
    const std::vector<Report>& reports() const { return reports_; }
    int signInRequests() const { return signInRequests_; }
    PopupPosition popupPosition() const { return popup_; }

  private:
    // Runs task at the frames-th drain of the hand-off queue from now, unless open() ran since.
    void later(int frames, std::function<void()> task);
    void answer(const Done& done, bool ok) {
        later(1, [done, ok] {
            if (done) done(ok);
        });
    }
    bool knows(const std::vector<Item>& items, const std::string& id) const;
    std::string titleOf(const std::string& id) const;
    void showPopup(const std::string& title);

    std::string path_;
    sqlite3* db_ = nullptr;
    std::shared_ptr<int> generation_;  // replaced by open(); pending answers hold a weak copy
    bool signedIn_ = false;
    SignIn mode_ = SignIn::Succeed;
    int answerFrames_ = 1, lateFrames_ = 300;
    std::function<bool()> consentGiven_;
    std::vector<Item> achievementItems_, leaderboardItems_;
    std::vector<Report> reports_;
    int signInRequests_ = 0;
    PopupPosition popup_ = PopupPosition::Bottom;
};

// "succeed", "fail", "late" or "never"; false for anything else.
bool parseSignIn(const std::string& text, LocalGameServices::SignIn* out);
const char* signInName(LocalGameServices::SignIn mode);

// The process's local services (in memory until opened), used when no client is installed.
LocalGameServices& localGameServices();

}  // namespace qb
