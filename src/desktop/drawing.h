#pragma once
// Everything the front end keeps in the GL context: the pictures' textures, the label texts and
// the world and UI drawers with their shaders and buffers. Made once the context is current, and
// made again whole when the context is lost and replaced (a phone's surface coming back).
#include <string>

#include "desktop/picture_cache.h"
#include "desktop/text.h"
#include "desktop/textures.h"
#include "desktop/ui_draw.h"
#include "desktop/world_draw.h"

namespace qb {

struct Drawing {
    // `pictures` and `cache` outlive the drawing; `fontPath` is the labels' regular face.
    Drawing(const Pictures& pictures, const PictureCache* cache, const std::string& fontPath);
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    // Builds the shaders; false when one does not (the log says which).
    bool init();
    // Draws a frame of the engine's screen w x h into a framebuffer `scale` times as large: its
    // world (or the world it shows in its place) and its UI.
    void draw(Engine& engine, float w, float h, Vec2 scale);

    Textures textures;
    TextCache text;
    WorldDraw world;
    UiDraw ui;
};

}  // namespace qb
