#pragma once
// Everything the programs need to run the game: scenes, prefabs, level object types and the level
// loader, registered on an engine. The desktop game, the headless runner and the tests call this
// and then load a scene.
#include <string>

#include "state/game_constants.h"

namespace qb {

class Engine;

void registerGame(Engine& engine);

// Chooses a level as a tap on its level button does: the saved unlock and star tables are read
// (defaults written when absent), the mode and level set, and the button's name recorded as the
// last click. Loading "mode1" then starts it. False, changing nothing, for a mode outside 1..3 or a
// level outside 1..18.
bool chooseLevel(int mode, int level);

}  // namespace qb
