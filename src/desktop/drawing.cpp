/*
 * Draws the world first and the UI over it, both from one shared set of textures, then ends the
 * text cache's frame once both are done.
 */
#include "desktop/drawing.h"

#include "platform/engine.h"

namespace qb {

Drawing::Drawing(const Pictures& pictures, const PictureCache* cache, const std::string& fontPath)
    : textures(pictures, cache), world(textures), ui(textures, text) {
    text.init(fontPath);
}

bool Drawing::init() {
    return world.init() && ui.init();
}

void Drawing::draw(Engine& engine, float w, float h, Vec2 scale) {
    world.draw(engine.shownWorld() ? *engine.shownWorld() : engine, w, h);
    ui.draw(engine, w, h, scale);
    text.endFrame();
}

}  // namespace qb
