/*
 * Answers questions about a level from constant tables and small formulas, with no state that
 * changes between calls. Modes and levels count from 1, so a table index is the number minus one,
 * and the two table lookups check the range before they index. The path, score and star functions
 * take their numbers as given, without a range check.
 */
#include "state/level_tables.h"

#include <vector>

#include "state/game_constants.h"

namespace qb {

std::optional<LevelSetting> levelSetting(int mode, int level) {
    // This test also guards the mode 1 array below, where level 0 would read index -1. The mode is
    // judged later, by the switch.
    if (level < 1 || level > kLevelsPerMode) return std::nullopt;
    // Mode 1 lists every level; modes 2 and 3 list the levels that differ from their fallback row.
    static constexpr LevelSetting kMode1[kLevelsPerMode] = {
        {100, 40}, {150, 60},  {200, 65},  {250, 65},  {300, 60},  {350, 60},
        {400, 75}, {450, 75},  {500, 145}, {550, 95},  {600, 75},  {650, 85},
        {700, 85}, {750, 115}, {800, 175}, {850, 135}, {900, 165}, {950, 215}};
    struct Row {
        int level;
        LevelSetting setting;
    };
    // Rows are matched by their level number, not by position, so a level listed twice would use
    // its first row.
    static const std::vector<Row> kMode2 = {{2, {1000, 90}},  {8, {1100, 120}},  {9, {1200, 90}},
                                            {10, {1450, 90}}, {11, {1500, 100}}, {12, {1550, 90}},
                                            {13, {1600, 90}}, {14, {1750, 90}},  {15, {1750, 70}},
                                            {16, {1750, 90}}, {17, {1800, 120}}, {18, {1900, 120}}};
    static const std::vector<Row> kMode3 = {
        {2, {2000, 50}},   {3, {2000, 50}},   {4, {2000, 70}},   {5, {2100, 60}},
        {6, {2100, 60}},   {8, {2250, 70}},   {9, {2250, 70}},   {10, {2250, 120}},
        {11, {2250, 150}}, {12, {2400, 120}}, {13, {2400, 100}}, {14, {2400, 120}},
        {15, {2500, 120}}, {16, {2500, 120}}, {17, {2750, 150}}, {18, {3000, 150}}};
    // Gives the level's own row, else the mode's fallback: in mode 2, level 8 has a row and gives
    // 1100 and 120 seconds, while level 3 has none and gives 1000 and 70.
    auto lookup = [level](const std::vector<Row>& rows, LevelSetting fallback) {
        for (const Row& r : rows)
            if (r.level == level) return r.setting;
        return fallback;
    };
    switch (mode) {
        case 1:
            return kMode1[level - 1];
        case 2:
            return lookup(kMode2, {1000, 70});
        case 3:
            return lookup(kMode3, {1900, 60});
        default:
            return std::nullopt;
    }
}

std::string_view levelTitle(int mode, int level) {
    // One line per level; docs/levels.md tells each idea at length.
    static constexpr std::string_view kTitles[kModeCount][kLevelsPerMode] = {
        {"First heist", "The vault door", "The revolving gate", "The sweeping camera",
         "The guard's beat", "Flashing door lasers", "Sliding and turning beams", "The bank",
         "Office and showroom", "Hack the computer", "Two computers, one laser",
         "Three lasers, one computer", "The press in the doorway", "Widening noise rings",
         "The turret's line of fire", "The lab", "Around the vault", "The strongroom"},
        {"The lobby guard", "The camera gallery", "The double-hack vault", "The hall of six lasers",
         "The laser warehouse", "The rotunda", "The hotel corridors", "The house at night",
         "The teller room", "The data centre", "The museum", "The jeweller's arcade",
         "The three-computer bank", "The mint's stamping line", "The listening reading room",
         "The armoury store", "The depot yard", "The ring of six rooms"},
        {"The jewellery counter", "The pedestal gallery", "The laboratory", "The vault passage",
         "The hotel lobby", "The library", "The office row", "The office corridor",
         "The laser showroom", "The bank vault", "The sculpture court", "The server hall",
         "The warehouse", "The hotel ring", "The laser vault", "The casino", "The museum wing",
         "The headquarters"}};
    // The views point into string literals, so a caller may keep one.
    if (mode < 1 || mode > kModeCount || level < 1 || level > kLevelsPerMode) return {};
    return kTitles[mode - 1][level - 1];
}

// Seconds below ten get a leading zero: 65 gives "1:05". Minutes are not split into hours, so 3600
// gives "60:00".
std::string minutesSeconds(int seconds) {
    const int s = seconds % 60;
    return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

std::string levelResourcePath(int mode, int level) {
    const std::string m = std::to_string(mode);
    return "Mode" + m + "/mode" + m + "_lvl" + std::to_string(level);
}

// Level 3 with 10 seconds left, 250 money and one extra-time use scores 60 + 40 + 250 - 2 = 348.
int levelScore(int level, int secondsLeft, int money, int extraTimeUses) {
    return 20 * level + 4 * secondsLeft + money - 2 * extraTimeUses;
}

// With a target of 250, both 200 and 300 give 2 stars. Equality is tested first, so no money
// against a target of 0 would give 3.
int levelStars(int money, int target) {
    if (money == target) return 3;
    return money != 0 ? 2 : 1;
}

}  // namespace qb
