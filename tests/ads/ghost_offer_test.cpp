// "Show me the way" in the headless runner, paid with a rewarded video from the ad engine against
// the loopback ad server: a level failed twice offers the ghost, a watched video lets it walk the
// route to 3 stars in its own world, and neither that nor a refused video changes the player's
// saved progress.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ad_fixture.h"
#include "platform/prefs.h"
#include "state/saved_keys.h"

namespace qb::test {
namespace {

class GhostOffer : public ::testing::Test {
  protected:
    // A player who accepted the privacy notice, chose the controls and did the mode-1 tutorials.
    std::string store() {
        const std::string path = dir_.file("prefs-" + std::to_string(++runs_) + ".sqlite");
        PrefStore s;
        EXPECT_TRUE(s.open(path));
        s.setFlag(key::isPrivacyPolicy, false);
        s.setFlag(key::isSelectionPrompt, false);
        for (const char* k : {key::isTutorial, key::isTutorial_level2, key::isTutorial_level3})
            s.setFlag(k, false);
        s.setInt(key::Total_cash, cash_);
        s.close();
        return path;
    }
    // A level played with the script's steps and the video outcomes given; the run's report.
    nlohmann::json play(int mode, int level, const std::string& steps, const std::string& networks,
                        const std::string& options = "") {
        const std::string script = dir_.file("script-" + std::to_string(++runs_) + ".txt");
        std::ofstream(script) << "screen 800 480\n" << steps;
        const std::string networksFile = dir_.file("networks-" + std::to_string(runs_) + ".txt");
        std::ofstream(networksFile) << networks;
        const std::string cmd =
            std::string(QB_SIM) + " --mode " + std::to_string(mode) + " --level " +
            std::to_string(level) + " --max-seconds 300 --after-end 150 --input " + script +
            " --prefs " + store() + " --set ads.server=" + server_.url() +
            " --set ads.networks_script=" + networksFile + options + " 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[4096];
        while (p && std::fgets(buf, sizeof buf, p)) out += buf;
        EXPECT_EQ(p ? pclose(p) : -1, 0) << cmd;
        try {
            return nlohmann::json::parse(out);
        } catch (const std::exception&) {
            ADD_FAILURE() << "no report: " << out;
            return nlohmann::json::object();
        }
    }
    // Level 1 of mode 1 left to run out of time twice, then `after`.
    nlohmann::json failTwiceThen(const std::string& networks, const std::string& after,
                                 const std::string& options = "") {
        return play(1, 1,
                    "wait_seconds 50\ntap Panel_failPrompt/reload_btn\nwait_seconds 50\n" + after +
                        "wait_seconds 45\n",
                    networks, options);
    }

    int cash_ = 0;  // the player's saved cash
    TempDir dir_;
    AdServer server_{adReplies("", "", "6")};
    int runs_ = 0;
};

TEST_F(GhostOffer, AWatchedVideoShowsTheWayAndTheStoreStaysAsItWas) {
    const std::string watched = "6 video fill after=1 watch=2\n";
    const nlohmann::json plain = failTwiceThen(watched, "");
    const nlohmann::json ghost =
        failTwiceThen(watched, "tap Panel_failPrompt/ghost_btn\nwait_seconds 50\n");
    EXPECT_EQ(plain.at("ghost")["fails_in_a_row"], 2) << plain.at("ghost").dump();
    EXPECT_EQ(plain.at("ghost")["runs"], 0);
    EXPECT_EQ(ghost.at("ghost")["runs"], 1) << ghost.at("ghost").dump();
    EXPECT_EQ(ghost.at("ghost")["finished"], true);
    EXPECT_EQ(ghost.at("ghost")["stars"], 3);
    EXPECT_EQ(ghost["prefs"], plain["prefs"]);
    // The player's level started afresh once the ghost was done.
    EXPECT_EQ(ghost["levels"].back()["outcome"], "running") << ghost["levels"].dump();
}

// A video the player closes halfway, one that cannot be had, one that fails to show: no ghost,
// no charge, nothing saved.
TEST_F(GhostOffer, ARefusedVideoGivesNoGhostAndChangesNothing) {
    for (const char* networks :
         {"6 video fill after=1 early\n", "6 video fail\n", "6 video fill after=1 showfail\n"}) {
        const nlohmann::json plain = failTwiceThen(networks, "");
        const nlohmann::json refused =
            failTwiceThen(networks, "tap Panel_failPrompt/ghost_btn\nwait_seconds 20\n");
        EXPECT_EQ(refused.at("ghost")["runs"], 0) << networks << refused.at("ghost").dump();
        EXPECT_EQ(refused["prefs"], plain["prefs"]) << networks;
    }
}

// With a cash price the ghost is paid from the saved cash, with no video to be had; a player short
// of the price is asked for the video instead, and without one he gets no ghost and pays nothing.
TEST_F(GhostOffer, ACashPriceIsPaidFromTheSavedCashOnlyForAGhost) {
    const std::string price = " --set ghost.cash_price=300", noVideo = "6 video fail\n";
    const std::string ask = "tap Panel_failPrompt/ghost_btn\nwait_seconds 50\n";
    for (const int cash : {1000, 100}) {
        cash_ = cash;
        const nlohmann::json plain = failTwiceThen(noVideo, "", price);
        const nlohmann::json asked = failTwiceThen(noVideo, ask, price);
        nlohmann::json expected = plain["prefs"];
        if (cash >= 300) expected["Total_cash"] = cash - 300;
        EXPECT_EQ(asked.at("ghost")["runs"], cash >= 300 ? 1 : 0) << asked.at("ghost").dump();
        EXPECT_EQ(asked["prefs"], expected) << cash;
        if (cash >= 300) {
            EXPECT_EQ(asked.at("ghost")["stars"], 3);
        }
    }
}

TEST_F(GhostOffer, OneFailureDoesNotOfferItButThePausePanelDoes) {
    const nlohmann::json once = play(1, 1, "wait_seconds 50\n", "");
    EXPECT_FALSE(once.contains("ghost"));
    EXPECT_EQ(once["panels"], nlohmann::json::array({"Panel_failPrompt"}));
    const nlohmann::json paused =
        play(2, 4,
             "wait_seconds 4\ntap pause_btn\nwait_seconds 1\ntap Panel_pausePrompt/ghost_btn\n"
             "wait_seconds 50\n",
             "6 video fill after=1 watch=2\n");
    EXPECT_EQ(paused.at("ghost")["runs"], 1) << paused.at("ghost").dump();
    EXPECT_EQ(paused.at("ghost")["stars"], 3);
    EXPECT_EQ(paused["levels"].size(), 2u) << paused["levels"].dump();
}

}  // namespace
}  // namespace qb::test
