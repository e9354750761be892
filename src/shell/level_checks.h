#pragma once
// The level checks: what a level must hold to be played through, checked on the map as the game
// loads it (the same loader, types and prefabs) and on the gameplay scene as the game shows it.
//
//   reach      the burglar can walk to a key with the doors closed, and to every pickup and the
//   exit
//              once a key has opened the doors (a path search on the floor around walls and closed
//              doors; gates, lasers, hazards and officers' routes never block it)
//   money      the money of the level adds up to its target in the level table
//   computers  every static laser that hacked computers shut down has enough computers in the level
//   hud        no key, money or exit lies under a HUD control or a touch zone of the HUD on any of
//              the reference screens
//   time       the shortest walk that takes every key and every pickup and ends at the exit fits in
//              kWalkShareOfTimeLimit of the time limit at the burglar's speed
//   replay     the level's replay exists (CI plays it)
//   load       the map loads as a level to play
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace qb {

// One rule a level breaks, about one object or (object empty) the level as a whole.
struct LevelCheckFinding {
    std::string rule;
    std::string object;  // "object 12 (money 'vault')"
    std::string problem;
};

struct LevelCheckReport {
    int mode = 0, level = 0;
    std::string file;
    std::vector<LevelCheckFinding> findings;
    // What the checks measured.
    int money = 0, target = 0, seconds = 0;
    int computers = 0, lasersNeedingComputers = 0;
    float speed = 0, walkUnits = 0, walkSeconds = 0;  // walk 0 when not measured
    bool walkExact = true;  // false: the walk is the best order a quick search found

    bool passed() const { return findings.empty(); }
    // One line per finding: "<file>: <object>: <rule>: <problem>".
    std::vector<std::string> lines() const;
    // One line of what was measured.
    std::string summary() const;
};

struct ReferenceScreen {
    int width, height;
};
// The screens the HUD check lays the HUD out on: 5:3, 16:9, 4:3, 2:1 and 20:9.
inline constexpr ReferenceScreen kReferenceScreens[] = {
    {800, 480}, {1280, 720}, {1024, 768}, {1440, 720}, {2400, 1080}};
// The share of the time limit a plain walk may take; the rest is for waiting on the hazards.
inline constexpr float kWalkShareOfTimeLimit = 0.6f;

// Checks one level, read from the levels folder (the setting assets.levels). The game's preference
// store must be open: the HUD check enters the level as the level page does. Resets the shared
// state.
LevelCheckReport checkLevel(int mode, int level, const std::string& replaysDir);
// replays/ in the asset root (platform/asset_root.h).
std::string defaultReplaysDir();
// Every Mode<m>/mode<m>_lvl<l>.tmj of the levels folder, as (mode, level) in order.
std::vector<std::pair<int, int>> shippedLevels();
// A whole number from lo to hi that is all of `text`; false (and *out untouched) otherwise.
bool parseWholeNumber(const std::string& text, int lo, int hi, int* out);
// `v` with `decimals` digits after the point ("2.50"), as the checks' lines and tables write
// numbers.
std::string fixedDecimals(double v, int decimals = 1);

// The command line of quobblet-levelcheck (arguments after the program name). Exit code 0 when
// every level checked passes, 1 when one breaks a rule, 2 for bad arguments.
int levelCheckMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qb
