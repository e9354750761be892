#pragma once
// The game-services items by the names the game uses. The id of each is a setting of the
// publisher's account ("services.<name>" in assets/settings.toml), issued by the game-services
// console.
#include <string>
#include <vector>

namespace qb {

struct GPGSIds {
    static constexpr const char* achievement_get_10_stars = "achievement_get_10_stars";
    static constexpr const char* achievement_get_75_stars = "achievement_get_75_stars";
    static constexpr const char* achievement_get_150_stars = "achievement_get_150_stars";
    static constexpr const char* achievement_complete_all_levels_with_3_stars =
        "achievement_complete_all_levels_with_3_stars";
    static constexpr const char* achievement_complete_tutorial = "achievement_complete_tutorial";
    static constexpr const char* achievement_use_disable_camera_range_power_in_game_once =
        "achievement_use_disable_camera_range_power_in_game_once";
    static constexpr const char* achievement_use_freeze_power_in_game_once =
        "achievement_use_freeze_power_in_game_once";
    static constexpr const char* achievement_use_disable_laser_range_power_in_game_once =
        "achievement_use_disable_laser_range_power_in_game_once";
    static constexpr const char* achievement_use_invisible_power_in_game_once =
        "achievement_use_invisible_power_in_game_once";
    static constexpr const char* achievement_use_noise_detector_power_in_game_once =
        "achievement_use_noise_detector_power_in_game_once";
    static constexpr const char* achievement_use_extra_time_power_in_game_once =
        "achievement_use_extra_time_power_in_game_once";
    static constexpr const char* achievement_use_disable_camera_range_power_in_game_10_times =
        "achievement_use_disable_camera_range_power_in_game_10_times";
    static constexpr const char* achievement_use_freeze_power_in_game_10_times =
        "achievement_use_freeze_power_in_game_10_times";
    static constexpr const char* achievement_use_disable_laser_range_power_in_game_10_times =
        "achievement_use_disable_laser_range_power_in_game_10_times";
    static constexpr const char* achievement_use_invisible_power_in_game_10_times =
        "achievement_use_invisible_power_in_game_10_times";
    static constexpr const char* achievement_use_noise_detector_power_in_game_10_times =
        "achievement_use_noise_detector_power_in_game_10_times";
    static constexpr const char* achievement_use_extra_time_power_in_game_10_times =
        "achievement_use_extra_time_power_in_game_10_times";
    static constexpr const char* achievement_use_all_powers_once_in_any_level =
        "achievement_use_all_powers_once_in_any_level";
    static constexpr const char* achievement_upgrade_to_mode_2 = "achievement_upgrade_to_mode_2";
    static constexpr const char* achievement_upgrade_to_mode_3 = "achievement_upgrade_to_mode_3";
    static constexpr const char* achievement_invite_5_friends = "achievement_invite_5_friends";
    static constexpr const char* leaderboard_best_score = "leaderboard_best_score";

    // The id of an item: its setting, or the name itself when the setting is missing or empty.
    static std::string id(const std::string& name);
    // Every achievement's name, in the order the game checks them.
    static const std::vector<std::string>& achievementNames();
    // A title for the screens of the local services: "Get 10 stars" for achievement_get_10_stars,
    // "Use freeze power once" for achievement_use_freeze_power_in_game_once.
    static std::string title(const std::string& name);
};

}  // namespace qb
