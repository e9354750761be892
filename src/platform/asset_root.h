#pragma once
// Where the programs find their assets (settings.toml, levels/, audio/, replays/): the one place
// that decides it, so every reader of a shipped file starts from the same folder.
#include <string>

namespace qb {

// The first folder holding settings.toml of:
//   <folder of the running program>/assets           a tree unpacked anywhere
//   <folder of the running program>/../share/quobblet  an installed tree (<prefix>/bin/...)
// and otherwise the source tree's assets/ (a developer running the programs from build/).
std::string assetRoot();
// assetRoot() + "/" + relative.
std::string assetPath(const std::string& relative);

}  // namespace qb
