#pragma once
// The look of a level: which pictures its walls and floors are drawn with, in what colour, and
// the furniture set in its room corners. The looks and which level gets which are the table
// assets/looks.toml (docs/art.md, "Looks"); a level without an entry of its own gets its mode's
// look. A look only draws: nothing it changes or adds collides, moves or is looked up by play.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace qb {
class GameObject;
}

namespace qb::art {

// A picture the level's builders lay, drawn instead with `picture`, tinted by `colour`.
struct Restyle {
    std::string picture;
    Color colour;
};

struct Look {
    std::string name;
    std::map<std::string, Restyle> pictures;  // by the picture the builders lay ("wall", "floor")
    std::vector<std::string> props;           // furniture pictures, in the order given
};

struct LookTable {
    std::map<std::string, Look> looks;
    std::map<int, std::string> modeLooks;                   // by mode
    std::map<std::pair<int, int>, std::string> levelLooks;  // by mode and level

    // The level's own look, else its mode's; nullptr when the table gives it neither.
    const Look* lookOf(int mode, int level) const;
};

// Reads a table from its TOML text. On a fault: nullopt, and *error is one line naming the file,
// the entry and the problem.
std::optional<LookTable> readLookTable(const std::string& text, const std::string& file,
                                       std::string* error);

// The shipped table, assets/looks.toml, read once. A table that cannot be read or is broken logs
// its line once and gives no looks, so every level is drawn with the plain pictures.
const LookTable& lookTable();

// Dresses a loaded level: its walls and floors get the look's pictures and colours and, with
// `furnish`, the look's furniture is laid flat in room corners, clear of everything else the
// level holds and of `way`, the line the level is walked along (world x and z, from the
// burglar's start), so he never passes over it. The same level, look and way always give the
// same furniture in the same places.
void dressLevel(GameObject& level, const Look& look, bool furnish,
                const std::vector<Vec2>& way = {});

// Whether the levels of this run are furnished. Furniture is only ever seen, so only a world that
// is drawn lays it (the desktop front end switches it on); a headless run holds the objects of
// play alone, and its reports stay those of the level as built. Off in a fresh run.
void setFurnishing(bool on);
bool furnishing();

// The furniture dressLevel lays under a level, for the tests and the checks.
std::vector<const GameObject*> levelProps(const GameObject& level);

}  // namespace qb::art
