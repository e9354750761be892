#pragma once
// Everything the programs need to run the game: scenes, prefabs, level object types and the level
// loader, registered on an engine. The desktop game, the headless runner and the tests call this
// and then load a scene.
#include <string>

#include "menus/load_levels.h"  // chooseLevel
#include "state/game_constants.h"

namespace qb {

class Engine;

void registerGame(Engine& engine);

}  // namespace qb
