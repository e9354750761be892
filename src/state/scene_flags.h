#pragma once
// What one scene leaves for the next: how a level was left (the home menu opens the level page at
// its mode), a mode just opened, the completions since the rate panel was last offered, and the
// invitations the host reported. The level's end panels and the boot scene write them, the home
// menu and the achievements read them.
#include "platform/shared.h"

namespace qb {

struct SceneFlags {
    // Mode 2 was just opened by finishing level 18 of mode 1; mode 3 by level 18 of mode 2.
    static inline Shared<bool> isNextModeOpen{false};
    static inline Shared<bool> isNextModeOpen3{false};
    // Mode 1, 2 or 3 was left by the home button.
    static inline Shared<bool> isMainBtn{false}, isMainBtn2{false}, isMainBtn3{false};
    // Completions since the rate panel was last offered; in memory only, so once per run.
    static inline Shared<int> rateUsCounter{0};
    // Friends the player invited, as last reported by the host.
    static inline Shared<int> invited_friends{0};
};

}  // namespace qb
