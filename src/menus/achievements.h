#pragma once
// The home menu's game-services buttons: the leaderboard (`score_btn`) and the achievements
// (`achievement_btn`). A signed-in player sees the client's screen; a signed-out one only starts
// a sign-in and taps again once it is through. The check that reports achievements is
// load_levels::chk_achievements().
#include <string>
#include <vector>

namespace qb {

void score_btn();
void achievement_btn();

// The names of the achievements whose condition holds now, in the order they are checked.
std::vector<std::string> achievementsDue();

}  // namespace qb
