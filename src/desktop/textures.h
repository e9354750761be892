#pragma once
// The GL textures of the named pictures, made on first use: taken from the picture cache when it
// holds them, painted (and stored there) otherwise.
#include <map>
#include <string>

#include "desktop/gl.h"
#include "desktop/picture_cache.h"
#include "desktop/pictures.h"

namespace qb {

struct Texture {
    GLuint id = 0;
    int width = 0, height = 0;
    float worldTile = 0.f;
    float sliceBorder = 0.f, sliceVirtual = 0.f;
    bool uiShadow = false;
};

class Textures {
  public:
    // Without a cache every picture is painted.
    explicit Textures(const Pictures& pictures, const PictureCache* cache = nullptr)
        : pictures_(pictures), cache_(cache) {}
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;
    ~Textures();

    // The texture of a picture name. An empty name is plain white; an unknown one is plain white
    // too, with one log line per name.
    const Texture& get(const std::string& name);

  private:
    // With `mips` null the driver makes the smaller levels.
    Texture upload(const art::Picture& pic, const std::vector<PictureLevels::Level>* mips);
    const Pictures& pictures_;
    const PictureCache* cache_;
    unsigned context_ = gl::contextSerial();
    bool storeFailed_ = false;  // logged once
    std::map<std::string, Texture> byName_;
};

}  // namespace qb
