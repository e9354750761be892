/*
 * Turns the game's names for achievements and leaderboards into service ids and into titles for
 * the screen. Ids come from the settings, while titles are derived from the name alone.
 */
#include "menus/GPGSIds.h"

#include <cctype>

#include "platform/settings.h"

namespace qb {

std::string GPGSIds::id(const std::string& name) {
    const std::string value = gameSettings().getString("services." + name);
    return value.empty() ? name : value;
}

const std::vector<std::string>& GPGSIds::achievementNames() {
    // Built on the first call and then shared by reference. The due check in achievements.cpp
    // keeps its own table in the same order, so a new achievement has to be added to both.
    static const std::vector<std::string> names = {
        achievement_get_10_stars,
        achievement_get_75_stars,
        achievement_get_150_stars,
        achievement_complete_all_levels_with_3_stars,
        achievement_complete_tutorial,
        achievement_use_disable_camera_range_power_in_game_once,
        achievement_use_freeze_power_in_game_once,
        achievement_use_disable_laser_range_power_in_game_once,
        achievement_use_invisible_power_in_game_once,
        achievement_use_noise_detector_power_in_game_once,
        achievement_use_extra_time_power_in_game_once,
        achievement_use_disable_camera_range_power_in_game_10_times,
        achievement_use_freeze_power_in_game_10_times,
        achievement_use_disable_laser_range_power_in_game_10_times,
        achievement_use_invisible_power_in_game_10_times,
        achievement_use_noise_detector_power_in_game_10_times,
        achievement_use_extra_time_power_in_game_10_times,
        achievement_use_all_powers_once_in_any_level,
        achievement_upgrade_to_mode_2,
        achievement_upgrade_to_mode_3,
        achievement_invite_5_friends,
    };
    return names;
}

std::string GPGSIds::title(const std::string& name) {
    std::string t = name;
    // For achievement_use_freeze_power_in_game_10_times this leaves
    // use_freeze_power_in_game_10_times; cutting "_in_game" and replacing the underscores then
    // gives "Use freeze power 10 times".
    for (const char* prefix : {"achievement_", "leaderboard_"})
        if (t.rfind(prefix, 0) == 0) t = t.substr(std::char_traits<char>::length(prefix));
    // "in game" says nothing on a screen of the game's own and makes the longest titles wrap.
    if (const auto at = t.find("_in_game"); at != std::string::npos) t.erase(at, 8);
    for (char& c : t)
        if (c == '_') c = ' ';
    // A name that is nothing but a prefix leaves an empty text, which has no first letter to
    // raise.
    if (!t.empty()) t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    return t;
}

}  // namespace qb
