#pragma once
// The headless runner's game options: `--mode M --level L [--max-seconds S] [--after-end S]`
// enters a level as the level page does and follows it, through the end panel's buttons, into
// the levels after it; `--pref KEY=VALUE` writes a saved value before the run. Reports and dumps
// carry the game's state: the level's outcome, stars, score, money and timer text, the world
// freeze, the panels shown, the power flags, the hazards and every saved key.
#include "platform/sim.h"

namespace qb {

// A fresh extension with its own run state (one per run).
SimExtension levelSimExtension();
void registerLevelSimExtension();

}  // namespace qb
