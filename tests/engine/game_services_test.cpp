// The local game services: sign-in answers, reports kept in their file across a restart, the
// screens and the pop-up as panels of the game.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/handoff.h"
#include "platform/local_game_services.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "temp_dir.h"

namespace qb {
namespace {

using SignIn = LocalGameServices::SignIn;
// One step is a sixtieth of a second, so the frame counts below convert to time: 160 frames are
// about 2.67 s.
constexpr float kFrame = 1.f / 60.f;
const char* const kStars = "ACH_STARS_0000001";
const char* const kMode2 = "ACH_MODE2_0000002";
const char* const kBoard = "LBD_BEST_00000001";

// Each test gets its own temporary directory and engine from this fixture. A test opens the
// services on a file, signs in, makes reports and then steps the engine, because answers, screens
// and pop-ups arrive during later frames and not inside the call. The log is shared by the whole
// process, so the fixture clears it before every test.
class LocalServices : public ::testing::Test {
  protected:
    LocalServices() {
        setLogEcho(false);
        clearLog();
        // The queue is reached through a free function and outlives a test, so work left by an
        // earlier one must not reach this test's frames.
        mainThreadQueue().drain();
    }
    ~LocalServices() override { setLogEcho(true); }

    // Opens the services on the test's file, knowing two achievements and one leaderboard.
    void open(LocalGameServices& s, SignIn mode = SignIn::Succeed, bool consent = true) {
        // The expectation makes this helper fit only for a file the services accept; the tests
        // with a foreign file call open themselves.
        EXPECT_TRUE(s.open(dir.file("services.sqlite")));
        // The two numbers are delays in frames: Succeed and Fail answer on frame 2, Late on frame
        // 10, as the sign-in table below checks.
        s.setSignIn(mode, 2, 10);
        // The flag is captured by value because the services call the check after this helper has
        // returned.
        s.setConsentCheck([consent] { return consent; });
        s.setCatalogue({{kStars, "Get 10 stars"}, {kMode2, "Upgrade to mode 2"}},
                       {{kBoard, "Best score"}});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }
    // Two frames are just enough for the delay that open sets. The tests that skip that helper
    // rely on the default settings answering as soon. A failed ASSERT leaves only this function,
    // so the calling test still runs on.
    void signIn(LocalGameServices& s) {
        s.authenticate({});
        frames(2);
        ASSERT_TRUE(s.isSignedIn());
    }
    // Counts lines equal to the whole text; a line that merely contains it does not count.
    static int logged(const std::string& line) {
        const auto& lines = logLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    test::TempDir dir;
    Engine engine;
};

TEST_F(LocalServices, SignInAnswersAsConfiguredAndNeverBeforeConsent) {
    struct Case {
        SignIn mode;
        bool consent;
        int frame;  // the frame of the answer; 0: none within 40 frames
        std::optional<bool> result;
    };
    // Without consent the answer is a refusal on frame 2 even in Late mode, so the long delay
    // applies only to a request that was let through.
    const Case cases[] = {
        {SignIn::Succeed, true, 2, true},   {SignIn::Fail, true, 2, false},
        {SignIn::Late, true, 10, true},     {SignIn::Never, true, 0, std::nullopt},
        {SignIn::Succeed, false, 2, false}, {SignIn::Late, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << signInName(c.mode) << " consent " << c.consent);
        // Every case opens the same file with a new object. Fail following Succeed must still end
        // signed out, which shows that being signed in is not stored.
        LocalGameServices s;
        open(s, c.mode, c.consent);
        std::optional<bool> answer;
        int answeredAt = 0;
        s.authenticate([&](bool ok) {
            answer = ok;
            answeredAt = static_cast<int>(engine.clock().frameCount);
        });
        // Reading the frame count after the call is sound because no frame has run in between. For
        // Late, the difference from answeredAt must be 10.
        const int start = static_cast<int>(engine.clock().frameCount);
        EXPECT_FALSE(answer) << "answered inside the call";
        // Four times the longest delay, so a missing answer means that none is coming.
        frames(40);
        EXPECT_EQ(answer, c.result);
        // With no answer answeredAt keeps its initial 0, and the difference would mean nothing.
        if (c.frame) {
            EXPECT_EQ(answeredAt - start, c.frame);
        }
        EXPECT_EQ(s.isSignedIn(), c.result.value_or(false));
        EXPECT_EQ(s.signInRequests(), 1);
    }
    // Two of the cases lack consent, and the log is not cleared between cases, so the line adds up
    // to 2.
    EXPECT_EQ(logged("game services: no sign-in before the privacy notice is accepted"), 2);
}

TEST_F(LocalServices, ReportsNeedASignedInPlayerAndAKnownId) {
    LocalGameServices s;
    open(s);
    std::vector<bool> answers;
    auto note = [&](bool ok) { answers.push_back(ok); };
    // A refused report still gets its answer, false, one frame later, and stores nothing.
    s.reportProgress(kStars, 100.0, note);
    s.reportScore(kBoard, 300, note);
    frames(1);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_TRUE(s.achievements().empty());
    EXPECT_FALSE(s.bestScore(kBoard));

    signIn(s);
    answers.clear();
    s.reportProgress("NOT_CONFIGURED_ID", 100.0, note);
    s.reportProgress(kStars, 100.0, note);
    s.reportScore("NOT_A_BOARD", 10, note);
    s.reportScore(kBoard, 300, note);
    EXPECT_TRUE(answers.empty()) << "answered inside the call";
    frames(1);
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(logged("game services: no achievement NOT_CONFIGURED_ID"), 1);
    EXPECT_EQ(s.achievements().size(), 1u);
    // Refused reports are listed too: two from before the sign-in and four after it. Index 0 is
    // the early kStars report, index 3 the one made when signed in.
    ASSERT_EQ(s.reports().size(), 6u);
    EXPECT_FALSE(s.reports()[0].accepted);
    EXPECT_TRUE(s.reports()[3].accepted);
}

TEST_F(LocalServices, ProgressOnlyGrowsBestScoreIsKeptAndBothSurviveARestart) {
    {
        // The inner block destroys the first services before the second ones open the same file.
        LocalGameServices s;
        open(s);
        signIn(s);
        s.reportProgress(kMode2, 40.0);
        s.reportProgress(kMode2, 20.0);  // lower: kept at 40
        s.reportProgress(kStars, 100.0);
        s.reportProgress(kStars, 100.0);  // already unlocked: one unlock only
        s.reportScore(kBoard, 500);
        s.reportScore(kBoard, 120);
        frames(1);
        EXPECT_EQ(logged("game services: achievement unlocked " + std::string(kStars)), 1);
    }
    // A new process on the same file, not signed in yet, holds what was reported.
    LocalGameServices again;
    open(again);
    EXPECT_FALSE(again.isSignedIn());
    const auto stored = again.achievements();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].id, kMode2);
    EXPECT_DOUBLE_EQ(stored[0].progress, 40.0);
    EXPECT_FALSE(stored[0].unlocked);
    EXPECT_EQ(stored[1].id, kStars);
    EXPECT_TRUE(stored[1].unlocked);
    EXPECT_EQ(again.bestScore(kBoard), 500);
    // Only the results are kept in the file; the list of single reports starts empty with each
    // run.
    EXPECT_TRUE(again.reports().empty());
}

TEST_F(LocalServices, AFileThatIsNoDatabaseIsLeftAloneAndTheServicesKeepWorking) {
    const std::string path = dir.file("services.sqlite");
    const std::string junk = "not a database, but the player's file all the same\n";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // open looks at them.
    std::ofstream(path) << junk;
    LocalGameServices s;
    EXPECT_FALSE(s.open(path));
    s.setConsentCheck([] { return true; });
    signIn(s);
    bool ok = false;
    // No catalogue was set here, and the score is accepted all the same: ids are checked only
    // against a catalogue that has been given.
    s.reportScore(kBoard, 42, [&](bool r) { ok = r; });
    frames(1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(s.bestScore(kBoard), 42);
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
}

// Once the services wrote their tables into such a file and switched it to the WAL journal.
TEST_F(LocalServices, AnotherProgramsDatabaseIsRefusedAndLeftAsItIs) {
    // The found text must match the log line exactly. In the third case the table has a name the
    // services use, and one extra index is enough to refuse the file.
    const struct {
        const char* what;
        const char* sql;
        const char* found;
    } cases[] = {
        {"other tables", "CREATE TABLE photos (id INTEGER PRIMARY KEY, data BLOB)",
         "it holds \"photos\", which is none of this file's tables"},
        {"a table of our name and another shape", "CREATE TABLE scores (player TEXT, points INT)",
         "its \"scores\" table has other columns than this file's"},
        {"our tables beside another",
         "CREATE TABLE achievements(id TEXT PRIMARY KEY, progress REAL NOT NULL, unlocked_at "
         "TEXT); CREATE INDEX by_progress ON achievements(progress)",
         "it holds \"by_progress\", which is none of this file's tables"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A directory of its own for each case, so the count of entries at the end sees this
        // database and nothing from another case.
        test::TempDir files;
        const std::string path = files.file("services.sqlite");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the bytes are read, so the copy to compare with is the finished file.
        sqlite3_close(db);
        const std::string before = test::readBytes(path);
        clearLog();

        LocalGameServices s;
        EXPECT_FALSE(s.open(path));
        EXPECT_EQ(logged("game services: " + path + " holds another program's database (" +
                         c.found + "); it is left as it is and nothing is kept past this run"),
                  1);
        s.setConsentCheck([] { return true; });
        signIn(s);
        s.reportScore(kBoard, 42);
        frames(1);
        EXPECT_EQ(s.bestScore(kBoard), 42);  // kept in memory
        s.open("");
        // Compared with == inside EXPECT_TRUE so that a failure does not print the whole binary
        // file.
        EXPECT_TRUE(test::readBytes(path) == before) << "the other program's database changed";
        // A journal or other side file left next to the database would raise the count above 1.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "files were added beside it";
    }
}

TEST_F(LocalServices, ReopeningDropsAnswersStillDue) {
    LocalGameServices s;
    open(s, SignIn::Late);
    bool answered = false;
    s.authenticate([&](bool) { answered = true; });
    // The second open comes before any frame, while the Late answer is still due on frame 10. The
    // 20 frames run past that point, and the callback must not be called even with false.
    open(s, SignIn::Succeed);
    frames(20);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(s.isSignedIn());
}

TEST_F(LocalServices, ScreensShowOnlyToASignedInPlayerAndCloseWithTheirButton) {
    // The scene is empty, so the panels found later come from the services.
    engine.registerScene("menu", [](Engine&) {});
    engine.loadSceneNow("menu");
    LocalGameServices s;
    open(s);
    s.showAchievements();
    s.showLeaderboard(kBoard);
    EXPECT_FALSE(engine.find("GameServicesAchievements"));
    EXPECT_FALSE(engine.find("GameServicesLeaderboard"));

    signIn(s);
    s.reportProgress(kStars, 100.0);
    s.reportProgress(kMode2, 50.0);
    s.reportScore(kBoard, 777);
    frames(1);
    s.showAchievements();
    s.showAchievements();  // a second tap opens no second screen
    frames(1);
    GameObject* screen = engine.find("GameServicesAchievements");
    ASSERT_TRUE(screen);
    // Looks up a path below the open screen. A missing node gives "(none)", which fails the
    // comparison with a readable text. It must not be used once the screen is closed, as the
    // pointer is then stale.
    auto text = [&](const std::string& path) {
        Transform* t = screen->transform().find(path);
        return t ? t->gameObject().getComponent<Label>()->text : std::string("(none)");
    };
    // The total comes to 2 with kStars at 100 and kMode2 at 50; only the full 100 counts as
    // unlocked.
    EXPECT_EQ(text("panel/count"), "1 of 2 unlocked");
    EXPECT_EQ(text("panel/row0/name"), "Get 10 stars");
    EXPECT_EQ(text("panel/row1/progress"), "50%");
    ASSERT_TRUE(engine.ui().clickByName("GameServicesAchievements/panel/close_btn"));
    frames(1);
    // This also proves the second tap: another screen of the same name would still be found after
    // one was closed.
    EXPECT_FALSE(engine.find("GameServicesAchievements"));

    s.showLeaderboard(kBoard);
    frames(1);
    ASSERT_TRUE(engine.find("GameServicesLeaderboard/panel/score"));
    EXPECT_EQ(engine.find("GameServicesLeaderboard/panel/score")->getComponent<Label>()->text,
              "777");
    EXPECT_EQ(engine.find("GameServicesLeaderboard/panel/title")->getComponent<Label>()->text,
              "Best score");
}

TEST_F(LocalServices, TheUnlockPopUpComesOnceAtThePositionSet) {
    engine.registerScene("menu", [](Engine&) {});
    engine.loadSceneNow("menu");
    LocalGameServices s;
    open(s);
    signIn(s);
    s.reportProgress(kStars, 100.0);
    s.reportProgress(kMode2, 100.0);
    // Set after both reports but before a frame has run, which is early enough for the first card.
    s.setPopupPosition(PopupPosition::Top);
    frames(2);
    GameObject* card = engine.find("GameServicesPopup");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->getComponent<Widget>()->anchor.y, 1.f);
    EXPECT_EQ(engine.find("GameServicesPopup/name")->getComponent<Label>()->text, "Get 10 stars");
    frames(160);  // one card shows for 2.5 s, then the next
    ASSERT_TRUE(engine.find("GameServicesPopup"));
    EXPECT_EQ(engine.find("GameServicesPopup/name")->getComponent<Label>()->text,
              "Upgrade to mode 2");
    // By now 322 frames, about 5.37 s, have passed, more than the 5 s that two cards take one
    // after the other.
    frames(160);
    EXPECT_FALSE(engine.find("GameServicesPopup"));

    s.reportProgress(kStars, 100.0);  // already unlocked: no card
    frames(2);
    EXPECT_FALSE(engine.find("GameServicesPopup"));
}

}  // namespace
}  // namespace qb
