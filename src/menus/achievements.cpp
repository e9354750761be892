/*
 * Decides from the saved progress which achievements are due and reports them to the game
 * services. A fixed table pairs each achievement with a condition on the preference store,
 * achievementsDue collects the names whose condition holds, and chk_achievements sends them off
 * under their service ids. No record is kept of what has been reported, so a condition that still
 * holds is reported again on the next check.
 */
#include "menus/achievements.h"

#include <functional>

#include "menus/GPGSIds.h"
#include "menus/load_levels.h"
#include "platform/game_services.h"
#include "platform/prefs.h"
#include "state/saved_keys.h"
#include "state/scene_flags.h"

namespace qb {

namespace {

// One achievement and its condition, which gets the store on each check and so sees the current
// values.
struct Row {
    const char* achievement;
    std::function<bool(PrefStore&)> holds;
};

// The lambda holds its own copy of the key, because the condition lives on in the static table
// long after the argument is gone.
std::function<bool(PrefStore&)> atLeast(const std::string& key, int n) {
    return [key, n](PrefStore& p) { return p.getInt(key) >= n; };
}

// A mode with nothing saved gives an empty table and counts as closed; the test also keeps
// table[0] from reading past the end.
bool levelOneOpen(PrefStore& p, int mode) {
    const std::vector<bool> table = p.getFlagArray(load_levels::unlockKey(mode));
    return !table.empty() && table[0];
}

// The achievements in the order they are checked, with when each is due. The power counters
// count from the first use, so "once" needs 2 and "10 times" needs 11.
const std::vector<Row>& rows() {
    using G = GPGSIds;
    // The saved counters go by other names than the achievements: the camera range rows read
    // invisible_power_count, the laser range rows shield_power_count and the invisible power rows
    // glue_power_count. Match a row by its key, not by the likeness of names.
    static const std::vector<Row> table = {
        {G::achievement_get_10_stars, atLeast(key::Total_Stars, 10)},
        {G::achievement_get_75_stars, atLeast(key::Total_Stars, 75)},
        {G::achievement_get_150_stars, atLeast(key::Total_Stars, 150)},
        {G::achievement_complete_all_levels_with_3_stars, atLeast(key::Total_Stars, 162)},
        {G::achievement_complete_tutorial,
         [](PrefStore& p) { return p.getFlag(key::isTutorialCompleted); }},
        {G::achievement_use_disable_camera_range_power_in_game_once,
         atLeast(key::invisible_power_count, 2)},
        {G::achievement_use_freeze_power_in_game_once, atLeast(key::freeze_power_count, 2)},
        {G::achievement_use_disable_laser_range_power_in_game_once,
         atLeast(key::shield_power_count, 2)},
        {G::achievement_use_invisible_power_in_game_once, atLeast(key::glue_power_count, 2)},
        {G::achievement_use_noise_detector_power_in_game_once, atLeast(key::noise_power_count, 2)},
        {G::achievement_use_extra_time_power_in_game_once, atLeast(key::extra_time_count, 2)},
        {G::achievement_use_disable_camera_range_power_in_game_10_times,
         atLeast(key::invisible_power_count, 11)},
        {G::achievement_use_freeze_power_in_game_10_times, atLeast(key::freeze_power_count, 11)},
        {G::achievement_use_disable_laser_range_power_in_game_10_times,
         atLeast(key::shield_power_count, 11)},
        {G::achievement_use_invisible_power_in_game_10_times, atLeast(key::glue_power_count, 11)},
        {G::achievement_use_noise_detector_power_in_game_10_times,
         atLeast(key::noise_power_count, 11)},
        {G::achievement_use_extra_time_power_in_game_10_times, atLeast(key::extra_time_count, 11)},
        {G::achievement_use_all_powers_once_in_any_level,
         [](PrefStore& p) { return p.getInt(key::allPowerInOnceCount) == 6; }},
        {G::achievement_upgrade_to_mode_2, [](PrefStore& p) { return levelOneOpen(p, 2); }},
        {G::achievement_upgrade_to_mode_3, [](PrefStore& p) { return levelOneOpen(p, 3); }},
        {G::achievement_invite_5_friends,
         [](PrefStore&) { return SceneFlags::invited_friends >= 5; }},
    };
    return table;
}

}  // namespace

// Every condition is evaluated anew on each call, so progress made since the last call counts at
// once. With 80 total stars both the 10 and the 75 star names are in the result.
std::vector<std::string> achievementsDue() {
    std::vector<std::string> due;
    for (const Row& row : rows())
        if (row.holds(prefStore())) due.push_back(row.achievement);
    return due;
}

void load_levels::chk_achievements() {
    // Every report is full completion; a report that goes through raises the pop-ups at the top.
    for (const std::string& name : achievementsDue())
        GameServices::get().reportProgress(GPGSIds::id(name), 100.0, [](bool ok) {
            // A failed report is not retried here; its achievement goes out again with the next
            // check if it is still due.
            if (ok) popup();
        });
}

void load_levels::popup() {
    GameServices::get().setPopupPosition(PopupPosition::Top);
}

}  // namespace qb
