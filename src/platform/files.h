#pragma once
// Reading the files a player or designer names (level maps, input scripts) whole, with a reason
// a person can act on when that fails.
#include <optional>
#include <string>

namespace qb {

// The bytes of the file at path. A folder, a missing file or one that cannot be read gives
// nullopt and sets *problem to "is a folder, not a file" or "cannot be read".
std::optional<std::string> readWholeFile(const std::string& path, std::string* problem);

}  // namespace qb
