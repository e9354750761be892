#pragma once
// Draws the 3D world as the main camera sees it: meshes with their materials, soft drop shadows
// on the floor, patches of light, glowing lines and particles.
#include <array>
#include <vector>

#include "desktop/gl.h"
#include "desktop/textures.h"
#include "platform/math.h"

namespace qb {

class Engine;
class Camera;
class MeshRenderer;

// The orthographic view of a camera on a screen of w x h pixels; it matches
// Camera::worldToScreenPoint exactly (x to the right, y up, pixels from the bottom left).
glm::mat4 cameraViewProjection(const Camera& camera, float w, float h);

class WorldDraw {
  public:
    explicit WorldDraw(Textures& textures) : textures_(textures) {}
    bool init();
    // Draws into the bound framebuffer's viewport. `w`, `h` are the engine's screen size.
    void draw(Engine& engine, float w, float h);

  private:
    struct Item {
        const MeshRenderer* renderer;
        glm::mat4 model;
        Vec3 size;    // world scale, for bevels and shadows
        float alpha;  // animator fades along the parents
        float depth;  // along the camera's view, for sorting see-through items
        bool ground;  // lies on the floor: drawn before the shadows
    };
    void collect(Engine& engine, const Vec3& viewDir);
    void drawItems(const std::vector<const Item*>& items, const glm::mat4& viewProj);
    void drawShadows(const std::vector<const Item*>& casters, const glm::mat4& viewProj);
    void drawGlow(Engine& engine, const glm::mat4& viewProj, const Vec3& camRight,
                  const Vec3& camUp, const Vec3& viewDir);
    // The AreaRenderers' patches of light (area_draw.cpp).
    void drawAreas(Engine& engine, const glm::mat4& viewProj);

    Textures& textures_;
    GLuint meshProgram_ = 0, shadowProgram_ = 0, glowProgram_ = 0;
    std::array<gl::Buffer, 5> meshes_;  // by Mesh
    gl::Buffer glowBuffer_;
    std::vector<Item> items_;
};

}  // namespace qb
