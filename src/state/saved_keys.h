#pragma once
// Every key the game saves, with its kind, in one list. Each entry gives the key's name constant
// (key::Total_cash holds "Total_cash") and its row in savedKeys(), which tools and the run report
// use to list saved progress. A new saved value is one more line here.
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "state/game_constants.h"

#define QB_SAVED_KEYS(X)          \
    X(ShowHighestScore, Int)      \
    X(isMute, Flag)               \
    X(musicVolume, Float)         \
    X(isTutorial, Flag)           \
    X(isTutorial_level2, Flag)    \
    X(isTutorial_level3, Flag)    \
    X(isTutorial_mode3, Flag)     \
    X(isJoystick, Flag)           \
    X(isSelectionPrompt, Flag)    \
    X(Total_cash, Int)            \
    X(invisiblePowerValue, Int)   \
    X(allFreezePowerValue, Int)   \
    X(extraLifeValue, Int)        \
    X(shieldPowerValue, Int)      \
    X(gluePowerValue, Int)        \
    X(noisePowerValue, Int)       \
    X(Total_Stars, Int)           \
    X(isTutorialCompleted, Flag)  \
    X(invisible_power_count, Int) \
    X(freeze_power_count, Int)    \
    X(shield_power_count, Int)    \
    X(glue_power_count, Int)      \
    X(extra_time_count, Int)      \
    X(noise_power_count, Int)     \
    X(allPowerInOnceCount, Int)   \
    X(isLevelUnock1, FlagArray)   \
    X(isLevelUnock2, FlagArray)   \
    X(isLevelUnock3, FlagArray)   \
    X(NoOfStars_1, IntArray)      \
    X(NoOfStars_2, IntArray)      \
    X(NoOfStars_3, IntArray)      \
    X(isPrivacyPolicy, Flag)      \
    X(rateus, Int)

namespace qb {

class PrefStore;

enum class SavedKind { Int, Float, Flag, FlagArray, IntArray };

struct SavedKey {
    const char* name;
    SavedKind kind;
};

namespace key {
#define QB_SAVED_KEY_NAME(name, kind) inline constexpr const char name[] = #name;
QB_SAVED_KEYS(QB_SAVED_KEY_NAME)
#undef QB_SAVED_KEY_NAME

// The per-mode level tables, by mode (index 0 is mode 1).
inline constexpr std::array<const char*, kModeCount> levelUnlocks{isLevelUnock1, isLevelUnock2,
                                                                  isLevelUnock3};
inline constexpr std::array<const char*, kModeCount> levelStars{NoOfStars_1, NoOfStars_2,
                                                                NoOfStars_3};
}  // namespace key

const std::vector<SavedKey>& savedKeys();

// A saved value given as text, "KEY=VALUE" (the runner's --pref and a replay's "# run:" line).
using PrefValue = std::variant<int, float, bool, std::vector<bool>, std::vector<int>>;
struct PrefItem {
    SavedKey key;
    PrefValue value;
};

// The whole of `text` as a number; false for anything else (and for an infinite float).
template <class T>
bool parseNumber(const std::string& text, T* out) {
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(v)) return false;
    *out = v;
    return true;
}

// "KEY=VALUE" of a saved key, the value read as the key's kind: a whole number, a number, a flag
// (1, 0, true, false), or an array as a comma list or in its stored text. Nullopt with *error
// for an unknown key or a value of the wrong kind.
std::optional<PrefItem> parsePref(const std::string& item, std::string* error);
// Writes the value into the store; false when the store does not take it.
bool writePref(PrefStore& p, const PrefItem& item);

}  // namespace qb
