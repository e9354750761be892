#pragma once
// Everything the programs need to run the game: scenes, prefabs and the level loader, registered on
// an engine. The desktop game, the headless runner and the tests call this and then load a scene.
#include <string>

namespace qb {

class Engine;

void registerGame(Engine& engine);

}  // namespace qb
