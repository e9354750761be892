// The HUD's powers, the hacking bar and the password keypad, in the real gameplay scene.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "flow_fixture.h"
#include "hazards/StaticLaser.h"
#include "hazards/hazard_types.h"
#include "hud/HUDScript.h"
#include "hud/PowerLooks.h"
#include "level/basic_types.h"
#include "levelfile/level_format.h"
#include "objects/ComputerScreen.h"
#include "objects/object_prefabs.h"
#include "player/PlayerManager.h"
#include "state/burglar_state.h"
#include "tiled_map.h"

namespace qb {
namespace {

using G = GamePlayScript;

// One power as the HUD offers it.
struct Power {
    // The name of the button to click, which also serves as the test's name for that power.
    const char* button;
    // Preference holding how many of this power the player has left; a use takes one away.
    const char* stockKey;
    // Preference counting how often the power has been used, raised by one with each use.
    const char* countKey;
    // A pointer to member, so that one test body can read the flag of whichever power it is given.
    // Check it for null before calling running().
    bool GamePlayScript::*flag;  // null for extra time
    // Null for extra time as well; fillOf() and anyNamed() must not be called with it then, as a
    // std::string cannot be made from null.
    const char* bar;
};
const Power kInvisible{"InvisiblePowerButton", "invisiblePowerValue", "invisible_power_count",
                       &G::isInvisiblePowerValueStart, "InvisiblePower_bar"};
const Power kShield{"ShieldPowerButton", "shieldPowerValue", "shield_power_count",
                    &G::isShieldPowerValueStart, "ShieldPower_bar"};
const Power kFreeze{"FreezePowerButton", "allFreezePowerValue", "freeze_power_count",
                    &G::isAllFreezePowerValueStart, "FreezePower_bar"};
const Power kGlue{"GluePowerButton", "gluePowerValue", "glue_power_count",
                  &G::isGluePowerValueStart, "GluePower_bar"};
const Power kNoise{"NoisePowerButton", "noisePowerValue", "noise_power_count",
                   &G::isNoisePowerValueStart, "NoisePower_bar"};
// Extra time acts at once by adding to the countdown. It has no running state to flag and nothing
// to drain, hence the two nulls.
const Power kExtraTime{"timePowerButton", "extraLifeValue", "extra_time_count", nullptr, nullptr};

void PrintTo(const Power& p, std::ostream* os) {
    *os << p.button;
}

// Fixture for playing a level with chosen stocks. playWithStocks() has to come first in a test,
// since hud(), gps() and the lookups by name dereference what they find in the loaded scene
// without a check.
class Hud : public test::FlowTest {
  protected:
    Hud() {
        registerObjectPrefabs(engine);
        engine.input().setScreenSize(800, 480);
    }

    // A seasoned player's level with these stocks, past its intro, the powers menu open. The
    // burglar of the stand-in content gets a picture and an outline, as the level builder gives
    // him, so the invisible power can blink him.
    void playWithStocks(int stock) {
        // The stocks are written before enterLevel() so that the HUD starts out with them.
        for (const Power& p : {kInvisible, kShield, kFreeze, kGlue, kNoise, kExtraTime})
            prefs().setInt(p.stockKey, stock);
        seasonedPlayer();
        enterLevel(1, 6);
        find("_Player")->addComponent<MeshRenderer>();
        find("_Player")->addComponent<LineRenderer>()->setEnabled(false);
        // Waits out the intro, during which movement is stopped; the assertion after it makes sure
        // that the wait was long enough.
        seconds(2.6f);
        // A failed ASSERT in this helper leaves only the helper; the calling test carries on.
        ASSERT_FALSE(G::levelCompleted_stop_movement);
        ASSERT_TRUE(click("more_btn"));
        frames(1);
    }
    HUDScript& hud() const { return *find("UI Root")->getComponent<HUDScript>(); }
    GamePlayScript& gps() const { return *find("UI Root")->getComponent<GamePlayScript>(); }
    // Precondition: p.flag is not null, so never pass extra time.
    bool running(const Power& p) const { return gps().*p.flag; }
    // Seconds of play until the power's flag clears, at most `limit`.
    float secondsUntilOff(const Power& p, float limit = 30.f) {
        int f = 0;
        // Counts whole frames at 60 to the second. A flag that is already off gives 0, and one
        // that never clears gives the limit, 30 s or 1800 frames by default, so a result equal to
        // the limit means that the power was still on.
        while (running(p) && f < static_cast<int>(limit * 60.f)) {
            frames(1);
            ++f;
        }
        return static_cast<float>(f) / 60.f;
    }
    Vec2 offsetOf(const std::string& name) const {
        return anyNamed(name)->getComponent<Widget>()->offset;
    }
    float fillOf(const std::string& bar) const {
        return anyNamed(bar, "fill")->getComponent<Sprite>()->fillAmount;
    }
};

// ---- stocks and buttons

class EveryPower : public Hud, public ::testing::WithParamInterface<Power> {};

// Runs once for each power. The stock, the use count, the label and the flag must change within
// the click itself, whereas the grey overlay is only looked for a frame later.
TEST_P(EveryPower, AStockOfOneIsSpentOnUseAndTheButtonGreys) {
    const Power& p = GetParam();
    playWithStocks(1);
    EXPECT_EQ(anyNamed(p.button, "value")->getComponent<Label>()->text, "1");
    EXPECT_FALSE(anyNamed(p.button, "disable")->activeSelf());

    ASSERT_TRUE(click(p.button));
    EXPECT_EQ(prefs().getInt(p.stockKey), 0);
    EXPECT_EQ(prefs().getInt(p.countKey), 1);
    EXPECT_EQ(anyNamed(p.button, "value")->getComponent<Label>()->text, "0");
    EXPECT_EQ(G::allPowerInOnceCount, 1);
    // Extra time has no flag to read.
    if (p.flag) {
        EXPECT_TRUE(running(p));
    }
    frames(1);
    EXPECT_TRUE(anyNamed(p.button, "disable")->activeSelf());

    // Pressing again, spent (and for a timed power still running), changes nothing.
    ASSERT_TRUE(click(p.button));
    // The second click is still delivered although the button is grey, so it is the unchanged
    // numbers that show the HUD refused it.
    EXPECT_EQ(prefs().getInt(p.stockKey), 0);
    EXPECT_EQ(prefs().getInt(p.countKey), 1);
    EXPECT_EQ(G::allPowerInOnceCount, 1);
}

// A counter that has reached the largest stored integer stays there: once it wrapped to negative.
TEST_P(EveryPower, AUseCountAtTheLargestIntegerStaysThere) {
    const Power& p = GetParam();
    // Set before the level starts, so that the single use below would take the counter past its
    // limit. The stock must still go down: only the counting stops, not the power.
    prefs().setInt(p.countKey, std::numeric_limits<int>::max());
    playWithStocks(1);
    ASSERT_TRUE(click(p.button));
    EXPECT_EQ(prefs().getInt(p.stockKey), 0);
    EXPECT_EQ(prefs().getInt(p.countKey), std::numeric_limits<int>::max());
}

INSTANTIATE_TEST_SUITE_P(Powers, EveryPower,
                         ::testing::Values(kInvisible, kShield, kFreeze, kGlue, kNoise, kExtraTime),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(Hud, ARunningPowerIsNotStartedTwice) {
    playWithStocks(2);
    ASSERT_TRUE(click(kShield.button));
    // Three seconds are well inside the shield's run of about 21, so the second press meets a
    // running power while one is still in stock.
    seconds(3.f);
    ASSERT_TRUE(click(kShield.button));
    EXPECT_EQ(prefs().getInt(kShield.stockKey), 1) << "the second press only sounds";
    EXPECT_EQ(G::allPowerInOnceCount, 1);
}

// ---- timers and bars

TEST_F(Hud, TimedPowersLastAboutTwentySecondsWhileTheirBarDrains) {
    // The allowed range is kept per power because they are timed differently: 21 steps of 1 s make
    // 21 s, while 102 passes of 0.2 s make 20.4 s.
    struct Case {
        Power power;
        float lastsAtLeast, lastsAtMost;
    };
    // Twenty-one one-second steps; the invisible power blinks 102 passes of 0.2 seconds.
    for (const Case& c : {Case{kShield, 20.9f, 21.1f}, Case{kFreeze, 20.9f, 21.1f},
                          Case{kInvisible, 20.2f, 20.6f}}) {
        SCOPED_TRACE(c.power.button);
        // Enters the level anew for each power, so each starts with one in stock and no other
        // power running.
        playWithStocks(1);
        ASSERT_TRUE(click(c.power.button));
        GameObject* bar = anyNamed(c.power.bar);
        EXPECT_TRUE(bar->activeSelf());
        seconds(10.f);
        // After 10 s the shield and freeze bars have about 11 of 21 left, or 0.52, and the
        // invisible bar 10.4 of 20.4, or 0.51. Both lie between 0.4 and 0.6.
        EXPECT_LT(fillOf(c.power.bar), 0.6f);
        EXPECT_GT(fillOf(c.power.bar), 0.4f);
        // The 10 s already played have to be added, as the helper starts counting at its call.
        const float lasted = 10.f + secondsUntilOff(c.power);
        EXPECT_GE(lasted, c.lastsAtLeast);
        EXPECT_LE(lasted, c.lastsAtMost);
        EXPECT_FALSE(bar->activeSelf());
        // The only running power had taken the first slot, which must be free again once it ends.
        EXPECT_EQ(anyNamed("first")->tag(), "empty");
    }
}

TEST_F(Hud, TheInvisibleBurglarBlinksAsAnOutlinedGhostAndIsWholeAgainAfterwards) {
    playWithStocks(1);
    auto* picture = find("_Player")->getComponent<MeshRenderer>();
    auto* outline = find("_Player")->getComponent<LineRenderer>();
    ASSERT_TRUE(click(kInvisible.button));
    // Counts the frames showing the fainter look. The 120 frames last 2 s, or ten blinks of 0.2 s,
    // and half of them should be faint: about 60. The limits of 45 and 75 leave room for how the
    // steps fall on frames.
    int faintFrames = 0;
    for (int f = 0; f < 120; ++f) {
        frames(1);
        // Never hidden from the player: faded, outlined, blinking between two faint looks.
        const float a = picture->material.color.a;
        EXPECT_TRUE(picture->enabled());
        EXPECT_TRUE(outline->enabled()) << f;
        EXPECT_GT(a, 0.2f) << f;
        EXPECT_LT(a, 0.6f) << f;
        faintFrames += a < 0.4f;
    }
    // The fainter look lasts 0.1 s of every 0.2 s.
    EXPECT_GT(faintFrames, 45);
    EXPECT_LT(faintFrames, 75);
    secondsUntilOff(kInvisible);
    // Gives the last blink time to finish before the normal look is checked.
    seconds(0.5f);
    EXPECT_TRUE(picture->enabled());
    EXPECT_EQ(picture->material.color.a, 1.f);
    EXPECT_FALSE(outline->enabled());
}

TEST_F(Hud, FiveTimedPowersTakeTheFiveSlotsInOrderAndAFreedSlotIsReused) {
    // Two of each, because the shield is started a second time at the end.
    playWithStocks(2);
    // These are the names of widgets in the scene, so "forth" has to stay spelled as it is.
    const char* slots[5] = {"first", "second", "third", "forth", "fifth"};
    // The order of starting, which differs from the order of the constants above: a slot goes to
    // whichever power comes next and is not tied to a certain power.
    const Power order[5] = {kShield, kFreeze, kInvisible, kNoise, kGlue};
    ASSERT_TRUE(click(order[0].button));
    // With this lead the shield's 21 s run out while the others, started 5 s later, still have
    // time left, even the invisible power with its 20.4 s.
    seconds(5.f);  // the shield ends first
    for (int i = 1; i < 5; ++i) ASSERT_TRUE(click(order[i].button));
    for (int i = 0; i < 5; ++i) {
        // A bar is moved to its slot by taking on the slot's offset, so equal offsets show which
        // slot it is in.
        EXPECT_EQ(offsetOf(order[i].bar), offsetOf(slots[i])) << order[i].button;
        EXPECT_EQ(anyNamed(slots[i])->tag(), "filled");
    }
    secondsUntilOff(kShield);
    EXPECT_EQ(anyNamed("first")->tag(), "empty");
    EXPECT_EQ(anyNamed("second")->tag(), "filled");
    // The next power started takes the freed first slot.
    ASSERT_TRUE(click(kShield.button));
    EXPECT_EQ(offsetOf(kShield.bar), offsetOf("first"));
    EXPECT_EQ(anyNamed("first")->tag(), "filled");
}

TEST_F(Hud, PowerTimersBarsAndTheCountdownHoldWhileTheWorldIsFrozen) {
    playWithStocks(1);
    ASSERT_TRUE(click(kFreeze.button));
    // Two powers with different step lengths, 1 s for freeze and 0.2 s for invisible, so that both
    // kinds of timer are tested.
    ASSERT_TRUE(click(kInvisible.button));
    seconds(3.f);
    HUDScript& h = hud();
    G::holdWorld("test");
    // These 60 frames cover the longest step, 1 s. The values are read only afterwards, since a
    // step finishing later would look like a timer that had not stopped.
    frames(60);  // a step under way finishes as it started
    const float freeze = h.FreezeTimer, invisible = h.InvisibleTimer;
    const int countdown = h.TimerCounter;
    const float bar = fillOf(kFreeze.bar);
    // Longer than either power lasts in full, so a timer that ignored the hold would have run out
    // by now.
    seconds(30.f);
    EXPECT_EQ(h.FreezeTimer, freeze);
    EXPECT_EQ(h.InvisibleTimer, invisible);
    EXPECT_EQ(h.TimerCounter, countdown);
    EXPECT_EQ(fillOf(kFreeze.bar), bar);
    EXPECT_TRUE(running(kFreeze));
    EXPECT_TRUE(running(kInvisible));
    // The name must be the one given to holdWorld().
    G::releaseWorld("test");
    seconds(3.f);
    EXPECT_LT(h.FreezeTimer, freeze);
    EXPECT_LT(h.InvisibleTimer, invisible);
    EXPECT_LT(h.TimerCounter, countdown);
}

TEST_F(Hud, TheShieldShowsAsABubbleAroundTheBurglarWhileItRuns) {
    playWithStocks(1);
    const PowerLooks& looks = *find("UI Root")->getComponent<PowerLooks>();
    EXPECT_FALSE(looks.shieldShown());
    ASSERT_TRUE(click(kShield.button));
    // The bubble is checked one frame after the flag changes, here and again when the shield ends.
    frames(1);
    EXPECT_TRUE(looks.shieldShown());
    secondsUntilOff(kShield);
    frames(1);
    EXPECT_FALSE(looks.shieldShown());
}

// ---- extra time

TEST_F(Hud, ExtraTimeAddsTenSecondsUnlessTheCountdownHasRunOut) {
    playWithStocks(1);
    setTimer(3);
    ASSERT_TRUE(click(kExtraTime.button));
    // 3 + 10 = 13, in both the counter and its label before another frame runs.
    EXPECT_EQ(hud().TimerCounter, 13);
    EXPECT_EQ(text("TimerLabel"), "13");
    EXPECT_EQ(G::noOfTimePowerCollected, 1);
    frames(1);
    EXPECT_NE(find("ScoreEffect"), nullptr);
    seconds(2.1f);
    EXPECT_EQ(find("ScoreEffect"), nullptr) << "gone two seconds later";
}

TEST_F(Hud, ExtraTimeInTheFrameTheCountdownEndsDoesNotSaveTheLevel) {
    playWithStocks(1);
    setTimer(1);
    // Stops in the very frame in which the label reaches 0, before the level has ended.
    ASSERT_TRUE(runUntil([&] { return text("TimerLabel") == "0"; }, 3.f));
    // The tap comes before the level controller reads the label in the next frame.
    hud().OnTimerPowerClick();
    EXPECT_EQ(prefs().getInt(kExtraTime.stockKey), 1) << "the tap does not count";
    EXPECT_EQ(text("TimerLabel"), "0");
    frames(1);
    EXPECT_EQ(G::caughtBy, CaughtBy::Time);
    EXPECT_TRUE(runUntil([&] { return active("Panel_failPrompt"); }, 1.5f));
}

TEST_F(Hud, SixUsesInALevelAreStoredForTheAchievementAndMoreChangeNothing) {
    // Two in stock, because extra time is used twice: as the sixth use and as the seventh.
    playWithStocks(2);
    for (const Power& p : {kInvisible, kShield, kFreeze, kGlue, kNoise})
        ASSERT_TRUE(click(p.button));
    frames(1);
    // Five uses are not stored yet: the preference stays 0 until the sixth.
    EXPECT_EQ(prefs().getInt("allPowerInOnceCount"), 0);
    ASSERT_TRUE(click(kExtraTime.button));
    frames(1);
    EXPECT_EQ(prefs().getInt("allPowerInOnceCount"), 6);
    ASSERT_TRUE(click(kExtraTime.button));
    frames(1);
    // The running count goes on to 7 while the stored one keeps its 6.
    EXPECT_EQ(G::allPowerInOnceCount, 7);
    EXPECT_EQ(prefs().getInt("allPowerInOnceCount"), 6);
}

// ---- hacking bar and keypad

TEST_F(Hud, HackingBarFillsInOneHundredAndOneFramesAndDrainsInTwenty) {
    playWithStocks(0);
    GameObject* base = anyNamed("BaseBar");
    Sprite* fill = anyNamed("BaseBar", "BarToFill")->getComponent<Sprite>();
    EXPECT_FALSE(base->activeSelf());
    // Set by hand in place of a burglar touching a computer; the Hacking tests below do it by
    // walking.
    gps().isComputerHackPowerValueStart = true;
    frames(100);
    EXPECT_TRUE(base->activeSelf());
    EXPECT_LT(fill->fillAmount, 1.f);
    // The amount is not a measure of progress: it stays 0 while the bar fills and jumps to 1 in
    // the frame the bar is full, the 101st.
    EXPECT_EQ(gps().isComputerHackPowerAmount, 0.f);
    frames(1);
    EXPECT_EQ(fill->fillAmount, 1.f);
    EXPECT_EQ(gps().isComputerHackPowerAmount, 1.f);
    gps().isComputerHackPowerValueStart = false;
    // After 19 of the 20 frames a little is left and the bar is still shown. The 20th empties and
    // hides it in one go.
    frames(19);
    EXPECT_GT(fill->fillAmount, 0.f);
    EXPECT_TRUE(base->activeSelf());
    frames(1);
    EXPECT_EQ(fill->fillAmount, 0.f);
    EXPECT_FALSE(base->activeSelf());
}

TEST_F(Hud, KeypadShowsTheFirstFourDigitsInOrderAndIgnoresTheFifth) {
    playWithStocks(0);
    EXPECT_FALSE(anyNamed("PasswordSystemManager")->activeSelf()) << "hidden when the level starts";
    GameObject* keypad = anyNamed("PasswordSystemManager");
    auto key = [&](const std::string& name) -> GameObject& {
        GameObject* k = engine.createObject(name, keypad);
        return *k;
    };
    // "key_9_top" must give 9 in spite of its ending, and the repeated "key_4" shows that the same
    // digit may be entered twice.
    for (const char* name : {"key_1", "key_9_top", "key_4", "key_4"})
        hud().OnPasswordClick(key(name));
    const std::string shown[4] = {"1", "9", "4", "4"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(text("PasswordLabel_" + std::to_string(i)), shown[i]) << i;
    hud().OnPasswordClick(key("key_7"));
    // The counter goes up even for the fifth press, which is not shown, so it can exceed the
    // number of labels.
    EXPECT_EQ(hud().PasswordCounter, 5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(text("PasswordLabel_" + std::to_string(i)), shown[i]);
}

// ---- hacking in a real level: the burglar walks by joystick into computers

class Hacking : public Hud {
  protected:
    // Registers the level types and replaces the resource loader: whatever level path the game
    // asks for, it gets the level.tmj of this test's directory. playLevel() must therefore write
    // that file before the level is entered.
    Hacking() {
        registerBasicLevelTypes();
        registerHazardTypes();
        engine.setResourceLoader([this](Engine& e, const std::string& path) -> GameObject* {
            std::string error;
            GameObject* root = loadLevelFile(e, path, dir_.file("level.tmj"), &error);
            EXPECT_NE(root, nullptr) << error;
            return root;
        });
    }
    // A 20 x 12 room: the burglar at (8, 6) facing right, computers to its right (10, 6) and, when
    // asked, to its left (6, 6), and a static laser far off needing `required` hacked computers.
    void playLevel(int computers, int required) {
        using namespace test;
        // The map's height in units, which the Tiled helpers take as an argument; it must match
        // the 12 rows of the map.
        const float h = 12.f;
        json objects = json::array(
            {tiledPoint(1, "burglar", 8, 6, h, json::array(), "burglar"),
             tiledRect(2, "static_laser", 10, 1.5f, 4, 0.25f, h,
                       json::array({tiledProp("requireKeyToShutdown", "bool", true),
                                    tiledProp("howManyKeyRequired", "int", required)})),
             tiledRect(3, "computer", 10, 6, 0.9f, 0.6f, h, json::array(), "right_pc")});
        // Index 0 is the burglar, so he has to stay first in the array.
        objects[0]["rotation"] = 90;
        if (computers > 1)
            objects.push_back(
                tiledRect(4, "computer", 6, 6, 0.9f, 0.6f, h, json::array(), "left_pc"));
        test::writeBytes(dir_.file("level.tmj"), tiledMap(20, 12, objects).dump());
        // Set before the level is entered, as walk() steers through the joystick.
        prefs().setFlag("isJoystick", true);
        playWithStocks(0);
        // The laser's name ends in its Tiled id, 2.
        GameObject* l = find("static_laser_2");
        ASSERT_NE(l, nullptr);
        laser = l->getComponent<StaticLaser>();
    }
    // The stick stays where it is put until the next call, so the burglar keeps walking in the
    // meantime.
    void walk(float x) { engine.input().setJoystick(Vec2(x, 0.f)); }
    GameObject& pc(const char* name) const { return *anyNamed(name); }
    Sprite& bar() const { return *anyNamed("BaseBar", "BarToFill")->getComponent<Sprite>(); }

    StaticLaser* laser = nullptr;
};

TEST_F(Hacking, LeavingBeforeTheBarIsFullLeavesItFillingAndTheHackEndsOnTheNextContact) {
    playLevel(1, 1);
    walk(1.f);
    ASSERT_TRUE(runUntil([&] { return gps().isComputerHackPowerValueStart; }, 5.f));
    // runUntil() stops on the first frame of contact, so 49 more make 50. With the next 50 that is
    // 100, one short of the 101 the bar needs.
    frames(49);  // 50 frames of contact
    walk(-1.f);
    // Full 101 frames after the contact began, with the burglar away and the computer unhacked.
    frames(50);
    EXPECT_LT(bar().fillAmount, 1.f);
    frames(1);
    EXPECT_EQ(bar().fillAmount, 1.f);
    // The bar is full, but nobody was touching the computer at that moment: its tag is unchanged
    // and no key is counted.
    EXPECT_EQ(pc("right_pc").tag(), "ComputerHack");
    EXPECT_EQ(BurglarState::keyFoundForLaser, 0);
    EXPECT_FALSE(laser->shutDown());
    // The second contact finds the bar already filled, and only now is the computer counted.
    walk(1.f);
    ASSERT_TRUE(runUntil([&] { return BurglarState::keyFoundForLaser == 1; }, 5.f));
    // The laser gets one frame to react to the new key count.
    frames(1);
    EXPECT_TRUE(laser->shutDown());
}

TEST_F(Hacking, ALaserNeedingOneComputerShutsDownWhileTheBurglarStillTouchesIt) {
    playLevel(1, 1);
    walk(1.f);
    // The key is counted as soon as the bar is full. The computer's tag and screen change only
    // when the burglar leaves, so until then both still show a hack in progress.
    ASSERT_TRUE(runUntil([&] { return BurglarState::keyFoundForLaser == 1; }, 5.f));
    EXPECT_EQ(pc("right_pc").tag(), "ComputerHack") << "still touching";
    frames(1);
    EXPECT_TRUE(laser->shutDown());
    EXPECT_EQ(pc("right_pc")
                  .transform()
                  .find("screen")
                  ->gameObject()
                  .getComponent<ComputerScreen>()
                  ->state(),
              ComputerScreen::State::Hacking);
    // Walking off finishes the hack: the computer is hacked, and still counts once.
    walk(-1.f);
    ASSERT_TRUE(runUntil([&] { return pc("right_pc").tag() != "ComputerHack"; }, 2.f));
    // Leaving must not add a second key for the same computer.
    EXPECT_EQ(BurglarState::keyFoundForLaser, 1);
    ASSERT_TRUE(runUntil([&] { return !anyNamed("BaseBar")->activeSelf(); }, 3.f))
        << "the bar drains once the burglar leaves the computer's zone";
    frames(1);
    EXPECT_EQ(pc("right_pc")
                  .transform()
                  .find("screen")
                  ->gameObject()
                  .getComponent<ComputerScreen>()
                  ->state(),
              ComputerScreen::State::Hacked);
}

TEST_F(Hacking, ALaserNeedingTwoComputersWaitsForTheSecond) {
    playLevel(2, 2);
    walk(1.f);
    ASSERT_TRUE(runUntil([&] { return BurglarState::keyFoundForLaser == 1; }, 5.f));
    // One push to the left does two things: it takes the burglar off the computer at x = 10 and
    // then carries him on to the one at x = 6.
    walk(-1.f);
    ASSERT_TRUE(runUntil([&] { return pc("right_pc").tag() == "ComputerHackStop"; }, 2.f));
    seconds(0.5f);
    EXPECT_EQ(BurglarState::keyFoundForLaser, 1) << "one computer counts once";
    EXPECT_FALSE(laser->shutDown());
    // The 8 s have to cover both the walk to the left computer and the 101 frames, about 1.7 s, of
    // filling the bar.
    ASSERT_TRUE(runUntil([&] { return BurglarState::keyFoundForLaser == 2; }, 8.f));
    frames(1);
    EXPECT_TRUE(laser->shutDown());
}

}  // namespace
}  // namespace qb
