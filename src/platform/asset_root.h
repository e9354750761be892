#pragma once
// Where the programs find their assets (settings.toml, levels/, audio/, replays/): the one place
// that decides it, so every reader of a shipped file starts from the same folder.
#include <string>

namespace qb {

// The first folder holding settings.toml of:
//   <folder of the running program>/assets           a tree unpacked anywhere
//   <folder of the running program>/../share/quobblet  an installed tree (<prefix>/bin/...)
// and otherwise the source tree's assets/ (a developer running the programs from build/). On a
// phone it is empty: the assets are the package's, opened by SDL by their relative paths.
std::string assetRoot();
// assetRoot() + "/" + relative (`relative` itself on a phone).
std::string assetPath(const std::string& relative);
// A path a setting gives (the font): an absolute one as it is, else one in the asset root.
std::string assetOrAbsolutePath(const std::string& path);

}  // namespace qb
