#pragma once
// The level tables: each level's money target, time limit and title, where its content is found,
// and how its score and stars are counted.
#include <optional>
#include <string>
#include <string_view>

namespace qb {

// Money target and time limit of a level.
struct LevelSetting {
    int target = 0;
    int seconds = 0;
    bool operator==(const LevelSetting&) const = default;
};

// None for a mode outside 1..3 or a level outside 1..18.
std::optional<LevelSetting> levelSetting(int mode, int level);
// The level's short title, its idea in a few words: "The strongroom". Empty outside the tables.
std::string_view levelTitle(int mode, int level);
// A time limit as the intro card shows it: 120 gives "2:00".
std::string minutesSeconds(int seconds);
// The resource of a level's content: "Mode2/mode2_lvl7".
std::string levelResourcePath(int mode, int level);
// The level score: 20 per level number, 4 per second left, the money collected, minus 2 per
// extra-time use.
int levelScore(int level, int secondsLeft, int money, int extraTimeUses);
// 3 stars for exactly the target, 2 for any other money, 1 for none.
int levelStars(int money, int target);

}  // namespace qb
