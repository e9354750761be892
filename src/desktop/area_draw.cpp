// Flat patches of light on the floor (AreaRenderer): each a fan of triangles added as light, with
// the glow shader's beam mode across its middle, so a patch is as bright everywhere as its colour.
#include <glm/gtc/type_ptr.hpp>

#include "desktop/world_draw.h"
#include "platform/components.h"
#include "platform/engine.h"

namespace qb {

void WorldDraw::drawAreas(Engine& engine, const glm::mat4& viewProj) {
    std::vector<float> tris;
    engine.forEachActive([&](GameObject& o) {
        for (const AreaRenderer* area : o.getComponents<AreaRenderer>()) {
            if (!area->enabled() || area->positions.size() < 3 || area->color.a <= 0.f) continue;
            const Color& c = area->color;
            const Vec3& centre = area->positions[0];
            for (std::size_t i = 2; i < area->positions.size(); ++i)
                for (const Vec3* p : {&centre, &area->positions[i - 1], &area->positions[i]})
                    tris.insert(tris.end(), {p->x, p->y, p->z, c.r, c.g, c.b, c.a, 0.f, 0.f});
        }
    });
    if (tris.empty()) return;
    glUseProgram(glowProgram_);
    glUniformMatrix4fv(glGetUniformLocation(glowProgram_, "u_viewProj"), 1, GL_FALSE,
                       glm::value_ptr(viewProj));
    glUniform1i(glGetUniformLocation(glowProgram_, "u_mode"), 0);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);  // light adds up
    glowBuffer_.setVertices(tris);
    glowBuffer_.draw(static_cast<GLsizei>(tris.size() / 9));
}

}  // namespace qb
