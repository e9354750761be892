// The achievement check of the home menu, and its leaderboard and achievements buttons, on the
// desktop's local services as the game sets them up.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "menus/GPGSIds.h"
#include "menus/achievements.h"
#include "shell/local_services.h"
#include "shell/vintaro_engine.h"
#include "state/scene_flags.h"

namespace qb::test {
namespace {

using G = GPGSIds;

// Runs the home menu against local game services that each test installs afresh. The tests look at
// two traces: the reports the services received, accepted or refused, and the lines written to the
// log.
class Achievements : public FlowTest {
  protected:
    Achievements() {
        // The flag reads backwards: false means the privacy notice has been accepted, and while it
        // is true no sign-in goes out.
        prefs().setFlag("isPrivacyPolicy", false);
        EXPECT_TRUE(setUpLocalGameServices());
    }
    // The installed services are global, so they are taken out again when the test ends.
    ~Achievements() override { GameServices::install(nullptr); }
    LocalGameServices& services() { return localGameServices(); }
    // The answer to a sign-in comes some frames after the request, so the helper steps the game
    // before it checks.
    void signIn() {
        services().authenticate({});
        frames(3);
        ASSERT_TRUE(services().isSignedIn());
    }
    // The names of this run's achievement reports, in order.
    std::vector<std::string> reported(bool acceptedOnly = true) {
        // Reports carry service ids, which are turned back into names by trying each known name. A
        // report whose id matches no name drops out of the list. With acceptedOnly false, refused
        // reports count too, so an empty list then means that nothing was sent at all.
        std::vector<std::string> names;
        for (const auto& r : services().reports())
            if (r.kind == "achievement" && (r.accepted || !acceptedOnly))
                for (const std::string& n : G::achievementNames())
                    if (G::id(n) == r.id) names.push_back(n);
        return names;
    }
    // Counts whole lines that are equal, not parts of lines: "ACHIEVMENT CALLING LOGING" does not
    // count as "ACHIEVMENT CALLING".
    static int logged(const std::string& line) {
        const auto& lines = logLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

TEST_F(Achievements, EachRowIsDueExactlyWhenItsConditionHolds) {
    // The due list is compared as a vector, so each row fixes the order of the names as well as
    // which ones are due.
    struct Case {
        const char* what;
        std::function<void(PrefStore&)> set;
        std::vector<std::string> due;
    };
    // Rows come in pairs around a limit where there is one, such as 74 and 75 stars. A counter and
    // the achievement it earns need not share a name: glue_power_count is what earns the
    // use_invisible_power rows.
    const Case cases[] = {
        {"nothing yet", [](PrefStore&) {}, {}},
        {"74 stars",
         [](PrefStore& p) { p.setInt("Total_Stars", 74); },
         {G::achievement_get_10_stars}},
        {"75 stars",
         [](PrefStore& p) { p.setInt("Total_Stars", 75); },
         {G::achievement_get_10_stars, G::achievement_get_75_stars}},
        {"all 162 stars",
         [](PrefStore& p) { p.setInt("Total_Stars", 162); },
         {G::achievement_get_10_stars, G::achievement_get_75_stars, G::achievement_get_150_stars,
          G::achievement_complete_all_levels_with_3_stars}},
        {"tutorial done",
         [](PrefStore& p) { p.setFlag("isTutorialCompleted", true); },
         {G::achievement_complete_tutorial}},
        {"one use of each power",
         [](PrefStore& p) {
             // One use of each power earns nothing; the "once" rows become due from a count of 2,
             // as the next row shows.
             for (const char* k :
                  {"invisible_power_count", "freeze_power_count", "shield_power_count",
                   "glue_power_count", "noise_power_count", "extra_time_count"})
                 p.setInt(k, 1);
         },
         {}},
        {"second use of the invisible power",
         [](PrefStore& p) { p.setInt("invisible_power_count", 2); },
         {G::achievement_use_disable_camera_range_power_in_game_once}},
        {"glue used 11 times",
         [](PrefStore& p) { p.setInt("glue_power_count", 11); },
         {G::achievement_use_invisible_power_in_game_once,
          G::achievement_use_invisible_power_in_game_10_times}},
        {"freeze, shield, noise and time 10 times",
         [](PrefStore& p) {
             // A count of 10 earns these four their "once" row and nothing more.
             for (const char* k : {"freeze_power_count", "shield_power_count", "noise_power_count",
                                   "extra_time_count"})
                 p.setInt(k, 10);
         },
         {G::achievement_use_freeze_power_in_game_once,
          G::achievement_use_disable_laser_range_power_in_game_once,
          G::achievement_use_noise_detector_power_in_game_once,
          G::achievement_use_extra_time_power_in_game_once}},
        {"six powers in one level",
         [](PrefStore& p) { p.setInt("allPowerInOnceCount", 6); },
         {G::achievement_use_all_powers_once_in_any_level}},
        {"five powers in one level", [](PrefStore& p) { p.setInt("allPowerInOnceCount", 5); }, {}},
        {"mode 2 opened",
         [](PrefStore& p) {
             // Mode 2 counts as opened by the first of its 18 flags.
             std::vector<bool> open(18, false);
             open[0] = true;
             p.setFlagArray("isLevelUnock2", open);
         },
         {G::achievement_upgrade_to_mode_2}},
        {"mode 3 opened",
         [](PrefStore& p) {
             std::vector<bool> open(18, false);
             open[0] = true;
             p.setFlagArray("isLevelUnock3", open);
         },
         {G::achievement_upgrade_to_mode_3}},
        {"only a later level of mode 2 open",
         [](PrefStore& p) {
             // The fifth flag alone earns nothing, so the check reads the first entry and does not
             // look for just any open level.
             std::vector<bool> open(18, false);
             open[4] = true;
             p.setFlagArray("isLevelUnock2", open);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from an empty store. This also drops the privacy flag the fixture set,
        // which does not matter here because the check is called directly, without a sign-in.
        prefs().deleteAll();
        c.set(prefs());
        EXPECT_EQ(achievementsDue(), c.due);
    }
    prefs().deleteAll();
    // The number of invited friends is a static outside the store, so deleteAll does not reset it
    // and it gets its own check: 4 is too few, 5 is enough.
    SceneFlags::invited_friends = 4;
    EXPECT_TRUE(achievementsDue().empty());
    SceneFlags::invited_friends = 5;
    EXPECT_EQ(achievementsDue(), std::vector<std::string>{G::achievement_invite_5_friends});
}

TEST_F(Achievements, AHomeLoadReportsEachDueAchievementOnceAndTheServicesKeepThem) {
    // 80 stars pass the limits of 10 and 75 but not 150, and 3 uses of freeze pass its "once"
    // limit, so three achievements are due.
    prefs().setInt("Total_Stars", 80);
    prefs().setInt("freeze_power_count", 3);
    signIn();
    engine.loadSceneNow("home");
    frames(5);
    const std::vector<std::string> due = {G::achievement_get_10_stars, G::achievement_get_75_stars,
                                          G::achievement_use_freeze_power_in_game_once};
    EXPECT_EQ(reported(), due);
    EXPECT_EQ(services().popupPosition(), PopupPosition::Top);
    EXPECT_TRUE(find("GameServicesPopup"));

    // The next home load reports them again; the services unlock each only once.
    engine.loadSceneNow("home");
    frames(5);
    // Three reports from each of the two loads make six, while the unlock line is still logged
    // once.
    EXPECT_EQ(reported().size(), 6u);
    EXPECT_EQ(logged("game services: achievement unlocked " + G::id(G::achievement_get_75_stars)),
              1);

    // A restart: the file beside the store holds the three, before anyone signs in.
    ASSERT_TRUE(setUpLocalGameServices());
    // Read without a sign-in on the new services, so what is held can only have come from the
    // file.
    std::vector<std::string> held;
    for (const auto& a : services().achievements())
        if (a.unlocked) held.push_back(a.id);
    EXPECT_EQ(held, (std::vector<std::string>{G::id(due[0]), G::id(due[1]), G::id(due[2])}));
}

// At launch the home page opens a few frames before the sign-in the boot started answers; the
// page's reports wait for it instead of going out to be refused.
TEST_F(Achievements, TheFirstHomeLoadReportsOnceTheLaunchSignInAnswers) {
    prefs().setInt("Total_Stars", 12);
    services().authenticate({});  // the boot's sign-in, still on its way
    engine.loadSceneNow("home");
    frames(1);
    // Refused reports are included, so this also rules out a report that went out too early and
    // was turned down.
    EXPECT_TRUE(reported(false).empty()) << "reported before the sign-in answered";
    frames(5);
    EXPECT_EQ(reported(false), std::vector<std::string>{G::achievement_get_10_stars});
    EXPECT_EQ(reported(), std::vector<std::string>{G::achievement_get_10_stars});
    EXPECT_EQ(services().popupPosition(), PopupPosition::Top);
    EXPECT_EQ(services().signInRequests(), 1) << "the check never signs in";
}

TEST_F(Achievements, ASignedOutPageWaitsForASignInAndNeverStartsOne) {
    prefs().setInt("Total_Stars", 12);
    engine.loadSceneNow("home");
    // Ten times the frames a sign-in gets in signIn(), so a request started by the page would have
    // shown by now.
    frames(30);
    EXPECT_TRUE(reported(false).empty());
    // The popup moves to the top only along with the check, so it still has its starting place.
    EXPECT_EQ(services().popupPosition(), PopupPosition::Bottom);
    EXPECT_TRUE(services().achievements().empty());
    EXPECT_EQ(services().signInRequests(), 0) << "the check never signs in";
    // The leaderboard button signs the player in: the page's reports follow.
    ASSERT_TRUE(click("score_btn"));
    frames(5);
    EXPECT_EQ(reported(), std::vector<std::string>{G::achievement_get_10_stars});
}

TEST_F(Achievements, TheButtonsShowAScreenOnlyToASignedInPlayer) {
    struct Case {
        const char* button;
        const char* signedOutLine;
        const char* signedInLine;
        const char* screen;
    };
    // The log lines are matched letter for letter and must keep the game's own spelling.
    const Case cases[] = {
        {"score_btn", "LEADERBOARD NOT LOGING", "LEADERBOARD CALLING", "GameServicesLeaderboard"},
        {"achivementBtn", "ACHIEVMENT CALLING LOGING", "ACHIEVMENT CALLING",
         "GameServicesAchievements"},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"fail", "succeed"}) {
            SCOPED_TRACE(std::string(c.button) + " with sign-in " + mode);
            Settings settings = gameSettings();
            ASSERT_TRUE(settings.applyOverrides({std::string("services.sign_in=") + mode}));
            // Each of the four runs sets the services up anew, so the request count below starts
            // from zero.
            ASSERT_TRUE(setUpLocalGameServices(settings));
            engine.loadSceneNow("home");
            // Cleared after the page has loaded, so only the button's own lines are counted.
            clearLog();
            ASSERT_TRUE(click(c.button));
            frames(5);
            // The first tap logs the signed-out line whether the sign-in fails or succeeds; its
            // outcome matters only to the next tap.
            EXPECT_EQ(logged(c.signedOutLine), 1);
            EXPECT_EQ(logged(c.signedInLine), 0);
            EXPECT_FALSE(find(c.screen)) << "a sign-in alone shows no screen";
            EXPECT_EQ(services().signInRequests(), 1);
            // A second tap shows the screen once the sign-in went through.
            ASSERT_TRUE(click(c.button));
            frames(5);
            const bool in = std::string(mode) == "succeed";
            EXPECT_EQ(logged(c.signedInLine), in ? 1 : 0);
            EXPECT_EQ(find(c.screen) != nullptr, in);
        }
    }
}

TEST_F(Achievements, ALateSignInAnswersTheButtonOnlyWhenItComes) {
    Settings settings = gameSettings();
    // An answer takes 120 frames. The taps at frames 0 and 60 are therefore answered at about 120
    // and 180, each on its own.
    ASSERT_TRUE(settings.applyOverrides({"services.sign_in=late", "services.late_frames=120"}));
    ASSERT_TRUE(setUpLocalGameServices(settings));
    engine.loadSceneNow("home");
    clearLog();
    ASSERT_TRUE(click("score_btn"));
    frames(60);
    EXPECT_EQ(logged("LEADERBOARD NOT LOGING"), 0) << "answered early";
    ASSERT_TRUE(click("score_btn"));  // a tap while the first sign-in is out asks again
    // Frame 121: the first request has been answered and the second is still out.
    frames(61);
    EXPECT_EQ(logged("LEADERBOARD NOT LOGING"), 1);
    EXPECT_TRUE(services().isSignedIn());
    EXPECT_FALSE(find("GameServicesLeaderboard"));
    // Frame 181: the second answer logs its line too, although the player was already signed in.
    frames(60);
    EXPECT_EQ(logged("LEADERBOARD NOT LOGING"), 2);
    ASSERT_TRUE(click("score_btn"));
    frames(2);
    EXPECT_EQ(logged("LEADERBOARD CALLING"), 1);
    EXPECT_TRUE(find("GameServicesLeaderboard"));
}

TEST_F(Achievements, NobodySignsInBeforeThePrivacyNoticeIsAccepted) {
    // Takes back the acceptance the fixture set up.
    prefs().setFlag("isPrivacyPolicy", true);
    engine.loadSceneNow("home");
    ASSERT_TRUE(click("score_btn"));
    frames(5);
    EXPECT_FALSE(services().isSignedIn());
    EXPECT_EQ(logged("game services: no sign-in before the privacy notice is accepted"), 1);
    // The button still gets its answer, so a refused sign-in does not leave the tap hanging.
    EXPECT_EQ(logged("LEADERBOARD NOT LOGING"), 1);
}

}  // namespace
}  // namespace qb::test
