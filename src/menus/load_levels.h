#pragma once
// The level page on "level_panel" of the home scene, and the current mode and level with the
// per-mode unlock and star tables, shared by the level page and the gameplay scene for the whole
// run. When the page starts it reads the tables, draws every button locked or unlocked with its
// best stars (a level whose map is not shipped shows as not available and takes no tap), raises the
// saved star total and hints at the next level to play; a tap on a level button starts that level.
#include <array>
#include <string>

#include "platform/behaviour.h"
#include "platform/shared.h"
#include "state/game_constants.h"

namespace qb {

class load_levels : public Behaviour {
  public:
    using UnlockTable = std::array<bool, kLevelsPerMode>;
    using StarTable = std::array<int, kLevelsPerMode>;

    static inline Shared<bool> isLevelBtnPressed_mode1{false};
    static inline Shared<UnlockTable> isUnlockMode1{}, isUnlockMode2{}, isUnlockMode3{};
    static inline Shared<int> currentLevel{0};  // 1..18
    static inline Shared<int> current_mode{0};  // 1..3
    static inline Shared<StarTable> starM1{}, starM2{}, starM3{};

    // The unlock and star tables of a mode (1..3); null for another mode.
    static UnlockTable* unlockTable(int mode);
    static StarTable* starTable(int mode);
    // The store keys of a mode's tables: "isLevelUnock<m>" and "NoOfStars_<m>"; empty for another
    // mode.
    static std::string unlockKey(int mode);
    static std::string starKey(int mode);

    // Reads the six tables from the store as the level page does when it opens (and clears
    // isLevelBtnPressed_mode1), writing the defaults of absent keys. A stored array of another
    // length than 18 gives the entries it has; the others keep their defaults, one log line says
    // so, and the stored entry is not rewritten.
    static void loadTables();
    // loadTables() once per run for code that writes the tables without the level page having
    // opened (a level started directly); keeps isLevelBtnPressed_mode1.
    static void ensureTablesLoaded();
    // Replaces a mode's star table by the stored one (same length rule), writing the table when
    // the key is absent.
    static void readStoredStars(int mode);

    // Reports full progress for every achievement whose condition holds now (menus/achievements.h),
    // reading the store afresh; each report that goes through calls popup(). The page runs it when
    // it opens, or, when the player is not signed in yet (the launch's sign-in answers a few frames
    // after the first home load), as soon as the sign-in has gone through.
    static void chk_achievements();
    // Sets the game-services client's pop-ups to the top of the screen.
    static void popup();
    // ---- the page
    std::array<Ref<GameObject>, kLevelsPerMode> levelBtn, levelBtn2,
        levelBtn3;  // buttons "1" .. "18"
    int lastUnlocklevel = 0;
    // The row that carries the hint (the highest mode with an unlocked level), from 1.
    int hintMode() const { return hintMode_; }

    void awake() override;
    void start() override;
    void update() override;

  private:
    std::array<Ref<GameObject>, kLevelsPerMode>& row(int mode);
    void drawButton(GameObject* button, bool unlocked, bool shipped, int stars);
    void OnLevelBtnClick(int mode);
    Routine btnAnim(int mode, int index);

    static inline Shared<bool> tablesLoaded_{false};
    int hintMode_ = 1;
    // The page opened before the player was signed in: the achievements wait for the sign-in.
    bool achievementsWaiting_ = false;
};

// Chooses a level as a tap on its level button does: the saved unlock and star tables are read
// (defaults written when absent), the mode and level set, and the button's name recorded as the
// last click. Loading "mode1" then starts it. False, changing nothing, for a mode outside 1..3 or a
// level outside 1..18.
bool chooseLevel(int mode, int level);

}  // namespace qb
