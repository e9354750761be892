/*
 * Makes a GL texture the first time a picture name is asked for and keeps it until the cache is
 * destroyed. Lookups, uploads and the destructor may all call GL, so the context must be current
 * for each, and must outlive this object.
 */
#include "platform/desktop/textures.h"

#include "platform/log.h"

namespace qb {

Textures::~Textures() {
    for (auto& [name, t] : byName_) glDeleteTextures(1, &t.id);
}

Texture Textures::upload(const art::Picture& pic) {
    Texture t;
    t.width = pic.width;
    t.height = pic.height;
    t.worldTile = pic.worldTile;
    t.sliceBorder = pic.sliceBorder;
    t.sliceVirtual = pic.sliceVirtual;
    t.uiShadow = pic.uiShadow;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // The pixel rows are packed with no padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pic.width, pic.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pic.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Tiled pictures repeat; the others stop at their edge, so sprite-sheet frames never bleed.
    const GLint wrap = pic.worldTile > 0.f || pic.repeats ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

const Texture& Textures::get(const std::string& name) {
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    std::optional<art::Picture> pic = art::makePicture(name.empty() ? "white" : name);
    if (!pic) {
        Log("No picture named '" + name + "'; drawn plain white");
        pic = art::makePicture("white");
    }
    // The white fallback is stored under the requested name too, which is why an unknown name logs
    // once. Map entries stay put, so references returned earlier remain valid.
    return byName_[name] = upload(*pic);
}

}  // namespace qb
