// The headless runner's game options: saved values written before a run, and the game state its
// reports and dumps carry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/run_context.h"
#include "platform/settings.h"
#include "platform/shared.h"
#include "replay_args.h"
#include "shell/sim_levels.h"
#include "temp_dir.h"

namespace qb {
namespace {

class LevelSimTest : public testing::Test {
  protected:
    // The runner resets the run context as it starts; the tests after these find it clean too.
    ~LevelSimTest() override {
        resetRun();
        prefStore().close();
        setLogEcho(true);
    }
    std::string store() const { return dir_.file("prefs.sqlite"); }
    int run(std::vector<std::string> args) {
        args.insert(args.end(), {"--prefs", store()});
        out_.str("");
        err_.str("");
        return runSim(args, out_, err_, {levelSimExtension()});
    }
    nlohmann::json report() const { return nlohmann::json::parse(out_.str()); }
    std::string file(const std::string& name, const std::string& text) const {
        test::writeBytes(dir_.file(name), text);
        return dir_.file(name);
    }

    test::TempDir dir_;
    std::ostringstream out_, err_;
};

TEST_F(LevelSimTest, PrefsAreWrittenByTheKindOfTheirKey) {
    struct Case {
        std::string item;
        const char* key;
        nlohmann::json stored;
    };
    const Case cases[] = {
        {"Total_cash=5000", "Total_cash", 5000},
        {"extraLifeValue=-2", "extraLifeValue", -2},
        {"musicVolume=0.25", "musicVolume", 0.25},
        {"isJoystick=true", "isJoystick", true},
        {"isMute=0", "isMute", false},
        {"isLevelUnock1=1,1,0", "isLevelUnock1", {true, true, false}},
        {"NoOfStars_1=3,2,0", "NoOfStars_1", {3, 2, 0}},
        // Arrays in the text the store keeps them in, as another store shows them.
        {"isLevelUnock2=" + encodeFlagArray({false, true}), "isLevelUnock2", {false, true}},
        {"NoOfStars_3=" + encodeIntArray({1, -1}), "NoOfStars_3", {1, -1}},
    };
    std::vector<std::string> args = {"--frames", "1"};
    for (const Case& c : cases) args.insert(args.end(), {"--pref", c.item});
    ASSERT_EQ(run(args), 0) << err_.str();
    const auto prefs = report()["prefs"];
    for (const Case& c : cases) EXPECT_EQ(prefs[c.key], c.stored) << c.item;
}

TEST_F(LevelSimTest, BadPrefsAndLevelOptionsAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        std::string arg, error;
    };
    const Case cases[] = {
        {"Total_cash", "--pref needs KEY=VALUE, got 'Total_cash'"},
        {"Totl_cash=5", "--pref: unknown saved key 'Totl_cash'"},
        {"Total_cash=5.5", "--pref Total_cash takes a whole number, got '5.5'"},
        {"Total_cash=99999999999", "--pref Total_cash takes a whole number, got '99999999999'"},
        {"musicVolume=inf", "--pref musicVolume takes a number, got 'inf'"},
        {"isMute=yes", "--pref isMute takes 1, 0, true or false, got 'yes'"},
        {"isLevelUnock1=1,2", "--pref isLevelUnock1 takes flags as a comma list"},
        {"isLevelUnock1=", "--pref isLevelUnock1 takes flags as a comma list"},
        // A flag record is not an integer array.
        {"NoOfStars_1=" + encodeFlagArray({true}), "--pref NoOfStars_1 takes whole numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        EXPECT_EQ(run({"--pref", "rateus=1", "--pref", c.arg}), 2);
        EXPECT_EQ(out_.str(), "");
        EXPECT_NE(err_.str().find("quobblet-sim: " + c.error), std::string::npos) << err_.str();
        PrefStore check;
        ASSERT_TRUE(check.open(store()));
        EXPECT_FALSE(check.hasKey("rateus"));
    }
    const Case options[] = {
        {"--after-end", "--after-end needs --mode and --level"},
        {"--max-seconds", "--max-seconds needs --mode and --level"},
    };
    for (const Case& c : options) {
        EXPECT_EQ(run({c.arg, "1"}), 2);
        EXPECT_NE(err_.str().find("quobblet-sim: " + c.error), std::string::npos) << err_.str();
    }
    EXPECT_EQ(run({"--mode", "1", "--level", "1", "--after-end", "1e300"}), 2);
    EXPECT_NE(err_.str().find("bad value for --after-end: '1e300' (0 to 86400 seconds (a day))"),
              std::string::npos)
        << err_.str();
}

// Level 7 holds a moving, a rotary and a corner laser. With the controls prompt asked for, it
// opens frozen behind it until the player picks touch.
TEST_F(LevelSimTest, DumpsCarryTheFreezeTheTimeScaleThePanelsPowersTimersAndHazards) {
    const std::string script = file("dumps.txt",
                                    "screen 800 480\n"
                                    "wait_seconds 1\n"
                                    "dump\n"
                                    "tap touch_btn\n"
                                    "wait_seconds 3\n"
                                    "dump\n");
    ASSERT_EQ(run({"--mode", "1", "--level", "7", "--pref", "isSelectionPrompt=1", "--input",
                   script, "--seconds", "4"}),
              0)
        << err_.str();
    const auto r = report();
    ASSERT_EQ(r["dumps"].size(), 2u);
    const auto& early = r["dumps"][0];
    const auto& later = r["dumps"][1];
    EXPECT_EQ(early["frozen"], true);
    EXPECT_EQ(early["panels"], nlohmann::json({"Panel_selectControl", "Panel_tutorial"}));
    EXPECT_EQ(later["frozen"], false);
    EXPECT_EQ(later["panels"], nlohmann::json({"Panel_tutorial"}));
    EXPECT_EQ(later["time_scale"], 1.0);
    EXPECT_EQ(later["mode"], 1);
    EXPECT_EQ(later["level"], 7);
    EXPECT_EQ(later["powers"]["isShieldPowerValueStart"], false);
    EXPECT_EQ(later["powers"].size(), 5u);
    // The countdown only runs while the world moves.
    EXPECT_GT(early["timers"]["TimerCounter"], later["timers"]["TimerCounter"]);

    std::map<std::string, nlohmann::json> byType;
    for (const auto& h : later["hazards"]) byType[h["type"]] = h;
    ASSERT_EQ(byType.size(), 3u) << later["hazards"];
    EXPECT_EQ(byType["moving_laser"]["state"], "to_end");
    EXPECT_EQ(byType["rotary_laser"]["state"], "turning");
    EXPECT_EQ(byType["rotary_laser_corner"]["name"], "RotaryLaserCorner");
    EXPECT_FLOAT_EQ(byType["rotary_laser_corner"]["x"].get<float>(), 5.2f);  // over the safe room
    // The turret turned between the dumps.
    for (const auto& h : early["hazards"])
        if (h["type"] == "rotary_laser") {
            EXPECT_NE(h["yaw"], byType["rotary_laser"]["yaw"]);
        }
    EXPECT_EQ(r["hazards"], later["hazards"]);
}

// What failed the level, by the shipped replays: one failing replay per hazard kind (every kind of
// laser), the time-out, and a completed level. Only the time-out empties the timer.
TEST_F(LevelSimTest, TheReportNamesWhatFailedEachLevel) {
    const struct {
        const char* replay;
        const char* caughtBy;
    } cases[] = {
        {"Mode1/fail_cctv.txt", "camera"},        {"Mode1/fail_officer.txt", "guard"},
        {"Mode1/fail_static_laser.txt", "laser"}, {"Mode1/fail_moving_laser.txt", "laser"},
        {"Mode1/fail_rotary_laser.txt", "laser"}, {"Mode1/fail_corner_laser.txt", "laser"},
        {"Mode1/fail_press.txt", "press"},        {"Mode1/fail_noise_ring.txt", "noise"},
        {"Mode1/fail_turret.txt", "gun"},         {"Mode1/timeout_lvl1.txt", "time"},
        {"Mode1/mode1_lvl1.txt", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replay);
        std::filesystem::remove(store());  // each replay plays on a fresh store
        ASSERT_EQ(run(test::replayArgs(c.replay)), 0) << err_.str();
        const auto r = report();
        const bool failed = std::string(c.caughtBy) != "none";
        EXPECT_EQ(r["outcome"], failed ? "failed" : "completed");
        EXPECT_EQ(r["caught_by"], c.caughtBy);
        EXPECT_EQ(r["levels"][0]["caught_by"], c.caughtBy);
        if (failed) {
            EXPECT_EQ(r["timer_label"] == "00", std::string(c.caughtBy) == "time");
        }
    }
}

// Mode 1 level 9 with one of each power in stock: a finger held 8 frames on "more_btn", on each of
// the six power buttons and on "look_btn" presses each of them and never walks the burglar, and
// the countdown runs on while the look-around view is open. The points are the buttons' centres on
// an 800 x 480 screen; the powers starting and the view opening show that each press landed.
TEST_F(LevelSimTest, HeldFingersOnTheHudsButtonsPressThemAndNeverWalkTheBurglar) {
    const struct {
        const char* button;
        int x, y;
    } presses[] = {{"more_btn", 36, 280},           {"InvisiblePowerButton", 104, 400},
                   {"timePowerButton", 104, 352},   {"FreezePowerButton", 104, 304},
                   {"ShieldPowerButton", 104, 256}, {"GluePowerButton", 104, 208},
                   {"NoisePowerButton", 104, 160},  {"look_btn", 250, 450}};
    std::string text = "screen 800 480\nwait_seconds 2.6\ndump\n";
    for (const auto& p : presses)
        text += "down " + std::to_string(p.x) + " " + std::to_string(p.y) +
                "\nwait_frames 8\nup\nwait_frames 2\ndump\n";
    text += "wait_seconds 3\ndump\n";
    std::vector<std::string> args = {"--mode", "1",       "--level",
                                     "9",      "--input", file("presses.txt", text)};
    // A seasoned player's store: "more_btn" reacts once the tutorials are done.
    for (const char* tutorial : {"isTutorial", "isTutorial_level2", "isTutorial_level3"})
        args.insert(args.end(), {"--pref", std::string(tutorial) + "=0"});
    for (const char* stock : {"invisiblePowerValue", "allFreezePowerValue", "shieldPowerValue",
                              "gluePowerValue", "noisePowerValue", "extraLifeValue"})
        args.insert(args.end(), {"--pref", std::string(stock) + "=1"});
    ASSERT_EQ(run(args), 0) << err_.str();
    const auto r = report();
    const auto& dumps = r["dumps"];
    ASSERT_EQ(dumps.size(), std::size(presses) + 2);
    // Where the intro leaves him; every press after it must leave him there.
    const auto& start = dumps[0]["player"];
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        const char* after = i == 0                    ? "start"
                            : i <= std::size(presses) ? presses[i - 1].button
                                                      : "the view's 3 s";
        EXPECT_EQ(dumps[i]["player"], start) << "after " << after;
        EXPECT_EQ(dumps[i]["frozen"], false) << "after " << after;
    }
    // Each timed power runs, and the extra time was taken.
    for (const auto& [flag, on] : dumps[7]["powers"].items()) EXPECT_EQ(on, true) << flag;
    EXPECT_EQ(r["prefs"]["extraLifeValue"], 0);
    const auto& opened = dumps[8];
    const auto& later = dumps[9];
    for (const auto* d : {&opened, &later})
        EXPECT_EQ((*d)["panels"], nlohmann::json({"Panel_dragView", "Panel_tutorial"}));
    EXPECT_EQ(
        opened["timers"]["TimerCounter"].get<int>() - later["timers"]["TimerCounter"].get<int>(),
        3);
}

// Level 6's lasers draw their off times from the run's generator. Reached from level 5's next
// button, it plays as it does alone only when the level starts the generator again: the lasers'
// states match a run of level 6 alone frame for frame then, and the scene run lists both levels.
TEST_F(LevelSimTest, SeedEachLevelPlaysAFollowedLevelAsItPlaysAlone) {
    std::ifstream replay(std::string(QB_SOURCE_DIR) + "/assets/replays/Mode1/mode1_lvl5.txt");
    std::stringstream level5;
    level5 << replay.rdbuf();
    std::string dumps;
    for (int i = 0; i < 40; ++i) dumps += "wait_seconds 0.5\ndump\n";
    // The next button's scene starts 24 frames after its tap, as a level run's starts at once.
    const std::string followed = file(
        "followed.txt", level5.str() + "wait_seconds 4\ntap nxt_btn\nwait_frames 24\n" + dumps);
    const std::string alone = file("alone.txt", "screen 800 480\n" + dumps);
    auto lasers = [](const nlohmann::json& r) {
        std::vector<nlohmann::json> out;
        for (const auto& d : r["dumps"]) {
            nlohmann::json states = nlohmann::json::array();
            for (const auto& h : d["hazards"])
                if (h["type"] == "static_laser") states.push_back({h["name"], h["state"]});
            if (d["level"] == 6) out.push_back(states);
        }
        return out;
    };
    ASSERT_EQ(run({"--mode", "1", "--level", "6", "--input", alone}), 0) << err_.str();
    const auto wanted = lasers(report());
    ASSERT_EQ(wanted.size(), 40u);
    ASSERT_FALSE(wanted.front().empty());
    for (bool seedEach : {true, false}) {
        SCOPED_TRACE(seedEach);
        // The store the run alone left would ask for the controls.
        std::vector<std::string> args = {"--mode",      "1",     "--level", "5",
                                         "--after-end", "25",    "--pref",  "isSelectionPrompt=0",
                                         "--input",     followed};
        if (seedEach) args.push_back("--seed-each-level");
        ASSERT_EQ(run(args), 0) << err_.str();
        const auto r = report();
        EXPECT_EQ(r["levels"][0]["stars"], 3);
        EXPECT_EQ(r["levels"][0]["start_frame"], 0);
        EXPECT_EQ(r["levels"][1]["level"], 6);
        EXPECT_EQ(lasers(r) == wanted, seedEach);
    }
}

// A scene run follows the levels the menus start and lists them.
TEST_F(LevelSimTest, ASceneRunListsTheLevelsItPlayed) {
    const std::string script = file("boot.txt",
                                    "screen 800 480\n"
                                    "wait_frames 2\n"
                                    "tap accept_privacy\n"
                                    "wait_seconds 1\n"
                                    "tap play_btn\n"
                                    "wait_seconds 7.5\n"
                                    "tap UI Root/level_panel/Scroll View/mode1/1\n"
                                    "wait_seconds 1\n");
    ASSERT_EQ(run({"--scene", "engine", "--input", script}), 0) << err_.str();
    // Tapped after 2 + 60 + 450 frames; the button loads the level 18 frames later.
    EXPECT_EQ(report()["levels"], nlohmann::json::parse(R"([{"mode": 1, "level": 1,
        "outcome": "running", "stars": 0, "level_score": 0, "start_frame": 530,
        "caught_by": "none"}])"));
    ASSERT_EQ(run({"--scene", "home", "--frames", "2"}), 0) << err_.str();
    EXPECT_EQ(report()["levels"], nlohmann::json::array());
}

// What the game asks of the device shows in the report: the store page it opened after a good
// rating, and the quit, which ends the run there as it ends a player's game.
TEST_F(LevelSimTest, TheReportShowsTheStorePageOpenedAndTheQuitThatEndsTheRun) {
    const std::string script = file("rate.txt",
                                    "wait_frames 5\n"
                                    "tap rate_btn\n"
                                    "wait_frames 30\n"
                                    "tap Panel_rate_us/rate_us/rate/5\n"
                                    "wait_frames 2\n"
                                    "tap rate_Yes_btn\n"
                                    "wait_frames 30\n"
                                    "back\n"
                                    "wait_frames 5\n"
                                    "tap exit_yes\n"
                                    "wait_seconds 5\n");
    ASSERT_EQ(run({"--scene", "home", "--pref", "isPrivacyPolicy=0", "--input", script}), 0)
        << err_.str();
    auto r = report();
    EXPECT_EQ(r["opened_urls"],
              nlohmann::json::array({gameSettings().getString("shell.store_url")}));
    EXPECT_TRUE(r["quit"]);
    EXPECT_LT(r["frames"].get<int>(), 100) << "the run went on after the quit";
    EXPECT_FALSE(r["script_finished"]);

    ASSERT_EQ(run({"--scene", "home", "--frames", "2"}), 0) << err_.str();
    r = report();
    EXPECT_EQ(r["opened_urls"], nlohmann::json::array());
    EXPECT_FALSE(r["quit"]);
}

// Leaving a level from its pause panel: the home page is not frozen.
TEST_F(LevelSimTest, HomeAfterALevelIsNotFrozen) {
    const std::string script = file("home.txt",
                                    "wait_seconds 3\n"
                                    "tap pause_btn\n"
                                    "wait_seconds 1\n"
                                    "dump\n"
                                    "tap Panel_pausePrompt/home_btn\n"
                                    "wait_seconds 2\n");
    ASSERT_EQ(run({"--mode", "1", "--level", "4", "--pref", "isSelectionPrompt=0", "--seconds", "7",
                   "--input", script}),
              0)
        << err_.str();
    const auto r = report();
    EXPECT_TRUE(r["dumps"][0]["frozen"]) << "the pause panel holds the world";
    EXPECT_EQ(r["scene"], "home");
    EXPECT_FALSE(r["frozen"]);
}

}  // namespace
}  // namespace qb
