#pragma once
// The GL textures of the named pictures, made on first use.
#include <map>
#include <set>
#include <string>

#include "platform/desktop/art.h"
#include "platform/desktop/gl.h"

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
    Textures() = default;
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;
    ~Textures();

    // The texture of a picture name. An empty name is plain white; an unknown one is plain white
    // too, with one log line per name.
    const Texture& get(const std::string& name);

  private:
    Texture upload(const art::Picture& pic);
    std::map<std::string, Texture> byName_;
};

}  // namespace qb
