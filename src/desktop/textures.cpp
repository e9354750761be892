/*
 * Turns picture names into GL textures that live as long as the owning object. get tries its own
 * map, then the picture cache, and paints last; upload does the GL work for both sources. After
 * painting, readMips fetches the smaller levels back from the driver so that the stored copy holds
 * the whole chain and a later hit needs no mipmap generation. A failed read-back or store costs
 * only that saving: the texture is still used.
 */
#include "desktop/textures.h"

#include <algorithm>

#include "platform/log.h"

namespace qb {

namespace {

// The mip levels below level 0 of a texture, as the driver made them. They are read through a
// framebuffer, which ES has as well as desktop GL (ES has no glGetTexImage).
std::vector<PictureLevels::Level> readMips(GLuint texture, int width, int height) {
    // Sizes follow GL's own rule of halving, rounding down and stopping at 1: an 8 x 2 picture
    // gives 4 x 1, 2 x 1 and 1 x 1.
    std::vector<PictureLevels::Level> mips;
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int level = 1; width > 1 || height > 1; ++level) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture,
                               level);
        if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // A partial chain would make an incomplete texture when uploaded later, so one
            // unreadable level drops them all; get takes the empty list as failure.
            mips.clear();
            break;
        }
        PictureLevels::Level& l = mips.emplace_back();
        l.width = width;
        l.height = height;
        l.rgba.resize(static_cast<std::size_t>(width) * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, l.rgba.data());
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return mips;
}

}  // namespace

Textures::~Textures() {
    // Texture names from another context must not be deleted in this one.
    if (context_ != gl::contextSerial()) return;
    for (auto& [name, t] : byName_) glDeleteTextures(1, &t.id);
}

Texture Textures::upload(const art::Picture& pic, const std::vector<PictureLevels::Level>* mips) {
    Texture t;
    t.width = pic.width;
    t.height = pic.height;
    t.worldTile = pic.worldTile;
    t.sliceBorder = pic.sliceBorder;
    t.sliceVirtual = pic.sliceVirtual;
    t.uiShadow = pic.uiShadow;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pic.width, pic.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pic.rgba.data());
    if (mips) {
        // Incremented before each use, so the stored levels start at 1; level 0 went up from the
        // picture itself.
        GLint level = 0;
        for (const PictureLevels::Level& l : *mips)
            glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, l.width, l.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, l.rgba.data());
    } else {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Tiled pictures repeat; the others stop at their edge, so sprite-sheet frames never bleed.
    const GLint wrap = pic.worldTile > 0.f || pic.repeats ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

const Texture& Textures::get(const std::string& name) {
    // The map is keyed by the name asked for, even when white is drawn instead, so an unknown name
    // is looked up and logged once. References stay valid as the map grows.
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    std::string picture = name.empty() ? "white" : name;
    if (!pictures_.has(picture)) {
        logLine("No picture named '" + name + "'; drawn plain white");
        picture = "white";
    }
    // Only names a book paints reach the cache folder: a name from a level file never makes a path.
    PictureLevels cached;
    const CacheLoad found = cache_ ? cache_->load(picture, &cached) : CacheLoad::Missing;
    if (found == CacheLoad::Hit) return byName_[name] = upload(cached.picture, &cached.mips);
    if (found == CacheLoad::Damaged)
        logLine("The cached picture " + cache_->pathOf(picture) + " is damaged; painted again");

    PictureLevels painted;
    painted.picture = *pictures_.paint(picture);
    const Texture& t = byName_[name] = upload(painted.picture, nullptr);
    if (cache_) {
        painted.mips = readMips(t.id, t.width, t.height);
        std::string error;
        // A 1 x 1 picture has no smaller levels, so its empty list is no failure and it is still
        // stored.
        if (painted.mips.empty() && t.width * t.height > 1) {
            if (!storeFailed_)
                logLine("The driver cannot read pictures back; they are painted at each start");
            // This silences both messages from now on; later pictures still try to read back and
            // store.
            storeFailed_ = true;
        } else if (!cache_->store(picture, painted, &error) && !storeFailed_) {
            logLine(error + "; pictures are painted at each start");
            storeFailed_ = true;
        }
    }
    return t;
}

}  // namespace qb
