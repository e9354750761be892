// The level flow on the real "mode1" scene: level tables, content creation and the intro, the
// failure and completion sequences with cash, score, stars, unlocks, best score and the rate
// offer, the end buttons and the scenes they lead to, the control prompt and a broken level.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "hazards/MachineGun.h"
#include "level/level_controller.h"
#include "levelfile/level_loader.h"
#include "menus/GPGSIds.h"
#include "platform/physics.h"
#include "state/level_tables.h"
#include "state/scene_flags.h"

namespace qb::test {
namespace {

using LC = level_controller;
using G = GamePlayScript;

// ---- level tables

struct TableCase {
    // Both numbers count from 1: {1, 1} is the first row, while level 0, level 19 and mode 0 or 4
    // lie just outside the tables.
    int mode, level;
    // The money target comes first, then the time limit in seconds. An empty optional means that
    // the lookup must return no row, rather than a default one.
    std::optional<LevelSetting> expected;
};

// The fallback rows are the ones that repeat the first level of their mode: 2/5 and 2/7 give the
// 1000 and 70 of 2/1, and 3/7 gives the 1900 and 60 of 3/1.
TEST(LevelTables, TargetsAndTimeLimitsWithFallbackRowsAndNothingOutsideTheRange) {
    const TableCase cases[] = {
        {1, 1, LevelSetting{100, 40}},
        {1, 9, LevelSetting{500, 145}},
        {1, 18, LevelSetting{950, 215}},
        {2, 1, LevelSetting{1000, 70}},
        {2, 2, LevelSetting{1000, 90}},
        {2, 5, LevelSetting{1000, 70}},
        {2, 7, LevelSetting{1000, 70}},
        {2, 8, LevelSetting{1100, 120}},
        {2, 18, LevelSetting{1900, 120}},
        {3, 1, LevelSetting{1900, 60}},
        {3, 2, LevelSetting{2000, 50}},
        {3, 7, LevelSetting{1900, 60}},
        {3, 11, LevelSetting{2250, 150}},
        {3, 18, LevelSetting{3000, 150}},
        {0, 1, std::nullopt},
        {4, 1, std::nullopt},
        {1, 0, std::nullopt},
        {1, 19, std::nullopt},
        {2, 19, std::nullopt},
        {3, -1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(levelSetting(c.mode, c.level), c.expected)
            << "mode " << c.mode << " level " << c.level;
}

// Adds nothing to FlowTest but a suite name. Googletest builds a new fixture for each test, while
// the state in GamePlayScript, load_levels and SceneFlags is static and outlives a pass of a loop,
// so several loops below call resetSharedState themselves.
class LevelFlow : public FlowTest {};

TEST_F(LevelFlow, SceneStartWritesTheTimeLimitAndTargetOfTheChosenLevel) {
    // Mode and level must be set before the load, because the scene start looks up the row from
    // these two statics. Here that is 2/5, a fallback row.
    load_levels::current_mode = 2;
    load_levels::currentLevel = 5;
    engine.loadSceneNow("mode1");
    frames(1);
    EXPECT_EQ(text("TimerLabel"), "70");
    EXPECT_EQ(G::level_target, 1000);
}

TEST_F(LevelFlow, ALevelOutsideTheTablesKeepsTheTargetAndTheSceneText) {
    // A target that no row tested above holds, so any write by the scene start would show.
    G::level_target = 777;
    // One pair leaves the range by its level, the other by its mode. In both cases the lookup
    // gives nothing, so the label keeps the "00" that the scene came with.
    for (auto [mode, level] : {std::pair{1, 19}, std::pair{4, 1}}) {
        load_levels::current_mode = mode;
        load_levels::currentLevel = level;
        engine.loadSceneNow("mode1");
        frames(1);
        EXPECT_EQ(text("TimerLabel"), "00") << mode << "/" << level;
        EXPECT_EQ(G::level_target, 777);
    }
}

TEST_F(LevelFlow, MusicAndSliderFollowTheSavedVolumeWhichDefaultsToFull) {
    for (auto [saved, expected] : {std::pair{-1.f, 1.f}, std::pair{0.3f, 0.3f}}) {
        // -1 stands for "nothing saved yet": the key stays out of the store and the default of 1
        // applies. That pass has to come first, since the second one writes the key.
        if (saved >= 0.f) prefs().setFloat("musicVolume", saved);
        engine.loadSceneNow("mode1");
        frames(1);
        EXPECT_EQ(find("Camera1")->getComponent<AudioSource>()->volume, expected);
        EXPECT_EQ(anyNamed("music_slider")->getComponent<Slider>()->value, expected);
        EXPECT_TRUE(find("Camera1")->getComponent<AudioSource>()->isPlaying());
    }
}

// ---- content creation and intro

TEST_F(LevelFlow, LevelPickedOnTheLevelPageShowsTheCoverWhileTheWorldIsFrozen) {
    seasonedPlayer();
    enterLevel(2, 7);
    EXPECT_EQ(contentMade["Mode2/mode2_lvl7"], 1);
    // The pick is used up by the scene start. The flag serves mode 2 here as well, in spite of its
    // name.
    EXPECT_FALSE(load_levels::isLevelBtnPressed_mode1);
    EXPECT_TRUE(active("startingBlackScreen"));
    EXPECT_TRUE(G::levelCompleted_stop_movement);
    EXPECT_TRUE(active("base"));
    // Game state and HUD start once the content exists: the HUD reads the time limit.
    frames(1);
    // The HUD must start after the game state has set the limit, since it copies the label into
    // TimerCounter. For 2/7 both have to read 70.
    EXPECT_TRUE(find("UI Root")->getComponent<HUDScript>()->started());
    EXPECT_EQ(find("UI Root")->getComponent<HUDScript>()->TimerCounter, 70);
    // The five seconds are just a ceiling for the wait. The clock check that follows pins the real
    // moment to within two and a half frames of 2.5 s.
    ASSERT_TRUE(runUntil([&] { return !G::levelCompleted_stop_movement; }, 5.f));
    // The cover lifts 2.5 s after the first frame.
    EXPECT_NEAR(engine.clock().time, 2.5, 2.5 * kFrame);
    EXPECT_FALSE(active("startingBlackScreen"));
    EXPECT_FALSE(active("base"));
    // The countdown held while the cover was up.
    EXPECT_EQ(text("TimerLabel"), "70");
}

TEST_F(LevelFlow, ReplayStartsAtOnceWithoutCoverAndMakesTheContentOncePerScene) {
    seasonedPlayer();
    load_levels::current_mode = 1;
    load_levels::currentLevel = 4;
    // The name of the last button pressed survives the scene change and tells the next scene start
    // that this is a replay, which skips the cover and the frozen intro.
    Ui::BtnName = "reload_btn";
    // The count must equal the number of loads: a second copy made within the three frames would
    // give 2 on the first load, and a copy skipped on the reload would leave 1 on the second.
    for (int load = 1; load <= 2; ++load) {
        engine.loadSceneNow("mode1");
        frames(3);
        EXPECT_EQ(contentMade["Mode1/mode1_lvl4"], load) << "scene load " << load;
        EXPECT_FALSE(active("startingBlackScreen"));
        EXPECT_FALSE(G::levelCompleted_stop_movement);
    }
    // The base is still up three frames in although nothing is frozen, and goes away by itself
    // within the next two seconds.
    EXPECT_TRUE(active("base"));
    seconds(2.f);
    EXPECT_FALSE(active("base"));
}

TEST_F(LevelFlow, LevelPickedWhileTheLastButtonWasReplayMakesOneCopy) {
    seasonedPlayer();
    // Two reasons to create the content now hold at once, the fresh pick and the replay name.
    // Whichever is handled first has to keep the other from making a second copy.
    Ui::BtnName = "reload_btn";
    enterLevel(1, 4);
    frames(2);
    EXPECT_EQ(contentMade["Mode1/mode1_lvl4"], 1);
    EXPECT_FALSE(load_levels::isLevelBtnPressed_mode1);
}

TEST_F(LevelFlow, JoystickObjectsFollowTheSavedScheme) {
    for (bool joystick : {true, false}) {
        seasonedPlayer();
        prefs().setFlag("isJoystick", joystick);
        enterLevel(1, 5);
        // Just past the 2.5 s of the cover, so the check sees the controls as they are in play.
        seconds(2.6f);
        EXPECT_EQ(active("Left Pad"), joystick);
        EXPECT_EQ(engine.findWithTag("rightJoy") != nullptr, joystick);
    }
}

TEST_F(LevelFlow, TimerIconBlinksFromTenDownToOne) {
    enterPlayedLevel(1, 5);
    Animator* blink = anyNamed("timer_icon")->getComponent<Animator>();
    // 11 and 10 sit on either side of the upper limit, and 1 is the last value that blinks. Text
    // that is not a number must count as outside the range rather than as some small number.
    for (auto [label, blinking] : {std::pair{"11", false}, std::pair{"10", true},
                                   std::pair{"1", true}, std::pair{"abc", false}}) {
        find("TimerLabel")->getComponent<Label>()->text = label;
        frames(1);
        EXPECT_EQ(blink->enabled(), blinking) << label;
    }
}

TEST_F(LevelFlow, KeyFoundSwapsTheKeyIconAndAnimatesIt) {
    enterPlayedLevel(1, 5);
    // The flag is a one-time signal: the next frame swaps the icon and clears it, so a key is
    // handled once.
    G::iskeyFound = true;
    frames(1);
    EXPECT_FALSE(G::iskeyFound);
    GameObject* icon = find("isKeyCollected_img");
    EXPECT_EQ(icon->getComponent<Sprite>()->sprite, "key_icon_found");
    EXPECT_TRUE(icon->getComponent<Animator>()->enabled());
}

// ---- failure

TEST_F(LevelFlow, FailingBanksTheMoneyAndChangesNothingElseSaved) {
    enterPlayedLevel(1, 6);
    const int cash = prefs().getInt("Total_cash");
    // A copy of the whole store from before the failure. Comparing it with a later copy catches a
    // change to any key, such as stars or unlocks, without naming them.
    auto before = storeDump();
    G::currentGamePlayMoney = 80;
    G::isLevelOver = true;
    seconds(3.f);
    EXPECT_EQ(prefs().getInt("Total_cash"), cash + 80);
    EXPECT_EQ(G::Total_cash, cash + 80);
    auto after = storeDump();
    // The cash is checked on its own above, so it is taken out of both copies before they are
    // compared.
    after.erase("Total_cash");
    before.erase("Total_cash");
    EXPECT_EQ(after, before);
    // The request to fail is cleared once it is handled, while the world stays held under the
    // panel.
    EXPECT_FALSE(G::isLevelOver);
    EXPECT_TRUE(G::levelCompleted_stop_movement);
    EXPECT_EQ(text("total_money"), std::to_string(cash + 80));
}

TEST_F(LevelFlow, RunningOutOfTimeOpensTheFailurePanelAndShowsDoubleZero) {
    enterPlayedLevel(1, 1);  // 40 seconds
    // The 40 seconds of the level plus the one-second catch beat fit into 45 seconds with some
    // room to spare.
    ASSERT_TRUE(runUntil([&] { return active("Panel_failPrompt"); }, 45.f));
    EXPECT_EQ(text("TimerLabel"), "00");
    EXPECT_EQ(G::caughtBy, CaughtBy::Time);
    // The heart and the buttons come in after the panel itself, so they need this further wait.
    seconds(1.3f);
    GameObject* heart = find("Panel_failPrompt/Heart");
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->getComponent<Sprite>()->sprite, "heart_broken");
    EXPECT_TRUE(active("Panel_failPrompt/home_btn"));
    EXPECT_TRUE(active("Panel_failPrompt/reload_btn"));
    EXPECT_TRUE(find("Camera1")->getComponent<AudioSource>()->mute);
    EXPECT_EQ(adCalls().unhide, 1);
    EXPECT_EQ(adCalls().fullAd, 1);
    // The label no longer reads "0": the failure ran once.
    seconds(2.f);
    EXPECT_EQ(adCalls().fullAd, 1);
}

TEST_F(LevelFlow, TimerAtZeroDoesNotFailALevelCompletedInTheSameFrame) {
    enterPlayedLevel(1, 5);
    // A timer at 0 would normally mean running out of time. With the completion raised in the same
    // frame, the completion wins and no cause is recorded.
    setTimer(0);
    G::islevelCompleted = true;
    frames(1);
    EXPECT_FALSE(active("Panel_failPrompt"));
    EXPECT_TRUE(active("Panel_levelComplete"));
    EXPECT_EQ(G::caughtBy, CaughtBy::None);
}

// ---- a level ends once

TEST_F(LevelFlow, ALevelEndsOnceWhenFailureAndCompletionMeet) {
    // The three flags say what is raised before the frame runs, and failed says which of the two
    // ends must win.
    struct Case {
        const char* what;
        bool caught, completed, timerAtZero;
        bool failed;
    };
    // The priority depends on the kind of failure: a catch beats a completion in the same frame,
    // but a completion beats a timer that reads 0.
    for (const Case& c : {Case{"caught in the frame the exit is reached", true, true, false, true},
                          Case{"completed as the timer shows 0", false, true, true, false}}) {
        SCOPED_TRACE(c.what);
        enterPlayedLevel(1, 5);
        const int cash = prefs().getInt("Total_cash");
        if (c.timerAtZero) setTimer(0);
        G::currentGamePlayMoney = 200;
        G::isLevelOver = c.caught;
        G::islevelCompleted = c.completed;
        // Long enough for either end to run through: the catch beat and the failure panel, or the
        // completion with its count-up.
        seconds(8.f);
        EXPECT_EQ(active("Panel_failPrompt"), c.failed);
        EXPECT_EQ(active("Panel_levelComplete"), !c.failed);
        EXPECT_EQ(adCalls().fullAd, 1) << "one panel asked for one interstitial";
        // A failed level banks the bare 200 collected. A completed one banks the whole level
        // score, which also counts the level number and the seconds left.
        const int banked = c.failed ? 200 : controller().level_money_achieved;
        EXPECT_EQ(prefs().getInt("Total_cash"), cash + banked);
        // A catch after the end began opens nothing more either.
        G::isLevelOver = true;
        seconds(2.f);
        EXPECT_EQ(prefs().getInt("Total_cash"), cash + banked);
        EXPECT_EQ(active("Panel_failPrompt"), c.failed);
        EXPECT_TRUE(controller().levelEnded());
        // Moves the baseline for the ad counts up to the present totals, so that the next pass can
        // again expect exactly one full ad.
        adsBefore_ = {AdEngine::get().unhideCalls, AdEngine::get().hideCalls,
                      AdEngine::get().fullAdCalls};
    }
}

// ---- the catch beat

// Each cause, caught by a thing standing at (3, 4) (the time-out by the countdown): on the catch
// the world holds with the alarm up, the catcher and the burglar marked, and the timer keeps its
// seconds (only the time-out shows "00"); a second of real time later, whatever the clock's scale,
// the failure panel comes in and names the cause.
TEST_F(LevelFlow, ACatchHoldsTheWorldForABeatThenTheFailurePanelNamesTheCause) {
    const struct {
        CaughtBy cause;
        const char* text;
        // The gun case runs at a quarter of the normal speed. Were the beat measured in scaled
        // time, its panel would take about four seconds and miss the window checked below.
        float timeScale;
    } cases[] = {
        {CaughtBy::Camera, "Seen by a camera", 1.f},
        {CaughtBy::Guard, "Spotted by a guard", 1.f},
        {CaughtBy::Laser, "Touched a laser", 1.f},
        {CaughtBy::Press, "Crushed by a press", 1.f},
        {CaughtBy::Noise, "Heard by a noise detector", 1.f},
        {CaughtBy::Gun, "Shot by a turret", 0.25f},
        {CaughtBy::Time, "Out of time", 1.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(caughtByName(c.cause));
        enterPlayedLevel(1, 5);
        engine.setTimeScale(c.timeScale);
        const bool timeOut = c.cause == CaughtBy::Time;
        // 42 is simply a value well away from 0, so a label that goes on counting or is
        // overwritten with "00" is easy to tell from one that holds.
        const std::string timer = timeOut ? "00" : "42";
        setTimer(timeOut ? 0 : 42);
        GameObject* catcher = engine.createObject("catcher");
        catcher->transform().setPosition(Vec3(3.f, 1.f, 4.f));
        if (!timeOut) {
            // The time-out has no catcher and is not reported here: the timer set to 0 makes the
            // countdown raise it in the next frame.
            ASSERT_TRUE(catchBurglar(c.cause, nullptr, catcher));
        }
        frames(1);
        EXPECT_EQ(controller().failedBy(), c.cause);
        EXPECT_TRUE(G::worldHolders->heldBy(CatchBeat::kHoldCaught));
        EXPECT_TRUE(active("catch_flash"));
        GameObject* mark = find("catch_mark");
        ASSERT_NE(mark, nullptr);
        const auto lines = mark->getComponents<LineRenderer>();
        // The first two lines are read by index below: 0 is the ring round the catcher and 1 the
        // ring round the burglar.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0]->enabled(), !timeOut) << "the ring round the catcher";
        if (!timeOut) {
            // The mean of the points of a ring is its centre, which must lie at the catcher's x of
            // 3 and z of 4. The height is left out of the comparison.
            Vec3 centre(0.f);
            for (const Vec3& p : lines[0]->positions) centre += p;
            centre /= static_cast<float>(lines[0]->positions.size());
            EXPECT_NEAR(centre.x, 3.f, 0.1f);
            EXPECT_NEAR(centre.z, 4.f, 0.1f);
        }
        EXPECT_TRUE(lines[1]->enabled()) << "the ring round the burglar";
        // With the frame already run, this makes 59 frames without a panel. The panel must then
        // appear within a further 0.1 s, so the beat is bounded from both sides.
        for (int f = 0; f < 58; ++f) {
            frames(1);
            ASSERT_FALSE(active("Panel_failPrompt")) << "frame " << f;
            ASSERT_EQ(text("TimerLabel"), timer) << "frame " << f;
        }
        ASSERT_TRUE(runUntil([&] { return active("Panel_failPrompt"); }, 0.1f));
        EXPECT_EQ(text("caught_by_lbl"), c.text);
        EXPECT_FALSE(active("catch_flash"));
        EXPECT_FALSE(active("catch_mark"));
        // Ends the slow motion of the gun case before the rest of the panel comes in.
        engine.setTimeScale(1.f);
        seconds(2.f);
        EXPECT_TRUE(active("Panel_failPrompt/reload_btn"));
        // Two seconds on, the label must still read the same. A countdown that resumed behind the
        // panel would by now have changed 42.
        EXPECT_EQ(text("TimerLabel"), timer) << "the countdown rewrites the seconds left";
    }
}

// ---- one freeze, several holders

TEST_F(LevelFlow, ClosingTheControlPromptDuringTheIntroLeavesTheWorldFrozenUntilTheCoverLifts) {
    seasonedPlayer();
    prefs().setFlag("isSelectionPrompt", true);
    enterLevel(1, 7);
    // Thirty frames are well short of the 2.5 s of the cover, so the prompt and the cover hold the
    // world at the same time. Closing the prompt gives up just one of the two holds.
    frames(30);
    ASSERT_TRUE(active("Panel_selectControl"));
    ASSERT_TRUE(active("startingBlackScreen"));
    ASSERT_TRUE(click("touch_btn"));
    frames(1);
    EXPECT_TRUE(G::levelCompleted_stop_movement) << "the intro cover still holds the world";
    ASSERT_TRUE(runUntil([&] { return !active("startingBlackScreen"); }, 3.f));
    EXPECT_FALSE(G::levelCompleted_stop_movement);
}

TEST_F(LevelFlow, ClosingTheSettingsOverThePausePanelKeepsTheWorldPaused) {
    enterPlayedLevel(1, 4);
    ASSERT_TRUE(click("pause_btn"));
    // Lets the pause panel come in completely, so that the settings open over a finished pause.
    // The test after this one covers the unfinished case.
    seconds(1.f);
    ASSERT_TRUE(click("setting_btn"));
    seconds(0.5f);
    ASSERT_TRUE(click("setting_cross_btn"));
    seconds(1.f);
    EXPECT_FALSE(active("settingPrompt"));
    EXPECT_TRUE(active("Panel_pausePrompt"));
    EXPECT_TRUE(G::levelCompleted_stop_movement) << "the pause panel still holds the world";
    ASSERT_TRUE(click("resume_btn"));
    seconds(1.f);
    EXPECT_FALSE(G::levelCompleted_stop_movement);
}

// A quick finger opens the settings or the shop while the pause panel is still coming in; the
// pause must not then stop the clock under them, or the settings' closing animation never ends.
TEST_F(LevelFlow, SettingsAndShopOpenedAsThePauseComesInStillClose) {
    const struct {
        const char* open;
        const char* close;
        const char* panel;
    } cases[] = {{"setting_btn", "setting_cross_btn", "settingPrompt"},
                 {"store_btn_", "store_back_btn", "store_panel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        enterPlayedLevel(1, 4);
        ASSERT_TRUE(click("pause_btn"));
        // The pause is still on its way in at this point, and its last step, stopping the clock,
        // is yet to come when the other panel opens.
        seconds(0.3f);
        ASSERT_TRUE(click(c.open));
        seconds(1.f);
        // The closing animation of the panel needs a running clock. If the late pause set the
        // scale to 0 here, the close button would leave the panel on screen.
        EXPECT_EQ(engine.clock().timeScale, 1.f) << "the open panel's clock runs";
        ASSERT_TRUE(click(c.close));
        seconds(1.f);
        EXPECT_FALSE(active(c.panel));
        EXPECT_TRUE(active("Panel_pausePrompt"));
        EXPECT_EQ(engine.clock().timeScale, 0.f) << "back on the pause panel, the clock stops";
        ASSERT_TRUE(click("resume_btn"));
        seconds(1.f);
    }
}

TEST_F(LevelFlow, TheWorldMovesOnlyWhenEveryHolderHasLetGo) {
    G::holdWorld("pause");
    G::holdWorld("card");
    // Holds are kept by name and not counted, so this repeat changes nothing, and the single
    // release that follows lifts "pause" completely.
    G::holdWorld("pause");  // one hold per name
    G::releaseWorld("pause");
    EXPECT_TRUE(G::levelCompleted_stop_movement) << "the card still holds it";
    // Releasing a name that holds nothing has no effect, and above all does not free the hold of
    // the card.
    G::releaseWorld("nobody");
    EXPECT_TRUE(G::levelCompleted_stop_movement);
    G::releaseWorld("card");
    EXPECT_FALSE(G::levelCompleted_stop_movement);
    // Passing true takes a hold under that name, just as holdWorld does.
    G::setWorldHeld("panel", true);
    EXPECT_TRUE(G::worldHolders->heldBy("panel"));
    // Drops whatever holds are left without needing their names, here that of the panel.
    G::releaseWorldAll();
    EXPECT_FALSE(G::levelCompleted_stop_movement);
}

TEST_F(LevelFlow, ABulletArrivingAfterTheExitLeavesTheLevelCompletedAndBankedOnce) {
    // The bullet is instantiated by name below, so its prefab has to be registered first.
    registerHazardPrefabs(engine);
    enterPlayedLevel(1, 13);
    GameObject* burglar = find("_Player");
    {
        // Gives the burglar a body and a collider, so that there is something for the bullet to
        // hit.
        Engine::BuildScope scope(engine);
        burglar->addComponent<Rigidbody>()->type = BodyType::Dynamic;
        burglar->addComponent<CircleCollider>()->radius = 0.3f;
    }
    const Vec3 at = burglar->transform().position();
    // A bullet a unit and a half away and flying at the burglar: it would land in 0.12 s.
    ASSERT_NE(engine.instantiate("bullet", at + Vec3(0, 0, -1.5f)), nullptr);
    // One frame puts the bullet in flight. It is far less than the 0.12 s to impact, so the level
    // completes before the bullet can land.
    frames(1);
    const int cash = prefs().getInt("Total_cash");
    completeLevel(700, 30);
    seconds(2.f);
    // The bullet had two seconds to arrive. An impact after the end must open no failure panel,
    // set no hit flag and bank nothing further.
    EXPECT_FALSE(active("Panel_failPrompt"));
    EXPECT_FALSE(MachineGun::isHit);
    EXPECT_EQ(prefs().getInt("Total_cash"), cash + controller().level_money_achieved);
}

// ---- completion

TEST_F(LevelFlow, LevelScoreOfTheWorkedExampleIsBankedAndShown) {
    enterPlayedLevel(1, 3);
    const int cash = prefs().getInt("Total_cash");
    completeLevel(150, 12, 1);
    // 20 per level number, 4 per second left and the money, less 2 for the last argument of
    // completeLevel: 60 + 48 + 150 - 2 = 256.
    EXPECT_EQ(controller().level_money_achieved, 20 * 3 + 4 * 12 + 150 - 2);
    EXPECT_EQ(text("level_score"), "256");
    EXPECT_EQ(prefs().getInt("Total_cash"), cash + 256);
    EXPECT_EQ(text("total_money"), std::to_string(cash + 256));
}

TEST_F(LevelFlow, TheWholeResultIsSavedInTheFrameTheLevelCompletesAndTheCountUpOnlyShowsIt) {
    // Mode 1 level 4 (target 250), its stars and the best score beaten: everything the level
    // earns is in the store after the one frame that completes it, long before the count-up ends.
    enterPlayedLevel(1, 4);
    const int cash = prefs().getInt("Total_cash");
    setTimer(10);
    // Exactly the target of the level, which is what earns three stars.
    G::currentGamePlayMoney = 250;
    G::islevelCompleted = true;
    frames(1);
    // 80 for level 4, 40 for the ten seconds and 250 in money make 370, with nothing taken off.
    const int award = 20 * 4 + 4 * 10 + 250;
    ASSERT_EQ(controller().level_money_achieved, award);
    EXPECT_EQ(prefs().getInt("Total_cash"), cash + award);
    // The saved tables count from 0: index 3 holds the stars of level 4, and index 4 in the next
    // check is the unlock of level 5.
    EXPECT_EQ(prefs().getIntArray("NoOfStars_1").at(3), 3);
    EXPECT_TRUE(prefs().getFlagArray("isLevelUnock1").at(4));
    EXPECT_EQ(prefs().getInt("ShowHighestScore"), award);
    EXPECT_EQ(localGameServices().bestScore(GPGSIds::id(GPGSIds::leaderboard_best_score)), award);
    // The panel still shows the cash from before, and the buttons wait for the count-up.
    EXPECT_EQ(text("total_money"), std::to_string(cash));
    // Saving and showing are separate steps. A player who leaves during the count-up loses
    // nothing, because the count-up only moves labels.
    EXPECT_FALSE(endButtonsReady());
    ASSERT_TRUE(runUntil([&] { return endButtonsReady(); }));
    EXPECT_EQ(text("total_money"), std::to_string(cash + award));
    EXPECT_EQ(text("level_score"), std::to_string(award));
    EXPECT_EQ(prefs().getInt("Total_cash"), cash + award) << "banked once";
}

TEST_F(LevelFlow, EndButtonsAreVisibleButNotClickableBeforeTheAward) {
    enterPlayedLevel(1, 3);
    G::islevelCompleted = true;
    // Waits for the button to be visible rather than ready. In between, a click has to be refused,
    // or the player could leave before the award is shown.
    ASSERT_TRUE(runUntil([&] { return active("Panel_levelComplete/btns/nxt_btn"); }));
    EXPECT_FALSE(click("nxt_btn"));
    EXPECT_FALSE(click("reload_btn"));
    EXPECT_EQ(engine.activeSceneName(), "mode1");
}

struct StarCase {
    int money;
    int expectedStars;
};

TEST_F(LevelFlow, StarsComeFromTheMoneyAgainstTheTargetAndAreSaved) {
    // Mode 1 level 4: target 250.
    const StarCase cases[] = {{250, 3}, {300, 2}, {40, 2}, {0, 1}};
    // Three stars need exactly the target: 300 is above 250 and still gives two, as does 40. No
    // money at all gives one.
    for (const auto& c : cases) {
        // The best stars are kept between runs, so the 3 of the first case would hide the lower
        // results that follow. The key and the shared state both have to go.
        prefs().deleteKey("NoOfStars_1");
        resetSharedState();
        enterPlayedLevel(1, 4);
        completeLevel(c.money);
        EXPECT_EQ(controller().current_levelStars, c.expectedStars) << c.money;
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(active("star" + std::to_string(n) + "/star"), n <= c.expectedStars)
                << "money " << c.money << " star " << n;
        EXPECT_EQ(prefs().getIntArray("NoOfStars_1").at(3), c.expectedStars) << c.money;
    }
}

TEST(LevelStars, ExactlyTheTargetIsThreeStars) {
    // No money against a target of 0 gives three stars, so the match with the target is tested
    // before the case of no money.
    EXPECT_EQ(levelStars(0, 0), 3);
    EXPECT_EQ(levelStars(999, 1000), 2);
    EXPECT_EQ(levelStars(0, 1000), 1);
}

struct UnlockCase {
    // The level that is completed. It may be one that the store does not list as unlocked.
    int mode, level;
    // Expected unlocked levels per mode after the completion (1-based), on a first-run store.
    std::vector<int> unlocked1, unlocked2, unlocked3;
};

TEST_F(LevelFlow, CompletionUnlocksTheNextLevelOrTheNextMode) {
    // A completion adds a single entry to what is stored: 1/17 gives {1, 18} and leaves 2 to 17
    // locked. The last level of a mode opens level 1 of the next mode instead, and 3/18 opens
    // nothing. The 1 under mode 1 is there from the first run.
    const UnlockCase cases[] = {
        {1, 1, {1, 2}, {}, {}}, {1, 17, {1, 18}, {}, {}}, {1, 18, {1}, {1}, {}},
        {2, 18, {1}, {}, {1}},  {3, 18, {1}, {}, {}},     {3, 5, {1}, {}, {6}},
    };
    for (const auto& c : cases) {
        // Without this the unlocks of the earlier cases would add up in the store and the lists
        // above would not match.
        for (int m = 1; m <= 3; ++m) prefs().deleteKey(load_levels::unlockKey(m));
        resetSharedState();
        enterPlayedLevel(c.mode, c.level);
        completeLevel(10);
        const std::vector<int>* want[3] = {&c.unlocked1, &c.unlocked2, &c.unlocked3};
        for (int m = 1; m <= 3; ++m) {
            const std::vector<bool> stored = prefs().getFlagArray(load_levels::unlockKey(m));
            // The table of a mode has 18 entries even when nothing in it is open. As an assertion,
            // this also keeps the loop below from reading past the end.
            ASSERT_EQ(stored.size(), 18u);
            std::vector<int> got;
            for (int i = 0; i < 18; ++i)
                if (stored[i]) got.push_back(i + 1);
            EXPECT_EQ(got, *want[m - 1]) << "after mode " << c.mode << " level " << c.level
                                         << ", stored table of mode " << m;
        }
    }
}

TEST_F(LevelFlow, CompletionKeepsTheUnlocksSavedEarlierWhenTheLevelPageNeverOpened) {
    // Levels 1 to 6 are open in the store, but no level page has loaded them into memory. The
    // completion has to add to the stored table, not write over it with an emptier one.
    std::vector<bool> saved(18, false);
    for (int i = 0; i < 6; ++i) saved[i] = true;
    prefs().setFlagArray("isLevelUnock1", saved);
    enterPlayedLevel(1, 6);
    completeLevel(10);
    // Index 6 is level 7, the one after the completed level 6. The other entries must be
    // unchanged.
    saved[6] = true;
    EXPECT_EQ(prefs().getFlagArray("isLevelUnock1"), saved);
}

struct NextCase {
    int mode, level;
    std::string scene;
    // The mode and level left in load_levels after the click, from which the next scene picks its
    // content.
    int nextMode, nextLevel;
    bool modeOpened2, modeOpened3;
};

TEST_F(LevelFlow, NextButtonLeadsToTheNextLevelOrHome) {
    // After 1/18 and 2/18 the player goes home with the next mode selected at level 1 and its flag
    // raised. After 3/18 there is no further mode: the mode stays 3, the level counts on to 19 and
    // neither flag is raised.
    const NextCase cases[] = {
        {1, 5, "mode1", 1, 6, false, false},
        {1, 18, "home", 2, 1, true, false},
        {2, 18, "home", 3, 1, false, true},
        {3, 18, "home", 3, 19, false, false},
    };
    for (const auto& c : cases) {
        enterPlayedLevel(c.mode, c.level);
        completeLevel(10);
        ASSERT_TRUE(click("nxt_btn"));
        EXPECT_EQ(Ui::BtnName, "nxt_btn");
        // Seen as the new scene arrives, before the home menu takes the mode it opens.
        if (c.scene == "home")
            ASSERT_TRUE(runUntil([&] { return engine.activeSceneName() == "home"; }, 1.f));
        else
            seconds(0.5f);
        EXPECT_EQ(engine.activeSceneName(), c.scene) << c.mode << "/" << c.level;
        EXPECT_EQ(load_levels::current_mode, c.nextMode);
        EXPECT_EQ(load_levels::currentLevel, c.nextLevel);
        EXPECT_EQ(SceneFlags::isNextModeOpen, c.modeOpened2);
        EXPECT_EQ(SceneFlags::isNextModeOpen3, c.modeOpened3);
        // Clears the flags raised in this pass, so that the mode 2 flag from 1/18 does not turn up
        // again in the check for 2/18.
        resetSharedState();
    }
}

TEST_F(LevelFlow, NextLevelIsCreatedBehindTheCover) {
    enterPlayedLevel(1, 5);
    completeLevel(10);
    ASSERT_TRUE(click("nxt_btn"));
    // The scene changes a moment after the click. The two frames after this let the new scene
    // create its content and start the HUD.
    seconds(0.4f);
    frames(2);
    ASSERT_EQ(engine.activeSceneName(), "mode1");
    EXPECT_EQ(contentMade["Mode1/mode1_lvl6"], 1);
    EXPECT_EQ(text("TimerLabel"), "60");
    EXPECT_TRUE(active("startingBlackScreen"));
    EXPECT_TRUE(G::levelCompleted_stop_movement);
    ASSERT_TRUE(runUntil([&] { return !G::levelCompleted_stop_movement; }, 3.f));
}

TEST_F(LevelFlow, EndButtonsMakeNoSecondCopyBeforeTheSceneReloads) {
    for (const char* button : {"reload_btn", "nxt_btn"}) {
        // Starts the count afresh, so that the size checked below covers this pass alone.
        contentMade.clear();
        enterPlayedLevel(1, 5);
        completeLevel(10);
        ASSERT_TRUE(click(button));
        // These 20 frames lie within the delay between the click and the reload, when the old
        // scene is still running with the new level number already chosen.
        for (int f = 0; f < 20; ++f) {
            frames(1);
            ASSERT_EQ(engine.activeSceneName(), "mode1");
            // Content for level 6 made too early by the next button would be a second path in this
            // map.
            EXPECT_EQ(contentMade.size(), 1u) << button << " frame " << f;
            EXPECT_TRUE(G::levelCompleted_stop_movement) << button << " frame " << f;
            // The old and the new scene are both called "mode1", so the name cannot tell them
            // apart. The panel still being open shows that the reload has not happened yet.
            EXPECT_TRUE(active("Panel_levelComplete"));
        }
    }
}

TEST_F(LevelFlow, ReplayAndHomeButtonsLoadTheirScenes) {
    enterPlayedLevel(2, 3);
    completeLevel(10);
    ASSERT_TRUE(click("reload_btn"));
    seconds(0.5f);
    EXPECT_EQ(engine.activeSceneName(), "mode1");
    frames(1);
    // One copy from entering the level and one from the reload.
    EXPECT_EQ(contentMade["Mode2/mode2_lvl3"], 2);
    EXPECT_FALSE(active("startingBlackScreen"));

    G::isLevelOver = true;
    seconds(2.5f);  // the catch beat, then the failure panel
    ASSERT_TRUE(click("home_btn"));
    // The home button inside a level raises the second of the two flags and must leave the first
    // one down.
    EXPECT_TRUE(SceneFlags::isMainBtn2);
    EXPECT_FALSE(SceneFlags::isMainBtn);
    seconds(0.5f);
    EXPECT_EQ(engine.activeSceneName(), "home");
}

// Best stars: the stored best never goes down, even when the table in memory is behind the store.
struct BestStarsCase {
    int stored;  // best stars in the store for mode 1 level 4
    int memory;  // what the table in memory says
    int money;   // target 250: 250 gives 3, other money 2, none 1
    int expected;
};

TEST_F(LevelFlow, BestStarsNeverDecrease) {
    const BestStarsCase cases[] = {
        {3, 3, 0, 3},    // worse result, table up to date
        {3, 0, 40, 3},   // worse result, table stale
        {1, 0, 40, 2},   // better result, table stale
        {2, 2, 250, 3},  // better result
    };
    for (const auto& c : cases) {
        // The other levels get one star apiece, so comparing the whole array also shows that no
        // entry but index 3 was touched.
        std::vector<int> stored(18, 1);
        stored[3] = c.stored;
        prefs().setIntArray("NoOfStars_1", stored);
        resetSharedState();
        load_levels::loadTables();
        // This has to follow loadTables, which would otherwise overwrite it. The result is a table
        // in memory that disagrees with the store.
        load_levels::starM1[3] = c.memory;
        enterPlayedLevel(1, 4);
        completeLevel(c.money);
        std::vector<int> want = stored;
        // The higher of the stored best and the new result. With 3 stored, 0 in memory and 40 in
        // money, the new result is 2 and 3 must stay; going by memory alone would save 2.
        want[3] = c.expected;
        EXPECT_EQ(prefs().getIntArray("NoOfStars_1"), want)
            << "stored " << c.stored << " memory " << c.memory << " money " << c.money;
        // The table in memory is brought up to date as well, so the two agree again after the
        // level.
        EXPECT_EQ(load_levels::starM1[3], c.expected);
    }
}

TEST_F(LevelFlow, BestScoreIsSavedAndReportedOnlyWhenBeaten) {
    enterPlayedLevel(1, 3);
    prefs().setInt("ShowHighestScore", 200);
    completeLevel(150, 12, 1);  // 256
    EXPECT_EQ(prefs().getInt("ShowHighestScore"), 256);
    EXPECT_EQ(G::ShowHighestScore, 256);
    // Picks the scores posted to this one leaderboard out of the reports, in order, so that a
    // second post would show up as an extra entry.
    auto scores = [] {
        std::vector<long long> posted;
        for (const auto& r : localGameServices().reports())
            if (r.kind == "score" && r.id == GPGSIds::id(GPGSIds::leaderboard_best_score))
                posted.push_back(static_cast<long long>(r.value));
        return posted;
    };
    EXPECT_EQ(scores(), std::vector<long long>{256});
    EXPECT_EQ(localGameServices().bestScore(GPGSIds::id(GPGSIds::leaderboard_best_score)), 256);

    ASSERT_TRUE(click("reload_btn"));
    seconds(3.f);
    // This run scores 60 + 4 + 10 = 74, below the 256 already saved, so neither the store nor the
    // list of posts may change.
    completeLevel(10, 1);
    EXPECT_EQ(prefs().getInt("ShowHighestScore"), 256);
    EXPECT_EQ(scores(), std::vector<long long>{256});
}

TEST_F(LevelFlow, RateOfferComesAfterEveryThirdCompletionUntilAccepted) {
    for (int rateus : {0, 1}) {
        prefs().setInt("rateus", rateus);
        // Done once per setting and not once per run: the counter of completions has to live
        // through the six levels for the third and the sixth to bring the offer.
        resetSharedState();
        std::vector<bool> offered;
        for (int run = 1; run <= 6; ++run) {
            enterPlayedLevel(1, 5);
            completeLevel(10);
            offered.push_back(active("Panel_rate_us"));
        }
        const std::vector<bool> expected =
            rateus == 1 ? std::vector<bool>(6, false)
                        : std::vector<bool>{false, false, true, false, false, true};
        EXPECT_EQ(offered, expected) << "rateus " << rateus;
    }
}

TEST_F(LevelFlow, RateOfferCloses) {
    // Two completions already counted, so the next one is the third and brings the offer.
    SceneFlags::rateUsCounter = 2;
    enterPlayedLevel(1, 5);
    completeLevel(10);
    ASSERT_TRUE(active("Panel_rate_us"));
    // The offer covers the end buttons until it is closed.
    EXPECT_TRUE(click("rate_No_btn"));
    EXPECT_FALSE(active("Panel_rate_us"));
}

TEST_F(LevelFlow, EffectsSoundOnlyWhileSoundIsOn) {
    for (bool mute : {false, true}) {
        prefs().setFlag("isMute", mute);
        enterPlayedLevel(1, 4);
        // The completion, three stars, a coin for each of the three score lines, and the notes
        // of the new best and of level 5 unlocked (the pass with sound on comes first).
        completeLevel(250);
        // Adds up the sources on the controller, since the sounds may be spread over several. With
        // sound on: 1 completion, 3 stars, 3 coins and 2 notes make 9.
        std::uint64_t shots = 0;
        for (auto* src : find("SoundController")->getComponents<AudioSource>())
            shots += src->oneShotCount();
        EXPECT_EQ(shots, mute ? 0u : 9u) << "mute " << mute;
        // The music is muted at level end either way.
        EXPECT_TRUE(find("Camera1")->getComponent<AudioSource>()->mute);
    }
}

// ---- control selection prompt

TEST_F(LevelFlow, ControlPromptFreezesUntilASchemeIsChosen) {
    struct Case {
        std::string button;
        bool tick;
    };
    for (const Case& c : {Case{"joystick_btn", true}, Case{"touch_btn", false}}) {
        seasonedPlayer();
        // Set again in each pass, because ticking the box in the first one turns the prompt off in
        // the store.
        prefs().setFlag("isSelectionPrompt", true);
        enterLevel(1, 7);
        // By now the cover has lifted at 2.5 s, so the prompt alone is what keeps the world
        // frozen.
        seconds(3.f);
        ASSERT_TRUE(active("Panel_selectControl"));
        EXPECT_TRUE(G::levelCompleted_stop_movement) << "the prompt keeps the world frozen";
        EXPECT_FALSE(active("Checkmark")) << "the box starts unticked";
        if (c.tick) {
            ASSERT_TRUE(click("chkBtn"));
        }
        ASSERT_TRUE(click(c.button));
        frames(1);
        const bool joystick = c.button == "joystick_btn";
        EXPECT_FALSE(active("Panel_selectControl"));
        EXPECT_FALSE(G::levelCompleted_stop_movement);
        EXPECT_EQ(prefs().getFlag("isJoystick"), joystick);
        EXPECT_EQ(G::isJoystick, joystick);
        EXPECT_EQ(active("Left Pad"), joystick);
        // Ticking the box means that the prompt does not come back, so the saved flag is the
        // opposite of the tick.
        EXPECT_EQ(prefs().getFlag("isSelectionPrompt"), !c.tick);
    }
}

TEST_F(LevelFlow, CheckBoxTogglesWhetherThePromptComesBack) {
    seasonedPlayer();
    prefs().setFlag("isSelectionPrompt", true);
    enterLevel(1, 7);
    // Each click is saved at once, before a scheme is chosen, and the third click shows that the
    // box can be ticked again after being cleared.
    for (bool ticked : {true, false, true}) {
        ASSERT_TRUE(click("chkBtn"));
        EXPECT_EQ(active("Checkmark"), ticked);
        EXPECT_EQ(prefs().getFlag("isSelectionPrompt"), !ticked);
    }
}

// ---- a level whose content cannot be made

TEST_F(LevelFlow, BrokenLevelShowsTheErrorPanelAndStaysFrozen) {
    seasonedPlayer();
    // Makes the creation of this one level's content fail.
    broken.insert("Mode1/mode1_lvl8");
    enterLevel(1, 8);
    seconds(3.f);
    ASSERT_TRUE(active("level_error_panel"));
    EXPECT_TRUE(controller().levelLoadFailed());
    EXPECT_NE(text("message").find("Mode1/mode1_lvl8"), std::string::npos) << text("message");
    EXPECT_TRUE(G::levelCompleted_stop_movement);
    // With the HUD not started there is no countdown, so the broken level cannot run out of time
    // behind the panel.
    EXPECT_FALSE(find("UI Root")->getComponent<HUDScript>()->started());
    // The cover has to go even though the level failed to load, or it would lie over the error
    // message.
    EXPECT_FALSE(active("startingBlackScreen"));
    bool logged = false;
    for (const auto& line : logLines())
        logged = logged || line.find("Mode1/mode1_lvl8") != std::string::npos;
    EXPECT_TRUE(logged);
    // The level never ends by itself.
    G::isLevelOver = true;
    // The failure raised by hand is ignored too, so no second panel covers the error and its home
    // button.
    frames(2);
    EXPECT_FALSE(active("Panel_failPrompt"));
    ASSERT_TRUE(click("home_btn"));
    seconds(0.5f);
    EXPECT_EQ(engine.activeSceneName(), "home");
}

// ---- back home

TEST_F(LevelFlow, LevelPageHintsTheHighestUnlockedLevel) {
    std::vector<bool> mode1(18, true), mode2(18, false);
    // Mode 1 is open to its end and mode 2 up to level 3, which makes 2/3 the furthest level. Just
    // that button is animated, and not the last one of mode 1 as well.
    mode2[0] = mode2[1] = mode2[2] = true;
    prefs().setFlagArray("isLevelUnock1", mode1);
    prefs().setFlagArray("isLevelUnock2", mode2);
    engine.loadSceneNow("home");
    frames(1);
    GameObject* hinted = anyNamed("Scroll View", "mode2/3");
    EXPECT_TRUE(hinted->getComponent<Animator>()->enabled());
    EXPECT_FALSE(anyNamed("Scroll View", "mode1/18")->getComponent<Animator>()->enabled());
    // An unlocked level takes taps once its map is shipped, and shows "Soon" until then.
    const bool shipped = levelShipped(levelResourcePath(2, 3));
    EXPECT_EQ(hinted->getComponent<Button>()->reacts(), shipped);
    EXPECT_EQ(childAt(hinted, "soon")->activeSelf(), !shipped);
}

TEST_F(LevelFlow, FinishingAModeOpensTheLevelPageAtTheNextMode) {
    prefs().setFlagArray("isLevelUnock1", std::vector<bool>(18, true));
    enterPlayedLevel(1, 18);
    completeLevel(10);
    ASSERT_TRUE(click("nxt_btn"));
    seconds(0.5f);
    ASSERT_EQ(engine.activeSceneName(), "home");
    // The home scene needs one frame to act on the newly opened mode and swap the home panel for
    // the level page.
    frames(1);
    EXPECT_FALSE(active("home_panel"));
    EXPECT_TRUE(active("level_panel"));
    EXPECT_EQ(anyNamed("Scroll View")->getComponent<ScrollView>()->scrollOffset, home::kMode2Page);
    // Index 0 is level 1 of mode 2, opened by completing the last level of mode 1.
    EXPECT_TRUE(prefs().getFlagArray("isLevelUnock2")[0]);
}

}  // namespace
}  // namespace qb::test
