/*
 * Holds the game state that outlives a level: the world freeze with its named holders, and
 * in-memory mirrors of the saved values. When a level's instance starts, it resets the per-level
 * fields and then has loadSavedState fill the mirrors from the store, writing a default for each
 * absent key. Its update watches the tutorial flags in the store and records when all three are
 * done. The sum helpers keep cash and stocks within their limits and leave the storing to the
 * caller.
 */
#include "state/GamePlayScript.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "state/saved_keys.h"

namespace qb {

// Since a name is kept only once, a single release undoes any number of holds made under it.
void FreezeHolders::hold(std::string_view who) {
    if (!heldBy(who)) names_.emplace_back(who);
}

void FreezeHolders::release(std::string_view who) {
    std::erase(names_, who);
}

bool FreezeHolders::heldBy(std::string_view who) const {
    return std::find(names_.begin(), names_.end(), who) != names_.end();
}

void GamePlayScript::holdWorld(std::string_view who) {
    worldHolders->hold(who);
    levelCompleted_stop_movement = true;
}

// The flag is worked out from the holders that remain, not simply cleared. With "pause" and "card"
// both holding, releasing "card" leaves it true, and releasing "pause" after that makes it false.
void GamePlayScript::releaseWorld(std::string_view who) {
    worldHolders->release(who);
    levelCompleted_stop_movement = !worldHolders->empty();
}

// Both the holders and the flag are reset together; clearing only the flag would let the next
// releaseWorld turn it on again from a stale name.
void GamePlayScript::releaseWorldAll() {
    worldHolders = FreezeHolders{};
    levelCompleted_stop_movement = false;
}

namespace {

// Each saved value is read when present; an absent key gets its default, in memory and in the
// store, so every later reader finds it.
void loadInt(const std::string& key, int& field, int def) {
    PrefStore& p = prefStore();
    if (p.hasKey(key)) {
        field = p.getInt(key);
    } else {
        field = def;
        p.setInt(key, def);
    }
}

void loadFlag(const std::string& key, bool& field, bool def) {
    PrefStore& p = prefStore();
    if (p.hasKey(key)) {
        field = p.getFlag(key);
    } else {
        field = def;
        p.setFlag(key, def);
    }
}

void loadFloat(const std::string& key, float& field, float def) {
    PrefStore& p = prefStore();
    if (p.hasKey(key)) {
        field = p.getFloat(key);
    } else {
        field = def;
        p.setFloat(key, def);
    }
}

}  // namespace

// The shared fields are static and keep their values from the last level, so they are reset here.
// allPowerInOnceCount is then given its stored value by loadSavedState, so that count carries on
// across levels.
void GamePlayScript::start() {
    isLevelOver = false;
    caughtBy = CaughtBy::None;
    catcher = Catcher{};
    isMoreBtnActive = false;
    isTutCollide = false;
    isTutMoneyCollider = false;
    isComputerTutorial = false;
    iskeyFound = false;
    noOfTimePowerCollected = 0;
    currentGamePlayMoney = 0;
    allPowerInOnceCount = 0;
    loadSavedState();
    // Must follow loadSavedState, which makes sure the key exists but, being static, cannot fill
    // this instance field.
    isTutorialCompleted = prefStore().getFlag(key::isTutorialCompleted);
}

// The tutorial flags default to true, meaning still to be played. A key that is present wins over
// its default, so running this again does not reset progress.
void GamePlayScript::loadSavedState() {
    loadInt(key::ShowHighestScore, ShowHighestScore, 0);
    loadFlag(key::isMute, isMute, false);
    loadFloat(key::musicVolume, musicVolume, 1.f);
    loadFlag(key::isTutorial, isTutorial, true);
    loadFlag(key::isTutorial_level2, isTutorial_level2, true);
    loadFlag(key::isTutorial_level3, isTutorial_level3, true);
    loadFlag(key::isTutorial_mode3, isTutorial_mode3, true);
    loadFlag(key::isJoystick, isJoystick, false);
    loadFlag(key::isSelectionPrompt, isSelectionPrompt, true);
    loadInt(key::Total_cash, Total_cash, 1000);
    loadInt(key::invisiblePowerValue, invisiblePowerValue, 0);
    loadInt(key::allFreezePowerValue, allFreezePowerValue, 0);
    loadInt(key::extraLifeValue, extraLifeValue, 0);
    loadInt(key::shieldPowerValue, shieldPowerValue, 0);
    loadInt(key::gluePowerValue, gluePowerValue, 0);
    loadInt(key::noisePowerValue, noisePowerValue, 0);
    // The star total defaults to what the level page may already have summed up in this run.
    loadInt(key::Total_Stars, Total_Stars, Total_Stars);
    // Only the default written to the store matters here; the value read into this local is
    // dropped.
    bool tutorialsDone = false;
    loadFlag(key::isTutorialCompleted, tutorialsDone, false);
    loadInt(key::invisible_power_count, invisible_power_count, 0);
    loadInt(key::freeze_power_count, freeze_power_count, 0);
    loadInt(key::shield_power_count, shield_power_count, 0);
    loadInt(key::glue_power_count, glue_power_count, 0);
    loadInt(key::extra_time_count, extra_time_count, 0);
    loadInt(key::noise_power_count, noise_power_count, 0);
    loadInt(key::allPowerInOnceCount, allPowerInOnceCount, 0);
}

// Works from the store, not the mirrors. Flags of 0, 0 and 1 return early; only when none of the
// three is 1 does the code below run.
void GamePlayScript::update() {
    PrefStore& p = prefStore();
    // The three mode-1 tutorials done means the tutorials are done; the computer tutorial does
    // not count. Read as plain integers: anything but 1 is "done".
    if (p.getInt(key::isTutorial) == 1 || p.getInt(key::isTutorial_level2) == 1 ||
        p.getInt(key::isTutorial_level3) == 1)
        return;
    isTutorialCompleted = true;
    // Written once: a store write is a synced disk write, too dear for every frame.
    if (!p.getFlag(key::isTutorialCompleted)) p.setFlag(key::isTutorialCompleted, true);
}

GamePlayScript* GamePlayScript::onUiRoot(Engine& engine) {
    GameObject* root = engine.find("UI Root");
    return root ? root->getComponent<GamePlayScript>() : nullptr;
}

// Reads without writing a default, so it can be called before loadSavedState has run.
float GamePlayScript::savedMusicVolume() {
    return prefStore().hasKey(key::musicVolume) ? prefStore().getFloat(key::musicVolume) : 1.f;
}

// The sum is made in long long, so two int values cannot wrap before the clamp. With a cap of
// 999,999,999, adding 50 to 999,999,990 gives the cap, and 100 plus -250 gives 0. The cap must not
// be negative.
int GamePlayScript::cappedSum(long long a, long long b, int cap) {
    return static_cast<int>(std::clamp(a + b, 0LL, static_cast<long long>(cap)));
}

// Only returns the new total; neither the store nor the Total_cash mirror changes. A stored -50
// with an amount of 200 is first taken as 0 and so gives 200.
int GamePlayScript::cashPlus(long long amount) {
    const int stored = prefStore().getInt(key::Total_cash);
    const int inRange = std::clamp(stored, 0, kMaxCash);
    if (inRange != stored)
        logLine("Total_cash held " + std::to_string(stored) + ", outside 0 to " +
                std::to_string(kMaxCash) + "; taken as " + std::to_string(inRange));
    return cappedSum(inRange, amount, kMaxCash);
}

}  // namespace qb
