#pragma once
// The achievements the game reports and when each is due; load_levels::chk_achievements()
// reports them when the level page starts.
#include <string>
#include <vector>

namespace qb {

// The names of the achievements whose condition holds now, in the order they are checked.
std::vector<std::string> achievementsDue();

}  // namespace qb
