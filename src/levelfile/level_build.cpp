/*
 * Creates and sizes scene objects for the level builders; an unusable footprint either falls back
 * to a default or throws LevelError.
 */
#include "levelfile/level_build.h"

#include "platform/engine.h"

namespace qb {

GameObject* placeLevelObject(LevelBuild& b, const LevelObject& o, const std::string& fallbackName,
                             float y) {
    GameObject* g = b.engine().createObject(o.name.empty() ? fallbackName : o.name, b.root());
    // The object's own height is ignored; `y` sets it.
    g->transform().setLocalPosition(Vec3(o.position.x, y, o.position.z));
    g->transform().setLocalEulerAngles(Vec3(0.f, o.yaw, 0.f));
    return g;
}

Vec2 levelFootprint(const LevelObject& o, Vec2 def) {
    return (o.isPoint || o.size.x <= 0.f || o.size.y <= 0.f) ? def : o.size;
}

Vec2 requireRectangle(const LevelObject& o) {
    // A polygon or polyline carries the size of its bounds, so the size test alone would let it
    // through.
    if (o.isPoint || !o.polyline.empty() || o.size.x <= 0.f || o.size.y <= 0.f)
        throw LevelError("needs a rectangle with a width and a height");
    return o.size;
}

MeshRenderer* addRenderer(GameObject* g, Mesh mesh, const std::string& texture) {
    auto* r = g->addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material.texture = texture;
    return r;
}

}  // namespace qb
