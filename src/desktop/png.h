#pragma once
// Writes PNG files (8-bit RGBA, no interlace) with zlib: the only picture format the game writes,
// for screenshots.
#include <cstdint>
#include <string>
#include <vector>

namespace qb {

// `rgba` holds width * height pixels, top row first. Returns false (with *error) when the file
// cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error);

}  // namespace qb
