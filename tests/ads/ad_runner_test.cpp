// The headless runner with the ad engine against the loopback ad server: a level played with ads
// lists what the engine did in its report, repeats exactly however fast the server answers, and
// stays playable whatever the server does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ad_fixture.h"
#include "platform/prefs.h"
#include "state/saved_keys.h"

namespace qb::test {
namespace {

// Runs the simulator as a child process against a loopback ad server and checks the JSON report it
// prints. A test sets up the server's replies, may write a script of how the ad networks behave,
// and then starts either a level or the boot scene. The command's output is parsed into the
// report, whose ad events are compared with their frame numbers stripped, or by frame where timing
// matters. Preference stores and scripts live in the fixture's temporary directory, and one
// counter keeps their names apart.
class AdRunner : public ::testing::Test {
  protected:
    // A store in which the player has accepted the privacy notice and done the mode-1 tutorials,
    // as level 1's replay asks on its run line.
    std::string consentedStore() {
        // A new file per call, so cash or progress saved by one run cannot leak into the next run
        // of the same test.
        const std::string path = dir_.file("prefs-" + std::to_string(++stores_) + ".sqlite");
        PrefStore store;
        EXPECT_TRUE(store.open(path));
        // The flag means the notice is still to be shown, so false stands for accepted; the
        // tutorial flags below work the same way.
        store.setFlag(key::isPrivacyPolicy, false);
        for (const char* k : {key::isTutorial, key::isTutorial_level2, key::isTutorial_level3})
            store.setFlag(k, false);
        // Closed before the path is returned, because another process opens the file next.
        store.close();
        return path;
    }
    std::string networksFile(const std::string& text) {
        // The name is fixed, so a second call in one test would overwrite the first script.
        const std::string path = dir_.file("networks.txt");
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the simulator reads it.
        std::ofstream(path) << text;
        return path;
    }
    // Level 1 of mode 1's replay with more steps after it.
    std::string replayThen(const std::string& steps) {
        std::ifstream in(QB_SOURCE_DIR "/assets/replays/Mode1/mode1_lvl1.txt");
        std::stringstream text;
        text << in.rdbuf() << "\n" << steps;
        const std::string path = dir_.file("script-" + std::to_string(++stores_) + ".txt");
        std::ofstream(path) << text.str();
        return path;
    }
    // Runs level 1 of mode 1 with its replay (or the script given), on a store where the notice
    // was accepted (or the one given); the report.
    nlohmann::json playLevel(const AdServer& server, const std::string& extra = "",
                             std::string script = "", std::string store = "") {
        if (script.empty()) script = QB_SOURCE_DIR "/assets/replays/Mode1/mode1_lvl1.txt";
        if (store.empty()) store = consentedStore();
        // Error output is merged into standard output, so a failing run shows its message in the
        // test log. It also means a run that prints anything besides the report fails to parse.
        const std::string cmd = std::string(QB_SIM) + " --mode 1 --level 1 --input " + script +
                                " --prefs " + store + " --set ads.server=" + server.url() + " " +
                                extra + " 2>&1";
        return runCommand(cmd);
    }
    nlohmann::json runCommand(const std::string& cmd) {
        FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[4096];
        while (p && std::fgets(buf, sizeof buf, p)) out += buf;
        // pclose gives the child's wait status, 0 only for a clean exit; -1 stands in when the
        // pipe could not be opened.
        const int status = p ? pclose(p) : -1;
        EXPECT_EQ(status, 0) << cmd << "\n" << out;
        try {
            return nlohmann::json::parse(out);
        } catch (const std::exception&) {
            ADD_FAILURE() << "no report: " << out;
            // An empty object lets lookups made through value() fall back to their defaults after
            // the failure is recorded.
            return nlohmann::json::object();
        }
    }
    // The events without their frame numbers, in order, that hold one of the texts.
    static std::vector<std::string> picked(const nlohmann::json& report,
                                           const std::vector<std::string>& texts) {
        std::vector<std::string> out;
        for (const std::string e : report.value("ad_events", nlohmann::json::array())) {
            // Drops the frame number and the separator: "120: request banner 6" becomes "request
            // banner 6".
            const std::string what = e.substr(e.find(": ") + 2);
            for (const std::string& t : texts)
                if (what.rfind(t, 0) == 0) out.push_back(what);
        }
        return out;
    }

    TempDir dir_;
    int stores_ = 0;
};

TEST_F(AdRunner, LevelEndShowsBannerAndInterstitialInTheReport) {
    AdServer server(adReplies("6#4", "6#4#1~1", "6#4"));
    // Networks 6 and 4 fail their interstitial and 1 fills it, so the requests must walk the whole
    // list 6, 4, 1 in the server's order before one is shown.
    const std::string networks = networksFile(
        "6 banner fail after=1\n4 configure after=0.2\n4 banner fill\n"
        "6 inter fail after=0.5\n4 inter fail after=0.5\n1 inter fill after=0.5 watch=1\n");
    const nlohmann::json r = playLevel(server, "--set ads.networks_script=" + networks);
    EXPECT_EQ(r.value("outcome", ""), "completed");
    EXPECT_EQ(r.value("stars", 0), 3);
    EXPECT_EQ(picked(r, {"consent", "post ", "request ", "inter 1 shown"}),
              (std::vector<std::string>{"consent: ads start", "post /sdk/banner.aspx",
                                        "post /sdk/inter.aspx", "post /sdk/reward.aspx",
                                        "request banner 6", "request inter 6", "request inter 4",
                                        "request inter 1", "inter 1 shown"}));
    EXPECT_EQ(r["ads"]["banner_list"], (nlohmann::json{6, 4}));
    // One more than the three posts among the events; the fault tests below name the fourth path,
    // /android/jsads1.aspx.
    EXPECT_EQ(server.requests().size(), 4u);
}

// A first launch through the boot scene: nothing is asked of the server while the privacy notice is
// up; once it is accepted, the settings prompt's banner comes from Audience Network, fails, and 5
// seconds later comes from AdColony.
TEST_F(AdRunner, FirstLaunchAsksNothingBeforeConsentThenTheBannerFallsBack) {
    AdServer server(adReplies("6#4", "4#1~1", "6#4"));
    const std::string networks =
        networksFile("6 banner fail after=1\n4 configure after=0.2\n4 banner fill after=0.5\n");
    const std::string script = dir_.file("boot.txt");
    std::ofstream(script)
        << "screen 800 480\nwait_frames 2\nwait_seconds 3\ndump\n"
           "tap accept_privacy\nwait_seconds 1\ntap setting_btn\nwait_seconds 9\ndump\n";
    // No --prefs is given, so the run does not start from a store in which the notice was
    // accepted.
    const std::string cmd = std::string(QB_SIM) + " --scene engine --input " + script +
                            " --set ads.server=" + server.url() +
                            " --set ads.networks_script=" + networks + " 2>&1";
    const nlohmann::json r = runCommand(cmd);
    ASSERT_EQ(r["dumps"].size(), 2u);
    // The first dump is taken just before the tap that accepts the notice, so its frame is the
    // lower bound for every ad event.
    const long accepted = r["dumps"][0]["frame"];
    EXPECT_EQ(r["dumps"][0]["scene"], "engine");
    EXPECT_FALSE(r["dumps"][0]["ads"]["begun"]);
    // stol reads the leading frame number and stops at the colon.
    for (const std::string e : r["ad_events"]) EXPECT_GT(std::stol(e), accepted) << e;
    EXPECT_EQ(r["dumps"][1]["scene"], "home");
    EXPECT_EQ(r["dumps"][1]["ads"]["banners"], (nlohmann::json{"AdColony banner"}));
    // If no retry is found, retried stays -1 and the difference below is negative, which fails the
    // lower bound.
    long failed = -1, retried = -1;
    for (const std::string e : r["ad_events"]) {
        if (e.find("banner 6 failed") != std::string::npos) failed = std::stol(e);
        if (e.find("request banner 4") != std::string::npos) retried = std::stol(e);
    }
    ASSERT_GT(failed, 0);
    // Five seconds at 60 frames a second are 300 frames; the upper bound allows two more for the
    // steps between failure and request.
    EXPECT_GE(retried - failed, 300);
    EXPECT_LE(retried - failed, 302);
    EXPECT_EQ(server.requests().size(), 4u);
}

// The reward stops at the most cash a player may hold; once it went past it, and from the largest
// stored integer to a negative sum.
TEST_F(AdRunner, HomeMenuVideoButtonPaysFiftyUpToTheMostCashThereIs) {
    const struct {
        const char* stored;
        int cash;
        const char* log;  // a line the run logs, or ""
    } cases[] = {
        {"100", 150, ""},
        {"999999999", 999999999, ""},
        {"2147483647", 999999999,
         "Total_cash held 2147483647, outside 0 to 999999999; taken as 999999999"},
    };
    AdServer server(adReplies("", "", "6"));
    const std::string networks = networksFile("6 video fill after=1 watch=2\n");
    const std::string script = dir_.file("home.txt");
    std::ofstream(script)
        << "screen 800 480\nwait_seconds 2\ntap adColonyBtn\nwait_seconds 4\n"
           "tap AdReward/VideoAddCongoPrompt/videoBg/videoOkyBtn\nwait_frames 2\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const nlohmann::json r =
            runCommand(std::string(QB_SIM) + " --scene engine --input " + script + " --prefs " +
                       consentedStore() + " --pref Total_cash=" + c.stored + " --set ads.server=" +
                       server.url() + " --set ads.networks_script=" + networks + " 2>&1");
        EXPECT_EQ(r["scene"], "home");
        EXPECT_EQ(r["prefs"]["Total_cash"], c.cash);
        EXPECT_EQ(picked(r, {"request video", "reward due", "cash"}),
                  (std::vector<std::string>{"request video 6", "reward due",
                                            "cash +50 = " + std::to_string(c.cash)}));
        if (*c.log) {
            const auto& log = r["log"];
            EXPECT_NE(std::find(log.begin(), log.end(), c.log), log.end()) << log.dump(1);
        }
    }
}

// A named pipe as the ad network script held the run before its first frame.
TEST_F(AdRunner, ANetworkScriptThatIsNoFileIsNamedAndTheRunGoesOn) {
    const NamedPipe pipe(dir_.file("networks.pipe"));
    const nlohmann::json r =
        runCommand(std::string(QB_SIM) +
                   " --scene engine --frames 3 --set ads.networks_script=" + pipe.path() + " 2>&1");
    const std::string line = "ad networks: " + pipe.path() +
                             ": the ad network script cannot be read (a named pipe, not a file)";
    const auto& log = r["log"];
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << log.dump(1);
}

TEST_F(AdRunner, NoRequestBeforeTheNoticeIsAccepted) {
    AdServer server(adReplies("6#4", "6#4#1~1", "6#4"));
    // A store that never saw the notice; the tutorials are done so the replay plays as it says.
    const nlohmann::json r = playLevel(
        server, "--pref isTutorial=0 --pref isTutorial_level2=0 --pref isTutorial_level3=0", "",
        dir_.file("fresh.sqlite"));
    EXPECT_EQ(r.value("outcome", ""), "completed");
    // With consent pending the level must still complete, and neither the engine, the server nor
    // the host may see any ad activity.
    EXPECT_EQ(r["ad_events"], nlohmann::json::array());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(r["host_calls"], nlohmann::json::array());
}

TEST_F(AdRunner, HostInterstitialAlternatesOverTwoLevelEnds) {
    AdServer server(adReplies("", "4#5~1", ""));
    // One failure for each of the two level ends, so neither interstitial is filled and the host's
    // own is called both times.
    const std::string networks = networksFile("4 configure\n4 inter fail\n4 inter fail\n");
    // Level 1 completed, replayed from its completion panel and completed again.
    const std::string script =
        replayThen("wait_seconds 8\ntap Panel_levelComplete/btns/reload_btn\n" +
                   std::string(std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(
                                   QB_SOURCE_DIR "/assets/replays/Mode1/mode1_lvl1.txt")),
                               {}));
    // The run must go on after the level's end, or the wait of 8 seconds and the tap on the reload
    // button would never be played; 10 seconds cover both.
    const nlohmann::json r = playLevel(
        server, "--after-end 10 --pref isSelectionPrompt=0 --set ads.networks_script=" + networks,
        script);
    std::vector<std::string> host;
    for (const std::string c : r["host_calls"])
        if (c.rfind("loadInterstital", 0) == 0) host.push_back(c);
    EXPECT_EQ(host, (std::vector<std::string>{"loadInterstital(false)", "loadInterstital(true)"}));
    EXPECT_EQ(picked(r, {"request inter"}),
              (std::vector<std::string>{"request inter 4", "request inter 4"}));
}

// The confirm button closes the prompt with its first tap (a second tap has nothing to hit).
TEST_F(AdRunner, RewardedVideoAddsFiftyOnceDespiteADuplicateReward) {
    AdServer server(adReplies("", "", "6#4"));
    const std::string networks = networksFile("6 video fill after=1 watch=2 dup\n");
    const std::string set = "--after-end 8 --set ads.networks_script=" + networks;
    // The same level without the video is the baseline, so cash earned by playing it cancels out.
    // Each run gets a store of its own.
    const nlohmann::json plain = playLevel(server, set, replayThen("wait_seconds 1\n"));
    const nlohmann::json watched = playLevel(
        server, set,
        replayThen("wait_seconds 1\ntap adcoBtn\nwait_seconds 4\n"
                   "tap AdReward/VideoAddCongoPrompt/videoBg/videoOkyBtn\nwait_seconds 1\n"));
    EXPECT_EQ(watched["prefs"]["Total_cash"].get<int>(),
              plain["prefs"]["Total_cash"].get<int>() + 50);
    // The count guards against a second payment: "dup" repeats the network's reward, yet the cash
    // above may rise by 50 only once.
    EXPECT_EQ(picked(watched, {"video 6 reward", "reward due", "cash"}).size(), 4u)
        << watched["ad_events"].dump();
    EXPECT_FALSE(watched["ads"]["reward_prompt"]);
}

TEST_F(AdRunner, SameRunWhateverTheServerSpeed) {
    nlohmann::json fast = adReplies("6#4", "6#4#1~1", "6#4");
    nlohmann::json slow = fast;
    // The binding refers into slow itself, so the delay is added to its answers and fast keeps its
    // own.
    for (auto& [path, answer] : slow.items()) answer["delay"] = 0.4;
    AdServer fastServer(fast), slowServer(slow);
    const std::string networks = networksFile("6 banner fill\n6 inter fill after=0.5 watch=1\n");
    const std::string set = "--set ads.networks_script=" + networks;
    const nlohmann::json a = playLevel(fastServer, set), b = playLevel(slowServer, set);
    // Two empty event lists would be equal too and prove nothing.
    ASSERT_FALSE(a["ad_events"].empty());
    // Events carry their frame numbers, so this compares the timing as well as the order.
    EXPECT_EQ(a["ad_events"], b["ad_events"]);
    EXPECT_EQ(a["frames"], b["frames"]);
    EXPECT_EQ(a["ads"], b["ads"]);
}

struct RunnerFault {
    const char* name;
    nlohmann::json answer;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one from AdRunner.
class AdRunnerFaults : public AdRunner, public ::testing::WithParamInterface<RunnerFault> {};

TEST_P(AdRunnerFaults, LevelStaysPlayable) {
    const nlohmann::json& a = GetParam().answer;
    AdServer server(nlohmann::json{{"/sdk/banner.aspx", a},
                                   {"/sdk/inter.aspx", a},
                                   {"/sdk/reward.aspx", a},
                                   {"/android/jsads1.aspx", a}});
    const nlohmann::json r = playLevel(server, "--set ads.timeout_ms=400");
    EXPECT_EQ(r.value("outcome", ""), "completed");
    EXPECT_EQ(r.value("stars", 0), 3);
    // A failed request counts as answered, so the engine is not left waiting for any of the four.
    EXPECT_EQ(r["ads"]["replies_in"], 4);
    EXPECT_EQ(r["ads"]["banner_list"], nlohmann::json::array());
    EXPECT_EQ(r["ads"]["inter_list"], nlohmann::json::array());
}

// Several bodies hold a well-formed interstitial reply, so an engine that used the body of a
// status 500 would show 6, 4 instead of an empty list. The garbage row arrives without an HTTP
// error and has to be emptied by the parser.
INSTANTIATE_TEST_SUITE_P(
    Matrix, AdRunnerFaults,
    ::testing::Values(RunnerFault{"time_out", {{"body", "6#4~1"}, {"delay", 2}}},
                      RunnerFault{"status_500", {{"body", "6#4~1"}, {"status", 500}}},
                      RunnerFault{"garbage", {{"body", "\x7f\x01garbage"}}},
                      RunnerFault{"ten_megabytes", {{"body", "6#"}, {"repeat", 10485760}}},
                      RunnerFault{"slow_drip", {{"body", "6#4#5#1~1"}, {"drip", 0.2}}},
                      RunnerFault{"dropped_connection", {{"drop", true}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qb::test
