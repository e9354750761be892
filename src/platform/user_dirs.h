#pragma once
#include <string>

namespace qb {

// A file of the game's own in one of the user's folders: $<xdgVar>/quobblet/<file>, else
// $HOME/<homeSubdir>/quobblet/<file>. Relative paths in either variable are invalid and ignored;
// empty when neither gives an absolute folder.
std::string userFilePath(const char* xdgVar, const char* homeSubdir, const std::string& file);

}  // namespace qb
