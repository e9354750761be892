#pragma once
// The current mode and level and the per-mode unlock and star tables, shared by the level page and the
// gameplay scene for the whole run.
#include <array>

#include "platform/behaviour.h"

namespace qb {

class load_levels : public Behaviour {
public:
    static bool isLevelBtnPressed_mode1;
    static std::array<bool, 18> isUnlockMode1, isUnlockMode2, isUnlockMode3;
    static int currentLevel;  // 1..18
    static int current_mode;  // 1..3
    static std::array<int, 18> starM1, starM2, starM3;

    // The unlock and star tables of a mode (1..3); null for another mode.
    static std::array<bool, 18>* unlockTable(int mode);
    static std::array<int, 18>* starTable(int mode);
    // Reads the six tables from the store as the level page does when it opens, writing the defaults of
    // absent keys. A stored array of another length than 18 counts as absent.
    static void loadTables();
    static void resetStatics();
};

}  // namespace qb
