// The shared game state: the saved keys and their first-run defaults, the tutorial-completed rule,
// the level tables' start-up, the sound player's two channels and the background music choice,
// and the level countdown.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "flow_fixture.h"
#include "state/saved_keys.h"
#include "ui/label_number.h"

namespace qb::test {
namespace {

using G = GamePlayScript;

// Tests prepare the store or the static fields first and call startGameState afterwards, because
// the script's start-up is what reads them. Anything set after that call is seen only by code that
// runs each frame or reads the store directly.
class GameState : public FlowTest {
  protected:
    // A bare object carrying a GamePlayScript, started by one frame.
    GamePlayScript& startGameState() {
        // The object needs this exact name, since onUiRoot looks the game state up through it.
        GameObject* root = engine.createObject("UI Root");
        auto* gps = root->addComponent<GamePlayScript>();
        // Start-up runs within the first stepped frame, so without this step the caller would see
        // neither defaults nor loaded values.
        frames(1);
        return *gps;
    }
};

// The type held by the variant picks the getter, so the literal's type matters: 1.f is compared
// through getFloat, while a plain 1 would go through getInt.
struct DefaultCase {
    const char* key;
    std::variant<int, float, bool> value;
};

TEST_F(GameState, FirstRunWritesEveryDefault) {
    const DefaultCase cases[] = {
        {"ShowHighestScore", 0},      {"isMute", false},           {"musicVolume", 1.f},
        {"isTutorial", true},         {"isTutorial_level2", true}, {"isTutorial_level3", true},
        {"isTutorial_mode3", true},   {"isJoystick", false},       {"isSelectionPrompt", true},
        {"Total_cash", 1000},         {"invisiblePowerValue", 0},  {"allFreezePowerValue", 0},
        {"extraLifeValue", 0},        {"shieldPowerValue", 0},     {"gluePowerValue", 0},
        {"noisePowerValue", 0},       {"Total_Stars", 0},          {"isTutorialCompleted", false},
        {"invisible_power_count", 0}, {"freeze_power_count", 0},   {"shield_power_count", 0},
        {"glue_power_count", 0},      {"extra_time_count", 0},     {"noise_power_count", 0},
        {"allPowerInOnceCount", 0},
    };
    startGameState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Presence is checked on its own, so that an expected 0 or false cannot be met by whatever
        // a getter answers for an absent key. It is an assertion because the value checks mean
        // nothing without the entry.
        ASSERT_TRUE(prefs().hasKey(c.key));
        if (auto* i = std::get_if<int>(&c.value)) {
            EXPECT_EQ(prefs().getInt(c.key), *i);
        } else if (auto* f = std::get_if<float>(&c.value)) {
            EXPECT_EQ(prefs().getFloat(c.key), *f);
        } else {
            // Flags are integer entries holding exactly 1 or 0.
            EXPECT_EQ(prefs().getInt(c.key), std::get<bool>(c.value) ? 1 : 0);
        }
    }
    // Start-up fills the static copies as well as the store, and the two must agree.
    EXPECT_EQ(G::Total_cash, 1000);
    EXPECT_EQ(G::musicVolume, 1.f);
    EXPECT_TRUE(G::isTutorial && G::isTutorial_level2 && G::isTutorial_level3);
    EXPECT_TRUE(G::isTutorial_mode3 && G::isSelectionPrompt);
    EXPECT_FALSE(G::isJoystick || G::isMute);
}

TEST_F(GameState, SavedValuesAreReadAndKept) {
    prefs().setInt("Total_cash", 35);
    prefs().setFloat("musicVolume", 0.25f);
    prefs().setInt("isMute", 2);  // written by something else: not a true flag
    prefs().setFlag("isJoystick", true);
    prefs().setInt("noisePowerValue", 4);
    // Total_Stars has no stored entry here, so start-up writes the entry from the static field:
    // the store ends with 7, where a first run with an untouched field gives 0.
    G::Total_Stars = 7;  // summed by the level page earlier in this run
    startGameState();
    EXPECT_EQ(G::Total_cash, 35);
    EXPECT_EQ(G::musicVolume, 0.25f);
    EXPECT_FALSE(G::isMute);
    EXPECT_EQ(prefs().getInt("isMute"), 2) << "a present key is never rewritten";
    EXPECT_TRUE(G::isJoystick);
    EXPECT_EQ(G::noisePowerValue, 4);
    EXPECT_EQ(prefs().getInt("Total_Stars"), 7);
    EXPECT_EQ(prefs().getInt("Total_cash"), 35);
}

// The order of the calls matters. The shielded laser must leave no trace, so it comes before any
// catch that succeeds; the gun then sets the cause, and the last laser tries to replace it.
TEST_F(GameState, APowerSavesFromItsCauseAndTheFirstCatchNamesTheLevelsCause) {
    GamePlayScript& gps = startGameState();
    gps.isShieldPowerValueStart = true;
    EXPECT_FALSE(catchBurglar(CaughtBy::Laser, &gps));
    EXPECT_FALSE(G::isLevelOver);
    EXPECT_EQ(G::caughtBy, CaughtBy::None);
    EXPECT_TRUE(catchBurglar(CaughtBy::Gun, &gps)) << "the shield stops lasers only";
    EXPECT_TRUE(catchBurglar(CaughtBy::Laser, nullptr)) << "no game state, no power";
    EXPECT_TRUE(G::isLevelOver);
    // The second successful catch also returned true, yet the cause stays the gun: a later catch
    // reports success without overwriting what ended the level.
    EXPECT_EQ(G::caughtBy, CaughtBy::Gun);
    EXPECT_STREQ(caughtByName(G::caughtBy), "gun");
}

TEST_F(GameState, StartResetsTheLevelEventsOnly) {
    // Every field is given a value that differs from its reset state, so a field that start-up
    // skips shows up in the checks below.
    G::isLevelOver = G::isMoreBtnActive = G::isTutCollide = G::isTutMoneyCollider = true;
    G::isComputerTutorial = G::iskeyFound = true;
    G::noOfTimePowerCollected = G::currentGamePlayMoney = 9;
    G::islevelCompleted = G::levelCompleted_stop_movement = true;
    G::level_target = 450;
    G::caughtBy = CaughtBy::Gun;
    startGameState();
    EXPECT_EQ(G::caughtBy, CaughtBy::None);
    EXPECT_FALSE(G::isLevelOver || G::isMoreBtnActive || G::isTutCollide || G::isTutMoneyCollider ||
                 G::isComputerTutorial || G::iskeyFound);
    EXPECT_EQ(G::noOfTimePowerCollected, 0);
    EXPECT_EQ(G::currentGamePlayMoney, 0);
    // These three survive start-up, so a new level cannot count on GamePlayScript's start to clear
    // the completion flags or the target.
    EXPECT_TRUE(G::islevelCompleted);
    EXPECT_TRUE(G::levelCompleted_stop_movement);
    EXPECT_EQ(G::level_target, 450);
}

// The flags are plain integers rather than bools so that a row can store 2, which is neither on
// nor off.
struct TutorialCase {
    int tutorial, level2, level3, mode3;
    bool completed;
};

TEST_F(GameState, TutorialsCountAsCompletedWhenTheThreeModeOneFlagsAreOff) {
    const TutorialCase cases[] = {
        {0, 0, 0, 1, true},  // the computer tutorial does not count
        {0, 0, 0, 0, true},  {1, 0, 0, 0, false}, {0, 1, 0, 0, false},
        {0, 0, 1, 0, false}, {2, 0, 0, 0, true},  // only 1 is "pending"
    };
    GamePlayScript& gps = startGameState();
    for (const auto& c : cases) {
        prefs().setInt("isTutorial", c.tutorial);
        prefs().setInt("isTutorial_level2", c.level2);
        prefs().setInt("isTutorial_level3", c.level3);
        prefs().setInt("isTutorial_mode3", c.mode3);
        prefs().setFlag("isTutorialCompleted", false);
        // The first two rows end as completed. Unless both the object's flag and its stored copy
        // are cleared, that true could carry over into the third row, which expects false.
        gps.isTutorialCompleted = false;
        // The script started before the loop, so this frame shows that the rule is evaluated while
        // the level runs and not just at start-up. For the row 2, 0, 0, 0 no flag equals 1, so the
        // result is true.
        frames(1);
        EXPECT_EQ(gps.isTutorialCompleted, c.completed)
            << c.tutorial << c.level2 << c.level3 << c.mode3;
        EXPECT_EQ(prefs().getFlag("isTutorialCompleted"), c.completed);
    }
}

TEST_F(GameState, OnUiRootFindsTheGameStateOfTheGameplayScene) {
    // With no gameplay scene loaded the lookup answers null, so callers have to be ready for that.
    EXPECT_EQ(G::onUiRoot(engine), nullptr);
    GamePlayScript& gps = startGameState();
    EXPECT_EQ(G::onUiRoot(engine), &gps);
}

// ---- level tables at the level page's start

TEST_F(GameState, FirstRunTablesAreWrittenWithOnlyTheFirstLevelOpen) {
    // Set beforehand so that the check after loadTables proves the call clears it.
    load_levels::isLevelBtnPressed_mode1 = true;
    load_levels::loadTables();
    EXPECT_FALSE(load_levels::isLevelBtnPressed_mode1);
    std::vector<bool> first(18, false);
    first[0] = true;
    EXPECT_EQ(prefs().getFlagArray("isLevelUnock1"), first);
    EXPECT_EQ(prefs().getFlagArray("isLevelUnock2"), std::vector<bool>(18, false));
    EXPECT_EQ(prefs().getFlagArray("isLevelUnock3"), std::vector<bool>(18, false));
    for (const char* key : {"NoOfStars_1", "NoOfStars_2", "NoOfStars_3"})
        EXPECT_EQ(prefs().getIntArray(key), std::vector<int>(18, 0)) << key;
    // The loaded tables are checked apart from the stored records, since loadTables has to fill
    // both on a first run.
    EXPECT_TRUE(load_levels::isUnlockMode1[0]);
    EXPECT_FALSE(load_levels::isUnlockMode1[1]);
}

// Saved values are found by these texts, so a renamed key would no longer find what an earlier run
// stored under the old one. The comparison covers order, spelling and kind, which means a new key
// has to be added here at the same position.
TEST(SavedKeys, TheListKeepsTheStoredTextsAndKinds) {
    using K = SavedKind;
    const std::vector<std::pair<std::string, SavedKind>> expected = {
        {"ShowHighestScore", K::Int},
        {"isMute", K::Flag},
        {"musicVolume", K::Float},
        {"isTutorial", K::Flag},
        {"isTutorial_level2", K::Flag},
        {"isTutorial_level3", K::Flag},
        {"isTutorial_mode3", K::Flag},
        {"isJoystick", K::Flag},
        {"isSelectionPrompt", K::Flag},
        {"Total_cash", K::Int},
        {"invisiblePowerValue", K::Int},
        {"allFreezePowerValue", K::Int},
        {"extraLifeValue", K::Int},
        {"shieldPowerValue", K::Int},
        {"gluePowerValue", K::Int},
        {"noisePowerValue", K::Int},
        {"Total_Stars", K::Int},
        {"isTutorialCompleted", K::Flag},
        {"invisible_power_count", K::Int},
        {"freeze_power_count", K::Int},
        {"shield_power_count", K::Int},
        {"glue_power_count", K::Int},
        {"extra_time_count", K::Int},
        {"noise_power_count", K::Int},
        {"allPowerInOnceCount", K::Int},
        {"isLevelUnock1", K::FlagArray},
        {"isLevelUnock2", K::FlagArray},
        {"isLevelUnock3", K::FlagArray},
        {"NoOfStars_1", K::IntArray},
        {"NoOfStars_2", K::IntArray},
        {"NoOfStars_3", K::IntArray},
        {"isPrivacyPolicy", K::Flag},
        {"rateus", K::Int},
    };
    std::vector<std::pair<std::string, SavedKind>> listed;
    for (const SavedKey& k : savedKeys()) listed.emplace_back(k.name, k.kind);
    EXPECT_EQ(listed, expected);
}

// Modes 0 and 4 lie just outside the valid range of 1 to 3 and must give an empty key instead of a
// neighbour's table.
TEST(SavedKeys, ModeTablesHaveOneKeyPerModeAndNoneOutside) {
    const struct {
        int mode;
        const char* unlock;
        const char* stars;
    } cases[] = {{0, "", ""},
                 {1, "isLevelUnock1", "NoOfStars_1"},
                 {2, "isLevelUnock2", "NoOfStars_2"},
                 {3, "isLevelUnock3", "NoOfStars_3"},
                 {4, "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(load_levels::unlockKey(c.mode), c.unlock) << c.mode;
        EXPECT_EQ(load_levels::starKey(c.mode), c.stars) << c.mode;
    }
}

struct OddTableCase {
    const char* what;
    std::vector<int> stored;  // empty: a record that does not decode
    std::vector<int> expected;
};

TEST_F(GameState, StoredTablesOfAnotherLengthKeepTheirEntriesAndAreNotRewritten) {
    // A table has 18 entries. Ten stored threes load as ten threes followed by eight zeros, and of
    // twenty stored twos the first 18 are kept.
    std::vector<int> longer(20, 2), shorter(10, 3), expectShort(18, 0);
    for (int i = 0; i < 10; ++i) expectShort[i] = 3;
    const OddTableCase cases[] = {
        {"shorter", shorter, expectShort},
        {"longer", longer, std::vector<int>(18, 2)},
        {"damaged", {}, std::vector<int>(18, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The tables are static, so without a reset the values loaded for one case could pass for
        // those of the next.
        resetSharedState();
        if (c.stored.empty())
            prefs().setString("NoOfStars_2", "not base64 at all");
        else
            prefs().setIntArray("NoOfStars_2", c.stored);
        // The raw text is kept, not the decoded list, so that even a rewrite with equal values in
        // another encoding would be noticed.
        const std::string before = prefs().getString("NoOfStars_2");
        clearLog();
        load_levels::loadTables();
        EXPECT_EQ(std::vector<int>(load_levels::starM2.begin(), load_levels::starM2.end()),
                  c.expected);
        EXPECT_EQ(prefs().getString("NoOfStars_2"), before);
        int lines = 0;
        for (const auto& line : logLines()) lines += line.find("NoOfStars_2") != std::string::npos;
        // At least one log line must name the key, whichever way the record is odd; the wording
        // and the number of lines are left open.
        EXPECT_GE(lines, 1);
    }
    // Unlock tables follow the same rule.
    prefs().setFlagArray("isLevelUnock1", std::vector<bool>(5, true));
    load_levels::loadTables();
    // Five stored entries are true, so levels 0 to 4 are open and 5 to 17 read as locked, while
    // the record itself stays five long.
    for (int i = 0; i < 18; ++i) EXPECT_EQ(load_levels::isUnlockMode1[i], i < 5) << i;
    EXPECT_EQ(prefs().getFlagArray("isLevelUnock1").size(), 5u);
}

// ---- sound

class Sound : public FlowTest {
  protected:
    // The first two sources are the effect channels, in order of preference, and the third is kept
    // out of that list for the background music. The frame comes last so that the wiring is
    // complete when start-up runs.
    Sound() {
        GameObject* obj = engine.createObject("SoundController");
        sc = obj->addComponent<SoundController>();
        a = obj->addComponent<AudioSource>();
        b = obj->addComponent<AudioSource>();
        bg = obj->addComponent<AudioSource>();
        sc->audioSources = {a, b};
        sc->bgAudio = bg;
        frames(1);
    }
    // These point at components of an engine object and must not be used once that object has been
    // destroyed.
    SoundController* sc;
    AudioSource *a, *b, *bg;
};

TEST_F(Sound, SecondEffectGoesToTheSecondSourceWhileTheFirstIsBusy) {
    EXPECT_EQ(SoundController::_INSTANCE, sc);
    sc->PlayCoinCollect();
    sc->PlayCoinCollect();
    EXPECT_EQ(a->oneShotCount(), 1u);
    EXPECT_EQ(b->oneShotCount(), 1u);
    // 1.5 s outlasts both clips, so the next effect goes back to the first source: the counts
    // become 2 and 1, not 1 and 2.
    seconds(1.5f);  // both done (an unlisted clip lasts 1 s)
    sc->PlayCoinCollect();
    EXPECT_EQ(a->oneShotCount(), 2u);
    EXPECT_EQ(b->oneShotCount(), 1u);
}

TEST_F(Sound, LevelCompletedSilencesTheBackgroundSource) {
    // A nonzero volume first, so the 0 below can come only from the call.
    bg->volume = 0.8f;
    sc->PlaylevelCompleted();
    EXPECT_EQ(bg->volume, 0.f);
    EXPECT_EQ(a->takeOneShots().at(0).clip, "levelCompleted");
}

// No start-up runs between the changes, so effectsOn has to read the store at each call. A stored
// 2 is not a true flag and leaves the effects on.
TEST_F(Sound, EffectsFollowTheSavedMuteFlag) {
    EXPECT_TRUE(effectsOn());
    prefs().setFlag("isMute", true);
    EXPECT_FALSE(effectsOn());
    prefs().setInt("isMute", 2);
    EXPECT_TRUE(effectsOn());
}

// The method is reached by its text, so the compiler does not notice when a rename breaks such a
// call.
TEST_F(Sound, OperationsCanBeCalledByName) {
    EXPECT_TRUE(sc->callMethod("PlaydeathGun"));
    EXPECT_EQ(a->takeOneShots().at(0).clip, "deathGun");
}

TEST_F(Sound, PlayerOfAGoneSceneIsForgotten) {
    engine.destroy(&sc->gameObject());
    // Destroyed objects go at the end of the frame, so the static pointer is checked after one
    // step. Left set, it would point at a dead component in the next scene.
    frames(1);
    EXPECT_EQ(SoundController::_INSTANCE, nullptr);
}

struct MusicCase {
    std::vector<std::string> clips;
    std::set<std::string> possible;
};

// The last clip is left out of the draw unless it is the only one: three clips give the first two,
// two give the first, and a single clip is played.
TEST_F(GameState, BackgroundMusicNeverPicksTheLastClip) {
    const MusicCase cases[] = {
        {{"m1", "m2", "m3"}, {"m1", "m2"}},
        {{"m1", "m2"}, {"m1"}},
        {{"only"}, {"only"}},
    };
    for (const auto& c : cases) {
        std::set<std::string> seen;
        // Fixed seeds make the draws repeatable, and sixty of them give each possible clip ample
        // chance to appear. The set comparison fails on a missing clip as well as on an extra one.
        for (int seed = 1; seed <= 60; ++seed) {
            engine.random().seed(seed);
            GameObject* obj = engine.createObject("music");
            auto* src = obj->addComponent<AudioSource>();
            obj->addComponent<changeRandomBGSOUND>()->bgMusics = c.clips;
            frames(1);
            EXPECT_TRUE(src->isPlaying());
            seen.insert(src->clip);
            engine.destroy(obj);
        }
        EXPECT_EQ(seen, c.possible);
    }
}

TEST_F(GameState, GameplaySceneMusicCanBeAnyOfTheThreeLevelTracks) {
    std::set<std::string> seen;
    for (int seed = 1; seed <= 40; ++seed) {
        // The seed is set before the scene loads because the track is chosen as the scene starts.
        engine.random().seed(seed);
        engine.loadSceneNow("mode1");
        frames(1);
        seen.insert(find("Camera1")->getComponent<AudioSource>()->clip);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"music_level1", "music_level2", "music_level3"}));
}

// ---- countdown

TEST(LabelInt, LeadingDigitsOfTheText) {
    // Leading spaces and a sign are accepted, and reading stops at the first character that is no
    // digit, so "3 4" gives 3. Text without digits gives 0, the same as a real zero, and values
    // out of range stop at the int limits.
    const std::pair<const char*, int> cases[] = {
        {"40", 40},
        {"00", 0},
        {"0", 0},
        {" 7", 7},
        {"12s", 12},
        {"abc", 0},
        {"", 0},
        {"-3", -3},
        {"+5", 5},
        {"3 4", 3},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (auto [t, v] : cases) EXPECT_EQ(labelInt(t), v) << '"' << t << '"';
}

class Countdown : public FlowTest {
  protected:
    // The label has to exist with its text before the HUD's first frame, because the HUD takes its
    // starting count from it.
    HUDScript& startHud(const std::string& limit) {
        GameObject* root = engine.createObject("UI Root");
        GameObject* label = engine.createObject("TimerLabel", root);
        label->addComponent<Label>()->text = limit;
        auto* hud = root->addComponent<HUDScript>();
        frames(1);
        return *hud;
    }
    std::string label() const { return text("TimerLabel"); }
};

TEST_F(Countdown, FortySecondsShowThirtyNineAfterOneSecondAndZeroAtTheEnd) {
    HUDScript& hud = startHud("40");
    EXPECT_EQ(hud.TimerCounter, 40);
    // startHud has already run one frame, so these 59 complete the first 60 and the label still
    // shows 40. The next frame brings the first decrement, a full second after the start.
    frames(59);
    EXPECT_EQ(label(), "40");
    frames(1);
    EXPECT_EQ(label(), "39");
    seconds(39.f);
    EXPECT_EQ(label(), "0");
    seconds(2.f);
    EXPECT_EQ(label(), "0");
    // The routine ends by itself at zero, which is why the extra two seconds do not take the label
    // below 0.
    EXPECT_FALSE(hud.isRoutineRunning("Wait_Timer_Start"));
}

TEST_F(Countdown, FrozenWorldHoldsTheCountAndItResumesFromThere) {
    HUDScript& hud = startHud("40");
    seconds(5.f);
    EXPECT_EQ(label(), "35");
    G::levelCompleted_stop_movement = true;
    // Overwriting the label shows where the count lives: the HUD restores 35 from TimerCounter
    // instead of reading the text back. The routine keeps running while the world is frozen and
    // only stops subtracting.
    find("TimerLabel")->getComponent<Label>()->text = "stale";
    seconds(10.f);
    EXPECT_EQ(label(), "35") << "rewritten with the same value each second";
    G::levelCompleted_stop_movement = false;
    seconds(3.f);
    EXPECT_EQ(label(), "32");
    EXPECT_EQ(hud.TimerCounter, 32);
}

TEST_F(Countdown, PausedClockHoldsTheCount) {
    startHud("40");
    // Frames are still stepped at time scale 0, but the countdown waits in scaled time, so 300
    // frames pass without a decrement.
    engine.setTimeScale(0.f);
    seconds(5.f);
    EXPECT_EQ(label(), "40");
    engine.setTimeScale(1.f);
    seconds(1.f);
    EXPECT_EQ(label(), "39");
}

TEST_F(Countdown, ALabelThatIsNoNumberGivesNoTime) {
    HUDScript& hud = startHud("--");
    EXPECT_EQ(hud.TimerCounter, 0);
    seconds(2.f);
    // With a count of 0 the countdown never runs, so the label keeps its original text instead of
    // being rewritten as 0.
    EXPECT_EQ(label(), "--");
    EXPECT_FALSE(hud.isRoutineRunning("Wait_Timer_Start"));
}

}  // namespace
}  // namespace qb::test
