#pragma once
// The burglar's counters that the things of the level read: the doors and the exit the keys taken,
// the static lasers the computers hacked, the noise detectors whether he stands still. The
// burglar's controller writes them.
#include "platform/shared.h"

namespace qb {

struct BurglarState {
    static inline Shared<int> totalKeyFound{0};       // keys taken in this level
    static inline Shared<int> keyFoundForLaser{0};    // computers hacked in this level, each once
    static inline Shared<bool> playerIsSilent{true};  // standing still in the touch scheme
};

}  // namespace qb
