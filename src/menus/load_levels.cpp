#include "menus/load_levels.h"

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/prefs.h"
#include "state/saved_keys.h"

namespace qb {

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
        Log("Stored table " + key + " has " + std::to_string(stored.size()) +
            " entries instead of " + std::to_string(kLevelsPerMode) +
            "; missing entries keep their defaults");
    for (std::size_t i = 0; i < table.size() && i < stored.size(); ++i) table[i] = stored[i];
}

}  // namespace

void load_levels::readStoredStars(int mode) {
    StarTable* table = starTable(mode);
    if (!table) return;
    const std::string key = starKey(mode);
    if (Prefs().hasKey(key))
        takeStored(key, Prefs().getIntArray(key), *table);
    else
        Prefs().setIntArray(key, std::vector<int>(table->begin(), table->end()));
}

void load_levels::loadTables() {
    PrefStore& p = Prefs();
    isUnlockMode1->fill(false);
    isUnlockMode2->fill(false);
    isUnlockMode3->fill(false);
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
    const bool pressed = isLevelBtnPressed_mode1;
    loadTables();
    isLevelBtnPressed_mode1 = pressed;
}

}  // namespace qb
