#pragma once
// Steps the level object types' builders share: placing an object of the map under the level root,
// its footprint, and its look.
#include <string>

#include "levelfile/level_format.h"
#include "platform/components.h"

namespace qb {

// A new child of the level root at the object's place on the floor, raised to `y` for drawing.
GameObject* placeLevelObject(LevelBuild& b, const LevelObject& o, const std::string& fallbackName,
                             float y);
// The floor size of a rectangle; `def` for a point (or a rectangle drawn without a size).
Vec2 levelFootprint(const LevelObject& o, Vec2 def);
// The size of a rectangle; anything else is refused.
Vec2 requireRectangle(const LevelObject& o);
MeshRenderer* addRenderer(GameObject* g, Mesh mesh, const std::string& texture);

}  // namespace qb
