#pragma once
// Wires level files into the engine's resources: instantiating "Mode1/mode1_lvl3" loads
// <levels folder>/Mode1/mode1_lvl3.tmj. The levels folder is the setting assets.levels, or the
// repository's assets/levels when that is empty.
#include <string>

namespace qb {

class Engine;

// Sets the engine's resource loader to load level resources ("Mode<m>/<name>") from map files, as
// levels to play: a map without the burglar, a key or the exit is refused like a broken one. A map
// that fails to load logs its one-line error and gives no resource.
void registerLevelLoader(Engine& engine);
// The folder the level maps are read from.
std::string levelsDir();
// Whether a resource path names a level: "Mode" and digits, a slash, then letters, digits and
// underscores. Nothing else is read from disk, so a path cannot leave the levels folder.
bool isLevelResource(const std::string& path);
// Whether the level's map file is shipped (exists as a file in the levels folder); the level page
// offers only these.
bool levelShipped(const std::string& resourcePath);

}  // namespace qb
