/*
 * Keeps the unlock and star tables of the three modes in step with the preference store and runs
 * the level page on top of them. start() loads the tables, raises the saved star total, draws the
 * rows and picks the button that pulses. A tap goes through OnLevelBtnClick(), which puts mode and
 * level in the shared fields, and then btnAnim(), which loads the gameplay scene. chooseLevel()
 * and ensureTablesLoaded() fill the same shared state without the page.
 */
#include "menus/load_levels.h"

#include <string>
#include <vector>

#include "ads/AdEngine.h"
#include "levelfile/level_loader.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/game_services.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "state/GamePlayScript.h"
#include "state/level_tables.h"
#include "state/saved_keys.h"

namespace qb {

// The pointer leads into the shared table itself, so a write through it changes what later readers
// see. The loops over the modes dereference it unchecked, so a new mode needs a case here first.
load_levels::UnlockTable* load_levels::unlockTable(int mode) {
    switch (mode) {
        case 1:
            return &isUnlockMode1.get();
        case 2:
            return &isUnlockMode2.get();
        case 3:
            return &isUnlockMode3.get();
        default:
            return nullptr;
    }
}

load_levels::StarTable* load_levels::starTable(int mode) {
    switch (mode) {
        case 1:
            return &starM1.get();
        case 2:
            return &starM2.get();
        case 3:
            return &starM3.get();
        default:
            return nullptr;
    }
}

std::string load_levels::unlockKey(int mode) {
    return mode >= 1 && mode <= kModeCount ? key::levelUnlocks[mode - 1] : "";
}

std::string load_levels::starKey(int mode) {
    return mode >= 1 && mode <= kModeCount ? key::levelStars[mode - 1] : "";
}

namespace {

// A stored table of another length (or one that does not decode) is the player's data all
// the same: the entries it has are taken, the rest keep the value in memory, and the entry in the
// store is left as it is, so nothing the player earned is overwritten here.
template <class T, class Stored>
void takeStored(const std::string& key, const Stored& stored,
                std::array<T, kLevelsPerMode>& table) {
    if (stored.size() != table.size())
        logLine("Stored table " + key + " has " + std::to_string(stored.size()) +
                " entries instead of " + std::to_string(kLevelsPerMode) +
                "; missing entries keep their defaults");
    // Both bounds matter: 12 stored entries fill indexes 0 to 11 and leave the rest alone, while
    // 20 fill the table and the last two are dropped.
    for (std::size_t i = 0; i < table.size() && i < stored.size(); ++i) table[i] = stored[i];
}

}  // namespace

void load_levels::readStoredStars(int mode) {
    StarTable* table = starTable(mode);
    if (!table) return;
    const std::string key = starKey(mode);
    if (prefStore().hasKey(key))
        takeStored(key, prefStore().getIntArray(key), *table);
    else
        prefStore().setIntArray(key, std::vector<int>(table->begin(), table->end()));
}

void load_levels::loadTables() {
    PrefStore& p = prefStore();
    // Resetting first means that an entry the store lacks comes out locked instead of keeping a
    // value from an earlier load.
    isUnlockMode1->fill(false);
    isUnlockMode2->fill(false);
    isUnlockMode3->fill(false);
    // Set before the loop, so that the defaults written for an absent key already have level 1
    // open; a stored first entry replaces it.
    isUnlockMode1[0] = true;
    isLevelBtnPressed_mode1 = false;
    for (int mode = 1; mode <= kModeCount; ++mode) {
        UnlockTable& table = *unlockTable(mode);
        const std::string key = unlockKey(mode);
        if (p.hasKey(key))
            takeStored(key, p.getFlagArray(key), table);
        else
            p.setFlagArray(key, std::vector<bool>(table.begin(), table.end()));
    }
    for (int mode = 1; mode <= kModeCount; ++mode) readStoredStars(mode);
    tablesLoaded_ = true;
}

void load_levels::ensureTablesLoaded() {
    if (tablesLoaded_) return;
    // loadTables() clears the flag, which would lose a press that was already recorded.
    const bool pressed = isLevelBtnPressed_mode1;
    loadTables();
    isLevelBtnPressed_mode1 = pressed;
}

// ---- the page

std::array<Ref<GameObject>, kLevelsPerMode>& load_levels::row(int mode) {
    return mode == 1 ? levelBtn : mode == 2 ? levelBtn2 : levelBtn3;
}

void load_levels::awake() {
    defineMethod("OnLevelBtnClick_mode1", [this] { OnLevelBtnClick(1); });
    defineMethod("OnLevelBtnClick_mode2", [this] { OnLevelBtnClick(2); });
    defineMethod("OnLevelBtnClick_mode3", [this] { OnLevelBtnClick(3); });
}

namespace {

void setActiveChild(GameObject* parent, const std::string& path, bool active) {
    if (GameObject* c = childAt(parent, path)) c->setActive(active);
}

void setAnimator(GameObject* obj, bool enabled) {
    if (auto* a = obj ? obj->getComponent<Animator>() : nullptr) a->setEnabled(enabled);
}

}  // namespace

// Exactly one of "lock", "unlock" and "soon" ends up active: an unshipped level shows "soon" even
// when unlocked. With stars at 2, str1 and str2 light and str3 stays off; a value above 3 lights
// none.
void load_levels::drawButton(GameObject* button, bool unlocked, bool shipped, int stars) {
    if (!button) return;
    for (int n = 1; n <= 3; ++n)
        setActiveChild(button, "unlock/str" + std::to_string(n), stars >= n && stars <= 3);
    const bool playable = unlocked && shipped;
    if (auto* box = button->getComponent<BoxCollider>()) box->setEnabled(playable);
    setActiveChild(button, "lock", shipped && !unlocked);
    setActiveChild(button, "unlock", playable);
    setActiveChild(button, "soon", !shipped);
    if (auto* sprite = button->getComponent<Sprite>())
        sprite->color =
            playable ? Color{0.22f, 0.56f, 0.86f, 1.f} : Color{0.32f, 0.35f, 0.45f, 1.f};
}

void load_levels::start() {
    AdEngine::get().Hide_Ads();
    currentLevel = 0;
    current_mode = 0;
    loadTables();
    PrefStore& p = prefStore();
    int sum = 0;
    // Entries outside 1 to 3 add nothing, so the sum is at most 3 * 18 * 3 = 162.
    for (int mode = 1; mode <= 3; ++mode)
        for (int s : *starTable(mode)) sum += (s >= 1 && s <= 3) ? s : 0;
    // The total only goes up: with 40 saved and a sum of 35, both the saved and the shared total
    // stay as they are.
    if (p.getInt(key::Total_Stars) < sum) {
        GamePlayScript::Total_Stars = sum;
        p.setInt(key::Total_Stars, sum);
    }
    lastUnlocklevel = 0;
    hintMode_ = 1;
    // Modes and levels run upwards, so the last unlocked entry wins. With levels 1 to 5 of mode 1
    // and level 1 of mode 2 open, hintMode_ ends as 2 and lastUnlocklevel, a zero-based index, as
    // 0. With nothing open, the first button of mode 1 gets the hint.
    for (int mode = 1; mode <= 3; ++mode) {
        const auto& unlocks = *unlockTable(mode);
        const auto& stars = *starTable(mode);
        for (int i = 0; i < 18; ++i) {
            const bool shipped = levelShipped(levelResourcePath(mode, i + 1));
            drawButton(row(mode)[i].get(), unlocks[i], shipped, stars[i]);
            setAnimator(row(mode)[i].get(), false);
            if (unlocks[i]) {
                lastUnlocklevel = i;
                hintMode_ = mode;
            }
        }
    }
    // The next level to play pulses: the last unlocked one of the highest mode that has one.
    setAnimator(row(hintMode_)[lastUnlocklevel].get(), true);
    // A mode opens with its first level, when the mode before it is finished.
    for (int mode = 2; mode <= 3; ++mode)
        setActiveChild(&gameObject(), "Scroll View/mode" + std::to_string(mode) + "/locked_note",
                       !(*unlockTable(mode))[0]);
    // A signed-out player's reports would all be refused.
    achievementsWaiting_ = !GameServices::get().isSignedIn();
    if (!achievementsWaiting_) chk_achievements();
}

void load_levels::update() {
    if (!achievementsWaiting_ || !GameServices::get().isSignedIn()) return;
    // Cleared before the call, so later frames return at the first test and the reports run once
    // per opening.
    achievementsWaiting_ = false;
    chk_achievements();
}

// The method name fixes the mode and the clicked button's name gives the level: "7" becomes level
// 7 and index 6. A name that is not a number, or is out of range, returns before the shared fields
// change.
void load_levels::OnLevelBtnClick(int mode) {
    int level = 0;
    try {
        level = std::stoi(Ui::BtnName);
    } catch (const std::exception&) {
        return;
    }
    if (level < 1 || level > 18) return;
    isLevelBtnPressed_mode1 = true;
    current_mode = mode;
    currentLevel = level;
    setAnimator(row(mode)[level - 1].get(), true);
    startRoutine("mode" + std::to_string(mode) + "_btnAnim", btnAnim(mode, level - 1));
}

Routine load_levels::btnAnim(int mode, int index) {
    co_await WaitSeconds{0.3f};
    setAnimator(row(mode)[index].get(), false);
    engine().loadScene(kGameplayScene);
}

bool chooseLevel(int mode, int level) {
    if (mode < 1 || mode > kModeCount || level < 1 || level > kLevelsPerMode) return false;
    // Must come before the fields are set, because it clears isLevelBtnPressed_mode1.
    load_levels::loadTables();
    load_levels::current_mode = mode;
    load_levels::currentLevel = level;
    load_levels::isLevelBtnPressed_mode1 = true;
    Ui::BtnName = std::to_string(level);  // level buttons are named by their number
    return true;
}

}  // namespace qb
