#pragma once
// Painted pictures kept on disk between runs, with every mip level as the GL driver made it, so a
// start-up uploads them instead of painting them again. Each file carries a stamp of the painter
// and the driver; a file of another stamp, or one that is cut short or damaged, is painted anew.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace qb {

// A picture as the GL holds it: the picture (level 0 in `picture.rgba`) and its smaller levels.
struct PictureLevels {
    art::Picture picture;
    struct Level {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };
    std::vector<Level> mips;  // levels 1, 2, ... down to 1 x 1
};

enum class CacheLoad { Hit, Missing, Stale, Damaged };

class PictureCache {
  public:
    // Files go in `dir` (made when the first is stored). An empty dir keeps nothing.
    PictureCache(std::string dir, std::uint64_t stamp);

    CacheLoad load(const std::string& name, PictureLevels* out) const;
    // Writes the file whole or not at all (a temporary renamed into place). False with *error.
    bool store(const std::string& name, const PictureLevels& levels, std::string* error) const;
    std::string pathOf(const std::string& name) const;

  private:
    std::string dir_;
    std::uint64_t stamp_;
};

// The folder for cached pictures: "pictures" in the app's cache folder (user_dirs.h); empty when
// there is none.
std::string pictureCacheDir();
// The stamp of this build's painter (a hash of the painter's and the art's source), of the
// picture names and of the driver named, whose mip levels are stored.
std::uint64_t pictureStamp(const std::string& driver, const std::vector<std::string>& names);

}  // namespace qb
