#pragma once
// The game's pictures, painted in code and looked up by name; the game registers them with the
// desktop front end (shell/desktop_levels.cpp). docs/art.md lists them with what each shows.
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace qb::art {

// The name of every picture, in the order of docs/art.md.
const std::vector<std::string>& catalogue();
// The picture of that name; nullopt for a name that is not in the catalogue.
std::optional<Picture> makePicture(const std::string& name);

}  // namespace qb::art
