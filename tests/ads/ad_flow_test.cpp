// The ad engine in a running game against the loopback ad server, with the networks scripted:
// consent first, banners with their fall-back, interstitials at a level end, rewarded videos and
// their cash, the prompts, and the faults of the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <regex>
#include <thread>

#include "ad_fixture.h"
#include "ads/AdEngine.h"
#include "ads/ad_networks.h"
#include "ads/ads.h"
#include "ads/loadingScript.h"
#include "level/catch_beat.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_services.h"
#include "platform/handoff.h"
#include "platform/host_activity.h"
#include "platform/local_game_services.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/reply_pacer.h"
#include "platform/run_context.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "shell/game.h"
#include "shell/local_services.h"
#include "state/GamePlayScript.h"
#include "state/saved_keys.h"

namespace qb::test {
namespace {

// A fixed step turns delays into frame counts: 5 s are 300 frames.
constexpr float kFrame = 1.f / 60.f;

// Each test owns its engine, device and temporary directory, and start() brings up the server and
// the scripted networks. Tests then step the game by hand and read the outcome from three records:
// the server's request log, the ad events and the calls made to the host activity.
class AdFlow : public ::testing::Test {
  protected:
    AdFlow() {
        resetRun();
        setLogEcho(false);
        setPrefsPath(dir_.file("prefs.sqlite"));
        // Measures the server's answers in frames instead of wall-clock time, so frames(10) after
        // start() is enough to have them in.
        replyPacer().setFrames(3);
        // Long enough that a slow machine does not run into it; the server fault tests shorten it.
        gameSettings().applyOverrides({"ads.timeout_ms=10000"});
        Device::install(&device);
        registerGame(engine);
        // Has to come before the services are set up on the next line, so that they keep their
        // file in this test's directory.
        gameSettings().applyOverrides({"services.path=" + dir_.file("services.sqlite")});
        setUpLocalGameServices();
    }
    ~AdFlow() override {
        // The installed device is a member of this fixture, so it is taken out before the members
        // are destroyed.
        Device::install(nullptr);
        GameServices::install(nullptr);
        // The ad events are printed only for a failed test, as its timeline.
        if (HasFailure())
            for (const auto& e : adEvents()) std::cerr << "  | " << e << "\n";
        // The pacer and the log echo are global and are put back for the tests that follow.
        replyPacer().setFrames(0);
        setLogEcho(true);
    }

    // The server with its scenario, the networks with their script, the home scene.
    void start(const nlohmann::json& scenario, const std::string& networks, bool consent = true) {
        // The server picks a free port, so its address can go into the settings only once it is
        // running.
        server.emplace(scenario);
        gameSettings().applyOverrides({"ads.server=" + server->url()});
        // False means the notice was accepted. It is set before the ads are installed, so they
        // start with consent already given.
        if (consent) prefStore().setFlag(key::isPrivacyPolicy, false);
        installAds(engine);
        std::string error;
        // The scripted networks are reached through the installed engine, and the script must be
        // in place before the home scene runs. A failed assertion here leaves only this helper,
        // not the test.
        ASSERT_TRUE(scripted().loadScript(networks, &error)) << error;
        engine.loadSceneNow("home");
    }
    ScriptedAdNetworks& scripted() {
        // Throws std::bad_cast if the engine runs on other networks than the scripted ones.
        return dynamic_cast<ScriptedAdNetworks&>(AdEngine::get().networks());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }
    // Rounds to the nearest frame, since a bare cast would lose one whenever the product falls
    // just short of a whole number.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    AdEngine& ads() { return AdEngine::get(); }
    bool up(const char* path) { return engine.find(path) != nullptr; }
    // The frame of the first event holding `text` at or after position `from`; -1 if none.
    long eventFrame(const std::string& text, std::size_t from = 0) {
        const auto& ev = adEvents();
        // An event starts with its frame number, as in "312: banner 6 failed", and stol stops
        // reading at the colon.
        for (std::size_t i = from; i < ev.size(); ++i)
            if (ev[i].find(text) != std::string::npos) return std::stol(ev[i]);
        return -1;
    }
    std::vector<std::string> eventsWith(const std::string& text) {
        std::vector<std::string> out;
        // Drops the frame number and the ": " after it, so events can be compared by their text
        // alone.
        for (const std::string& e : adEvents())
            if (e.find(text) != std::string::npos) out.push_back(e.substr(e.find(": ") + 2));
        return out;
    }
    std::vector<std::string> hostCalls(const std::string& method) {
        // Calls come back as text with their arguments, such as "hideAds(true)".
        std::vector<std::string> out;
        for (const HostCall& c : recordingHostActivity().calls)
            if (c.method == method) out.push_back(describe(c));
        return out;
    }
    // Enters level 1 of mode 1 and lets it fail, as a caught burglar does.
    void failALevel() {
        chooseLevel(1, 1);
        engine.loadScene("mode1");
        seconds(3);
        // Setting the flag by hand stands in for being caught.
        GamePlayScript::isLevelOver = true;
        // The failure panel, and the interstitial it asks for, come in after the catch beat.
        seconds(CatchBeat::kSeconds);
        frames(2);
    }

    TempDir dir_;
    Device device;
    Engine engine;
    std::optional<AdServer> server;
};

TEST_F(AdFlow, NothingLeavesBeforeConsentAndConsentStartsIt) {
    // In a reply the codes before "~" are the order in which networks are tried: 6 is Audience
    // Network, 4 AdColony, 1 StartApp and 5 the host's own ads. In the interstitial reply, "~2"
    // makes a level end ask for a video. Consent is held back here.
    start(adReplies("6#4", "6#4#1~1", "6#4"), "", false);
    EXPECT_FALSE(ads().Login());
    // Banner and interstitial are both asked for without consent, and neither may reach the server
    // or the host, or even create the installation id.
    ads().UnHide_Ads();
    ads().fullAd();
    seconds(2);
    EXPECT_TRUE(server->requests().empty());
    for (const char* m : {"IntializeIntertital", "hideAds", "setAdLayout", "loadInterstital"})
        EXPECT_TRUE(hostCalls(m).empty()) << m;
    EXPECT_EQ(localGameServices().signInRequests(), 0);
    EXPECT_FALSE(prefStore().hasKey("adInstallId"));
    EXPECT_FALSE(up("AdLoading/InterLoadingPrompt"));

    prefStore().setFlag(key::isPrivacyPolicy, false);  // the player accepts the notice
    // The test does not call Login again: the running engine notices the accepted notice by
    // itself.
    frames(10);
    const auto log = server->requests();
    ASSERT_EQ(log.size(), 4u);
    std::vector<std::string> paths;
    for (const auto& r : log) {
        paths.push_back(r["path"]);
        EXPECT_FALSE(r.contains("problem")) << r.dump();
    }
    // The four go out together; the server may log them in any order.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/android/jsads1.aspx", "/sdk/banner.aspx",
                                               "/sdk/inter.aspx", "/sdk/reward.aspx"}));
    // The id sent is this installation's random id, kept for the next start.
    std::string id;
    // The id is the value of the first field in the banner post.
    for (const auto& r : log)
        if (r["path"] == "/sdk/banner.aspx") id = r["fields"][0][1];
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    EXPECT_EQ(prefStore().getString("adInstallId"), id);
    EXPECT_EQ(hostCalls("IntializeIntertital").size(), 1u);
    EXPECT_EQ(hostCalls("hideAds"), (std::vector<std::string>{"hideAds(true)"}));
    EXPECT_TRUE(ads().is_login);
    // The lists keep the order of the replies, and "~1" is not taken for a network.
    EXPECT_EQ(ads().bannerPriority, (std::vector<int>{6, 4}));
    EXPECT_EQ(ads().fulladPriority, (std::vector<int>{6, 4, 1}));
    EXPECT_EQ(ads().videoadPriority, (std::vector<int>{6, 4}));
}

// A script line names the network, the kind of ad and its outcome, with delays in seconds. The
// banner of 6 fails at about 1 s, so the retry is due at about 6 s.
TEST_F(AdFlow, BannerFallsBackFromAudienceNetworkToAdColonyAndRetriesAfterFiveSeconds) {
    // AdColony is configured early, for the interstitials, so only the retry can ask it.
    start(adReplies("6#4", "4~1", ""),
          "6 banner fail after=1\n4 configure after=0.2\n4 banner fill after=0.5");
    frames(10);
    ads().UnHide_Ads();
    seconds(1.5);
    // The engine moves on to the next network as soon as the first fails; only the request waits.
    EXPECT_EQ(ads().bannerId, 4);
    const long failed = eventFrame("banner 6 failed");
    ASSERT_GT(failed, 0);
    // Now at about 5.5 s, just short of the retry.
    seconds(4);
    EXPECT_EQ(eventFrame("request banner 4"), -1) << "retried before 5 s";
    // At about 7.5 s the retry has gone out and its banner, 0.5 s later, has filled.
    seconds(2);
    const long retried = eventFrame("request banner 4");
    ASSERT_GT(retried, 0);
    // 5 s are 300 frames; two more are allowed for the steps in between.
    EXPECT_GE(retried - failed, 300);
    EXPECT_LE(retried - failed, 302);
    EXPECT_EQ(scripted().bannersShown(), (std::vector<std::string>{"AdColony banner"}));
    EXPECT_TRUE(up("AdView/ad_banner"));

    // Hiding must take down both the network's banner and the view that holds it.
    ads().Hide_Ads();
    frames(1);
    EXPECT_TRUE(scripted().bannersShown().empty());
    EXPECT_FALSE(up("AdView/ad_banner"));
}

// The parameter says whether the blank check finds its marker.
class BannerToTheHost : public AdFlow, public ::testing::WithParamInterface<bool> {};

// Every Audience Network banner of the list fails: the banner falls back to the host's own, 5 s
// after the last failure, unless the blank check keeps the host's banner off (the parameter).
TEST_P(BannerToTheHost, AfterEveryNetworkFailed) {
    const bool blank = GetParam();
    // Taken from the settings, so the server sends exactly the text the engine looks for.
    const std::string marker = gameSettings().getString("ads.blank_marker");
    // The same network is listed twice, and each of its two requests uses up one script line. The
    // failures come at about 1 s and 7 s, with the retry at 6 s in between, so the host's turn is
    // due at about 12 s.
    start(adReplies("6#6", "", "", blank ? marker : ""),
          "6 banner fail after=1\n6 banner fail after=1");
    frames(10);
    EXPECT_EQ(ads().nativeAdBlank, blank);
    ads().UnHide_Ads();
    seconds(1.5);
    EXPECT_EQ(ads().bannerId, 6) << "the list's second entry";
    // At 8 s both entries have failed and the host is next, but its 5 s wait is still running.
    seconds(6.5);
    EXPECT_EQ(eventsWith("request banner 6").size(), 2u);
    EXPECT_EQ(ads().bannerId, 5);
    EXPECT_TRUE(hostCalls("setAdLayout").empty()) << "asked before the 5 s were up";
    // At 13 s the wait is over.
    seconds(5);
    if (blank) {
        EXPECT_TRUE(hostCalls("setAdLayout").empty());
        // The one call is the hide made at the start; nothing shows the host's banner again.
        EXPECT_EQ(hostCalls("hideAds"), (std::vector<std::string>{"hideAds(true)"}));
    } else {
        EXPECT_EQ(hostCalls("setAdLayout"), (std::vector<std::string>{"setAdLayout(0, 0)"}));
        EXPECT_EQ(hostCalls("hideAds"),
                  (std::vector<std::string>{"hideAds(true)", "hideAds(false)"}));
    }
    EXPECT_TRUE(scripted().bannersShown().empty());
}

// Runs the test with false and true, and names each run after what the blank check found.
INSTANTIATE_TEST_SUITE_P(BlankCheck, BannerToTheHost, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "matched" : "not_matched"; });

TEST_F(AdFlow, BannerThatLoadsAfterHideIsNotShown) {
    // The banner is asked for at 0.5 s and hidden at 1 s, but it fills only at about 2.5 s, when
    // the next level is already running.
    start(adReplies("4", "", ""), "4 configure after=0.1\n4 banner fill after=2");
    seconds(0.5);
    ads().UnHide_Ads();  // a level end
    seconds(0.5);
    ads().Hide_Ads();  // the next level starts
    seconds(3);
    // The event shows that the banner did load, so the empty screen below comes from the engine
    // holding it back and not from a missing fill.
    EXPECT_FALSE(eventsWith("hidden: not wanted now").empty());
    EXPECT_TRUE(scripted().bannersShown().empty());
    EXPECT_FALSE(up("AdView/ad_banner"));
}

TEST_F(AdFlow, LevelEndSearchesTheInterstitialListInOrder) {
    // Networks 6 and 4 fail after 1 s each and 1 fills 1 s later, so the ad is up from about 3 s
    // and closes itself 2 s after that.
    start(adReplies("", "6#4#1~1", ""),
          "6 inter fail after=1\n4 configure\n4 inter fail after=1\n1 inter fill after=1 watch=2");
    failALevel();
    EXPECT_TRUE(up("AdLoading/InterLoadingPrompt"));
    // The search is over and the ad is still being watched.
    seconds(4);
    EXPECT_EQ(eventsWith("request inter"),
              (std::vector<std::string>{"request inter 6", "request inter 4", "request inter 1"}));
    // The prompt covers only the search and gives way to the ad.
    EXPECT_FALSE(up("AdLoading/InterLoadingPrompt"));
    EXPECT_EQ(scripted().fullScreenShown(), "StartApp interstitial");
    EXPECT_TRUE(up("AdView/ad_panel"));
    EXPECT_TRUE(up("Panel_failPrompt"));  // the end panel stays under the ad
    seconds(2.5);
    EXPECT_EQ(scripted().fullScreenShown(), "");
}

TEST_F(AdFlow, HostInterstitialAlternatesOverTwoLevelEnds) {
    // AdColony fails at both level ends, one script line for each, so the host's interstitial is
    // next both times.
    start(adReplies("", "4#5~1", ""), "4 configure\n4 inter fail\n4 inter fail");
    failALevel();
    seconds(2);
    failALevel();
    seconds(2);
    // The argument flips from one level end to the next, so it rests on state kept between levels.
    EXPECT_EQ(hostCalls("loadInterstital"),
              (std::vector<std::string>{"loadInterstital(false)", "loadInterstital(true)"}));
    EXPECT_FALSE(up("AdLoading/InterLoadingPrompt"));
}

TEST_F(AdFlow, VideoSlotAtALevelEndShowsAVideoThatEarnsNothing) {
    // The "~2" turns the interstitial slot into a video slot, which is served from the video list
    // and not from the interstitial one.
    start(adReplies("", "6#4~2", "6#4"), "6 video fill after=1 watch=2");
    failALevel();
    EXPECT_FALSE(up("AdLoading/InterLoadingPrompt"));  // the video prompt stands in for it
    EXPECT_TRUE(up("AdLoading/LoadingPrompt"));
    seconds(1.5);
    EXPECT_EQ(scripted().fullScreenShown(), "Audience Network video");
    seconds(2);
    // The network does report a reward, but the engine makes none due, because the player never
    // asked for this video.
    EXPECT_FALSE(eventsWith("video 6 reward").empty());
    EXPECT_TRUE(eventsWith("reward due").empty());
    EXPECT_FALSE(up("AdReward/VideoAddCongoPrompt"));
}

// One way the first network can behave, and the video that has to come out of it.
struct VideoSlotCase {
    const char* name;
    const char* networks;
    const char* shown;  // the one full-screen ad of the level end
};

class VideoSlot : public AdFlow, public ::testing::WithParamInterface<VideoSlotCase> {};

// The check 5 s into a video slot moves the search on only while nothing has been shown: one level
// end shows at most one full-screen ad, however many video networks the list holds.
TEST_P(VideoSlot, OneLevelEndShowsOneVideo) {
    // Three networks are listed, so a search that went on after a video had been shown would have
    // others left to try.
    start(adReplies("", "6#4~2", "6#4#1"), GetParam().networks);
    failALevel();
    // Long enough for the 5 s checks and for the loading prompt's 15 s time-out to pass.
    seconds(16);
    std::vector<std::string> shown;
    // Counts full-screen ads of every network, because only the end of the event's text is
    // compared.
    for (const std::string& e : adEvents())
        if (e.ends_with(" shown")) shown.push_back(e);
    // Stops the test on an empty list, since the next line reads the first entry.
    ASSERT_EQ(shown.size(), 1u) << "full-screen ads at one level end";
    EXPECT_NE(shown[0].find(GetParam().shown), std::string::npos) << shown[0];
    EXPECT_FALSE(up("AdLoading/LoadingPrompt"));
    EXPECT_EQ(scripted().fullScreenShown(), "");
}

// In the second case network 6 would fill at 6 s, but the check at 5 s has already moved on to 4,
// which fills about 1 s later; the answer of 6 must then not show a second video. In the third
// case the search stops at 4 and never needs network 1.
INSTANTIATE_TEST_SUITE_P(
    Networks, VideoSlot,
    ::testing::Values(
        VideoSlotCase{"first_fills", "6 video fill after=1 watch=2\n4 configure\n4 video fill",
                      "video 6 shown"},
        VideoSlotCase{"first_still_loading_at_the_check",
                      "6 video fill after=6 watch=2\n4 configure\n4 video fill after=1 watch=2",
                      "video 4 shown"},
        VideoSlotCase{"first_fails",
                      "6 video fail after=1\n4 configure\n4 video fill after=1 watch=2\n"
                      "1 video fill",
                      "video 4 shown"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdFlow, WatchedVideoPaysFiftyOnceDespiteADuplicateRewardAndADoubleTap) {
    // With "dup" the network reports the reward twice for one video.
    start(adReplies("", "", "6#4"), "6 video fill after=1 watch=2 dup");
    prefStore().setInt(key::Total_cash, 120);
    frames(10);
    // The home page shows the cash the reward adds to.
    auto homeCash = [&] {
        // Looked up anew at each call, and a missing label gives a text that fails the comparison
        // instead of a null pointer.
        GameObject* lbl = engine.find("home_panel/cash/coin_lbl");
        return lbl ? lbl->getComponent<Label>()->text : std::string("<no cash label>");
    };
    EXPECT_EQ(homeCash(), "120");
    GameObject* adObj = engine.find("AdEngine");
    ASSERT_TRUE(adObj);
    // Called by name, the way a button reaches its handler.
    adObj->getComponent<Behaviour>()->callMethod("onVideoAddCalling");
    frames(1);
    EXPECT_TRUE(up("AdLoading/LoadingPrompt"));
    EXPECT_TRUE(loadingScript::loadingpromtenable);
    // The video fills after 1 s, so it has just started.
    seconds(1.2);
    EXPECT_FALSE(up("AdLoading/LoadingPrompt"));
    EXPECT_EQ(scripted().fullScreenShown(), "Audience Network video");
    EXPECT_FALSE(up("AdReward/VideoAddCongoPrompt")) << "rewarded when the video started";
    // About 3.4 s in, past the end of the 2 s video.
    seconds(2.2);
    // Two reports from the network must become one reward due.
    EXPECT_EQ(eventsWith("video 6 reward").size(), 2u);
    EXPECT_EQ(eventsWith("reward due").size(), 1u);
    ASSERT_TRUE(up("AdReward/VideoAddCongoPrompt"));
    GameObject* amount = &engine.find("AdReward/VideoAddCongoPrompt")
                              ->transform()
                              .find("videoBg/videoAmount")
                              ->gameObject();
    EXPECT_EQ(amount->getComponent<Label>()->text, "50");
    adObj->getComponent<Behaviour>()->callMethod("videoOkyBtn");
    // The second tap finds the reward already paid: 120 + 50 = 170, not 220.
    adObj->getComponent<Behaviour>()->callMethod("videoOkyBtn");
    frames(2);
    EXPECT_EQ(prefStore().getInt(key::Total_cash), 170);
    EXPECT_EQ(homeCash(), "170");
    EXPECT_FALSE(up("AdReward/VideoAddCongoPrompt"));
}

// A video that loads but cannot be shown: the sorry prompt instead, and no cash.
TEST_F(AdFlow, RewardedVideoThatFailsToShowEndsInTheSorryPromptAndPaysNothing) {
    // The video loads after 1 s, but its showing fails, which is a separate step from a failed
    // load.
    start(adReplies("", "", "6#4"), "6 video fill after=1 showfail");
    prefStore().setInt(key::Total_cash, 120);
    frames(10);
    ads().videoAd();
    seconds(1.5);
    EXPECT_FALSE(eventsWith("video 6 show failed").empty());
    EXPECT_FALSE(up("AdLoading/LoadingPrompt"));
    EXPECT_TRUE(up("AdLoading/SorryPrompt"));
    EXPECT_EQ(scripted().fullScreenShown(), "");
    // Keeps running so that a reward arriving late would still be caught.
    seconds(5);
    EXPECT_TRUE(eventsWith("reward due").empty());
    EXPECT_FALSE(AdEngine::startappReward);
    EXPECT_FALSE(up("AdReward/VideoAddCongoPrompt"));
    EXPECT_EQ(prefStore().getInt(key::Total_cash), 120);
}

TEST_F(AdFlow, LateAnswerOfAnEarlierNetworkIsDropped) {
    // Network 6 fails at about 1 s and then answers all the same. By then the search has moved on
    // to 4, asked at about 1 s and filling at about 5 s.
    start(adReplies("", "", "6#4"),
          "6 video fail after=1 late=2\n4 configure\n4 video fill after=4");
    frames(10);
    ads().videoAd();
    seconds(3.5);  // the late answer of 6 has come and gone
    EXPECT_FALSE(eventsWith("video 6 loaded (dropped").empty());
    // The late video must not take the screen while the engine waits for 4.
    EXPECT_EQ(scripted().fullScreenShown(), "");
    seconds(2);
    EXPECT_EQ(scripted().fullScreenShown(), "AdColony video");
    // The video has been watched to its end and pays once, so the dropped answer earned nothing.
    seconds(3.5);
    EXPECT_EQ(eventsWith("reward due").size(), 1u);
}

TEST_F(AdFlow, EveryVideoNetworkFailingEndsInTheSorryPrompt) {
    start(adReplies("", "", "6#4#1"), "4 configure\n6 video fail\n4 video fail\n1 video fail");
    frames(10);
    ads().videoAd();
    seconds(4);
    // Each network of the list is asked once, in the order of the reply.
    EXPECT_EQ(eventsWith("request video"),
              (std::vector<std::string>{"request video 6", "request video 4", "request video 1"}));
    EXPECT_FALSE(up("AdLoading/LoadingPrompt"));
    EXPECT_TRUE(up("AdLoading/SorryPrompt"));
    // The button's handler is called by name on the object that holds the prompts.
    engine.find("AdLoading")->getComponent<Behaviour>()->callMethod("SorryOk");
    EXPECT_FALSE(up("AdLoading/SorryPrompt"));
    EXPECT_FALSE(AdEngine::startappReward);
}

TEST_F(AdFlow, WithoutAConnectionOnlyTheSorryPromptShows) {
    start(adReplies("6", "6~1", "6"), "6 video fill");
    frames(10);
    // The connection goes only after the lists have arrived, so the engine does have networks to
    // ask and must refuse because of the connection alone.
    device.reachable = false;
    ads().videoAd();
    frames(2);
    EXPECT_TRUE(up("AdLoading/SorryPrompt"));
    EXPECT_FALSE(up("AdLoading/LoadingPrompt"));
    EXPECT_TRUE(eventsWith("request video").empty());
    // The player did not ask for an interstitial, so without a connection it is skipped without a
    // prompt.
    ads().fullAd();
    frames(2);
    EXPECT_FALSE(up("AdLoading/InterLoadingPrompt"));
}

TEST_F(AdFlow, LoadingPromptTimesOutAfterFifteenSecondsAndFreesTheBackKey) {
    // With "never" the network neither fills nor fails, so only the prompt's own time-out can end
    // the wait.
    start(adReplies("", "", "6"), "6 video never");
    frames(10);
    ads().videoAd();
    frames(1);
    GameObject* prompt = engine.find("AdLoading/LoadingPrompt");
    ASSERT_TRUE(prompt);
    auto* pct = prompt->transform().find("box/PERCENTAGE")->gameObject().getComponent<Label>();
    EXPECT_EQ(pct->text, "0%");
    // Just short of the 15 s; the next second goes past them.
    seconds(14.5);
    EXPECT_TRUE(up("AdLoading/LoadingPrompt"));
    seconds(1);
    EXPECT_FALSE(up("AdLoading/LoadingPrompt"));
    // The flag has to fall together with the prompt, because it is what tells others that a prompt
    // is up.
    EXPECT_FALSE(loadingScript::loadingpromtenable);

    // The back key takes the prompt down, and only the prompt: the home page does not also
    // answer that press with its exit question.
    ads().videoAd();
    frames(1);
    ASSERT_TRUE(up("AdLoading/LoadingPrompt"));
    engine.input().pressBack();
    frames(2);
    EXPECT_FALSE(up("AdLoading/LoadingPrompt"));
    EXPECT_FALSE(up("exit_panel"));
    EXPECT_TRUE(up("home_panel"));
}

// The pause panel stops the game clock. A video asked for there while no network answers puts up
// a prompt over the whole screen: its time-out counts real time, and the back key takes it down,
// so either way a finger reaches Resume again.
TEST_F(AdFlow, VideoPromptOverThePausePanelTimesOutAndGivesWayToTheBackKey) {
    // One script line for each of the two videos asked for below.
    start(adReplies("", "", "6"), "6 video never\n6 video never");
    // The selection prompt and the tutorial cards would otherwise come up over the level and hold
    // it.
    for (const char* k :
         {"isSelectionPrompt", "isTutorial", "isTutorial_level2", "isTutorial_level3"})
        prefStore().setFlag(k, false);
    frames(10);  // the home page is up
    chooseLevel(1, 1);
    engine.loadScene("mode1");
    seconds(3);
    ASSERT_TRUE(engine.ui().clickByName("pause_btn"));
    seconds(1);
    // The test proves something only with the game clock at rest: a time-out counted on it would
    // never run down.
    ASSERT_EQ(engine.clock().timeScale, 0.f);
    GameObject* resume = engine.find("Panel_pausePrompt/resume_btn");
    ASSERT_TRUE(resume);
    const Vec2 resumeAt = resume->getComponent<Widget>()->screenRect().centre();
    // Asks the UI which button a touch at Resume's centre would reach. Resume stays active under
    // the prompt, so looking for the object would not tell whether it is covered.
    auto fingerReachesResume = [&] {
        Button* hit = engine.ui().buttonAt(resumeAt);
        return hit && &hit->gameObject() == resume;
    };
    ASSERT_TRUE(fingerReachesResume());

    ASSERT_TRUE(engine.ui().clickByName("adcoBtn"));
    frames(1);
    ASSERT_TRUE(up("AdLoading/LoadingPrompt"));
    EXPECT_FALSE(fingerReachesResume());
    // Real seconds still pass while the game clock stands still.
    seconds(14.5);
    EXPECT_TRUE(up("AdLoading/LoadingPrompt"));
    seconds(1);
    EXPECT_FALSE(up("AdLoading/LoadingPrompt")) << "the time-out never fired";
    EXPECT_FALSE(loadingScript::loadingpromtenable);
    EXPECT_TRUE(fingerReachesResume());

    ASSERT_TRUE(engine.ui().clickByName("adcoBtn"));
    frames(1);
    ASSERT_TRUE(up("AdLoading/LoadingPrompt"));
    // The second prompt is closed by the back key, long before its time-out.
    engine.input().pressBack();
    frames(1);
    EXPECT_FALSE(up("AdLoading/LoadingPrompt")) << "the back key did not close it";
    EXPECT_FALSE(loadingScript::loadingpromtenable);
    EXPECT_TRUE(up("Panel_pausePrompt")) << "the press went on to the panel under the prompt";
    ASSERT_TRUE(fingerReachesResume());
    // A touch through the input, not a call by name, so it passes the same hit test as a finger;
    // press and release each get a frame of their own.
    engine.input().fingerDown(1, resumeAt);
    frames(1);
    engine.input().fingerUp(1);
    frames(1);
    // The clock runs again as soon as Resume is released, and the panel takes until later to
    // leave.
    EXPECT_EQ(engine.clock().timeScale, 1.f);
    seconds(1);
    EXPECT_FALSE(up("Panel_pausePrompt"));
}

// One way the server can misbehave, written as an answer of the server's scenario.
struct ServerFault {
    const char* name;
    nlohmann::json answer;
};

class AdServerFaults : public AdFlow, public ::testing::WithParamInterface<ServerFault> {};

// The desktop hands answers over as they come: frames keep running while the server is slow, and
// every fault leaves the engine on its empty-list defaults with the game going on.
TEST_P(AdServerFaults, NoFrameWaitsAndTheEngineFallsBackToItsDefaults) {
    replyPacer().setFrames(0);
    // Well under the 2 s delay of the time_out case, so that case really runs into it.
    gameSettings().applyOverrides({"ads.timeout_ms=500"});
    const nlohmann::json& a = GetParam().answer;
    // All four addresses give the same fault, so no good reply can hide a bad one.
    start({{"/sdk/banner.aspx", a},
           {"/sdk/inter.aspx", a},
           {"/sdk/reward.aspx", a},
           {"/android/jsads1.aspx", a}},
          "");
    // A limit in wall-clock time, so a reply that never counts as in fails the test instead of
    // hanging it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    long framesRun = 0;
    // A failed request counts as a reply too, so the count reaches 4 under every fault.
    while (ads().repliesIn < 4 && std::chrono::steady_clock::now() < until) {
        engine.step(kFrame);
        ++framesRun;
        // Gives the server's process time to answer; without it the loop would only spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(ads().repliesIn, 4);
    // More than one frame ran before the last reply, so a step does not block until the server is
    // done.
    EXPECT_GT(framesRun, 1);
    EXPECT_TRUE(ads().bannerPriority.empty());
    EXPECT_TRUE(ads().fulladPriority.empty());
    EXPECT_TRUE(ads().videoadPriority.empty());
    // With empty lists, banner and interstitial fall to the host's own ads (5) and the rewarded
    // video to StartApp (1).
    EXPECT_EQ(ads().bannerId, 5);
    EXPECT_EQ(ads().fullAdId, 5);
    EXPECT_EQ(ads().rewardAdId, 1);
    EXPECT_FALSE(ads().nativeAdBlank);
    // The engine must still take requests after the faults: the video ends in the sorry prompt and
    // no network banner appears.
    ads().UnHide_Ads();
    ads().videoAd();
    frames(2);
    EXPECT_TRUE(up("AdLoading/SorryPrompt"));
    EXPECT_TRUE(scripted().bannersShown().empty());
}

// The time_out and status_500 cases send a body that would parse well, so empty lists show that
// the fault itself made the engine discard it.
INSTANTIATE_TEST_SUITE_P(
    Matrix, AdServerFaults,
    ::testing::Values(ServerFault{"time_out", {{"body", "6#4~1"}, {"delay", 2}}},
                      ServerFault{"status_500", {{"body", "6#4~1"}, {"status", 500}}},
                      ServerFault{"garbage", {{"body", "<html>\x01 no codes"}}},
                      ServerFault{"ten_megabytes", {{"body", "6#"}, {"repeat", 10485760}}},
                      ServerFault{"slow_drip", {{"body", "6#4#5#1~1"}, {"drip", 0.2}}},
                      ServerFault{"dropped_connection", {{"drop", true}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qb::test
