/*
 * Renders the scene from unit-sized meshes in a fixed order of passes. collect flattens the active
 * object tree into items_, with world matrices, sizes and fades, and draw sorts pointers to those
 * items into floor and raised, opaque and see-through groups. The floor comes first, then the
 * shadows flattened onto it, then the raised objects that cover them, and the glowing lines and
 * particles last. Each pass relies on the blend and depth state set just before it, so passes
 * cannot be reordered alone. init must have built the programs and meshes first.
 */
#include "desktop/world_draw.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/components.h"
#include "platform/engine.h"

namespace qb {

namespace {

// Light comes from the top left of the screen (world -x, +z) and high above, so drop shadows fall
// to the bottom right.
const Vec3 kLightTravel = glm::normalize(Vec3(0.35f, -1.f, -0.45f));
// The brightness of a lit surface that faces away from the light; one facing straight up gets 1.
constexpr float kAmbient = 0.5f;
// Objects whose top stays this low lie on the floor: they take shadows and cast none.
constexpr float kGroundTop = 0.12f;
// The height onto which shadows are flattened, just above a floor at 0.
constexpr float kShadowPlane = 0.004f;
// The shadow is drawn as a dark core with three fading rings around it: each pixel takes the
// first layer that covers it (stencil), so overlapping shadows never darken twice.
constexpr float kShadowGrow[4] = {0.f, 0.035f, 0.07f, 0.11f};
// Matched to kShadowGrow by index: the ring grown by 0.07 has alpha 0.12.
constexpr float kShadowAlpha[4] = {0.34f, 0.22f, 0.12f, 0.05f};

// With a world tile the texture coordinates come from the world position, seen along the axis the
// normal faces most, so neighbouring pieces continue one pattern at any scale: with a tile of 2, x
// = 3 on a floor gives u = 1.5. The untransformed position and normal are passed on for the edge
// shading.
const char* kMeshVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMat;
uniform vec4 u_uv;  // scale xy, offset zw
uniform float u_worldTile;
out vec3 v_normal;
out vec3 v_localNormal;
out vec3 v_local;
out vec2 v_uv;
void main() {
    vec4 w = u_model * vec4(a_pos, 1.0);
    v_normal = normalize(u_normalMat * a_normal);
    v_localNormal = a_normal;
    v_local = a_pos;
    vec2 uv = a_uv;
    if (u_worldTile > 0.0) {
        vec3 n = abs(v_normal);
        vec2 plane = n.y >= max(n.x, n.z) ? w.xz : (n.x > n.z ? vec2(w.z, w.y) : vec2(w.x, w.y));
        uv = plane / u_worldTile;
    }
    v_uv = uv * u_uv.xy + u_uv.zw;
    gl_Position = u_viewProj * w;
}
)";

// Dividing by the light's height gives a surface facing straight up a diffuse of exactly 1; one
// turned further to the light may reach 1.1. Edge distances are multiplied by u_size, so the dark
// rim is 0.06 world units wide on a small or a large box. The axis along a box face's own normal
// is left out, because its distance is 0 all over the face and would darken it whole.
const char* kMeshFs = R"(
in vec3 v_normal;
in vec3 v_localNormal;
in vec3 v_local;
in vec2 v_uv;
uniform sampler2D u_tex;
uniform vec4 u_color;
uniform int u_unlit;
uniform int u_bevel;   // 1: box edges, 2: a cylinder's top rim
uniform int u_cutout;  // opaque pass: drop see-through texels
uniform vec3 u_size;
uniform vec3 u_toLight;
uniform float u_ambient;
layout(location = 0) out vec4 o_color;
void main() {
    vec4 t = texture(u_tex, v_uv);
    vec4 c = vec4(t.rgb * u_color.rgb, t.a) * u_color.a;
    if (u_cutout == 1 && t.a < 0.5) discard;
    if (c.a < 0.002) discard;
    if (u_unlit == 0) {
        vec3 n = normalize(v_normal);
        float top = max(u_toLight.y, 0.01);
        float diffuse = clamp(max(dot(n, u_toLight), 0.0) / top, 0.0, 1.1);
        float light = mix(u_ambient, 1.0, diffuse);
        if (u_bevel == 1) {
            vec3 e = (0.5 - abs(v_local)) * u_size;
            vec3 ln = abs(v_localNormal);
            float d = 1e6;
            if (ln.x < 0.5) d = min(d, e.x);
            if (ln.y < 0.5) d = min(d, e.y);
            if (ln.z < 0.5) d = min(d, e.z);
            light *= mix(0.62, 1.0, smoothstep(0.0, 0.06, d));
            light *= 1.0 + 0.06 * (1.0 - smoothstep(0.06, 0.1, d)) * step(0.06, d);
        } else if (u_bevel == 2 && v_localNormal.y > 0.5) {
            float d = (0.5 - length(v_local.xz)) * min(u_size.x, u_size.z);
            light *= mix(0.7, 1.0, smoothstep(0.0, 0.05, d));
        }
        c.rgb *= light;
    }
    o_color = c;
}
)";

// Slides each vertex along the light until it meets the plane. The time is the height over the
// light's downward speed: a point 1 above the plane moves 0.35 in x and -0.45 in z. Points at or
// below the plane stay put. Growth is applied in the mesh's own space, before the model matrix
// turns and scales it.
const char* kShadowVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform vec3 u_grow;
uniform vec4 u_uv;
uniform vec3 u_lightTravel;
uniform float u_plane;
out vec2 v_uv;
void main() {
    vec4 w = u_model * vec4(a_pos * u_grow, 1.0);
    float t = max(w.y - u_plane, 0.0) / -u_lightTravel.y;
    w.xyz += u_lightTravel * t;
    v_uv = a_uv * u_uv.xy + u_uv.zw;
    gl_Position = u_viewProj * w;
}
)";

// A discarded pixel does not touch the stencil either, so another caster or a later ring can still
// darken it. The colour is black, so it is premultiplied at any alpha.
const char* kShadowFs = R"(
in vec2 v_uv;
uniform sampler2D u_tex;
uniform int u_alphaTest;
uniform float u_alpha;
layout(location = 0) out vec4 o_color;
void main() {
    if (u_alphaTest == 1 && texture(u_tex, v_uv).a < 0.4) discard;
    o_color = vec4(0.0, 0.0, 0.0, u_alpha);
}
)";

// There is no model matrix: drawGlow hands over positions already in world space.
const char* kGlowVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_viewProj;
out vec4 v_color;
out vec2 v_uv;
void main() {
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = u_viewProj * vec4(a_pos, 1.0);
}
)";

// Across a beam v runs from -1 to 1 and the strength is (1 - v * v) squared, so half way out
// 0.5625 is left. A particle is solid up to 0.35 of its radius and gone at 1, which hides the
// corners of its square. Beams write alpha 0, as they only add light.
const char* kGlowFs = R"(
in vec4 v_color;
in vec2 v_uv;
uniform int u_mode;  // 0: a beam across v, 1: a round particle
layout(location = 0) out vec4 o_color;
void main() {
    float k;
    if (u_mode == 0) {
        k = 1.0 - v_uv.y * v_uv.y;
        k = k * k;
    } else {
        k = 1.0 - smoothstep(0.35, 1.0, length(v_uv));
    }
    float a = v_color.a * k;
    o_color = vec4(v_color.rgb * a, u_mode == 0 ? 0.0 : a);
}
)";

// ---- meshes: unit size, centred; quads and discs lie flat on the floor plane facing up

struct MeshBuilder {
    // Eight floats a vertex: position, normal, texture coordinates. init gives the buffers the
    // same layout.
    std::vector<float> v;
    std::vector<std::uint32_t> idx;
    std::uint32_t add(Vec3 p, Vec3 n, Vec2 uv) {
        v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        // The index of the vertex just added: with 16 floats stored it is 1.
        return static_cast<std::uint32_t>(v.size() / 8 - 1);
    }
    Vec3 pos(std::uint32_t i) const { return {v[i * 8], v[i * 8 + 1], v[i * 8 + 2]}; }
    Vec3 normal(std::uint32_t i) const { return {v[i * 8 + 3], v[i * 8 + 4], v[i * 8 + 5]}; }
    // Counter-clockwise seen from the side the vertex normals face.
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // The cross product tells which way a, b, c faces; when it points against the normals, two
        // corners swap. The mesh functions can therefore pass corners in either order, but must
        // add vertices with the right normals first.
        const Vec3 g = glm::cross(pos(b) - pos(a), pos(c) - pos(a));
        if (glm::dot(g, normal(a) + normal(b) + normal(c)) < 0.f) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
};

Vec2 topUv(Vec3 p) {
    // Seen from above, x and z from -0.5 to 0.5 become 0 to 1.
    return {p.x + 0.5f, p.z + 0.5f};
}

MeshBuilder boxMesh() {
    MeshBuilder m;
    const Vec3 axes[3] = {kRight, kUp, kForward};
    for (int a = 0; a < 3; ++a)
        for (int sign = -1; sign <= 1; sign += 2) {
            // Every face gets four vertices of its own, 24 in all: shared corners could hold only
            // one normal, and the edges would look rounded.
            const Vec3 n = axes[a] * static_cast<float>(sign);
            const Vec3 u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
            std::uint32_t q[4];
            const float su[4] = {-1, 1, 1, -1}, sw[4] = {-1, -1, 1, 1};
            for (int i = 0; i < 4; ++i) {
                const Vec3 p = n * 0.5f + u * (0.5f * su[i]) + w * (0.5f * sw[i]);
                // Top and bottom take the view from above; on the sides v follows the height, so
                // pictures stand upright.
                Vec2 uv = a == 1   ? topUv(p)
                          : a == 0 ? Vec2(p.z + 0.5f, p.y + 0.5f)
                                   : Vec2(p.x + 0.5f, p.y + 0.5f);
                q[i] = m.add(p, n, uv);
            }
            m.tri(q[0], q[1], q[2]);
            m.tri(q[0], q[2], q[3]);
        }
    return m;
}

MeshBuilder cylinderMesh() {
    MeshBuilder m;
    constexpr int kSeg = 40;
    constexpr float kTau = 6.28318530718f;
    for (int i = 0; i < kSeg; ++i) {
        const float a0 = kTau * i / kSeg, a1 = kTau * (i + 1) / kSeg;
        const Vec3 d0(std::cos(a0), 0.f, std::sin(a0)), d1(std::cos(a1), 0.f, std::sin(a1));
        const float u0 = static_cast<float>(i) / kSeg, u1 = static_cast<float>(i + 1) / kSeg;
        // Side normals point straight out from the axis, so neighbouring segments agree along
        // their shared edge and the wall shades as round. u runs once around, v from bottom to
        // top.
        const auto b0 = m.add(d0 * 0.5f - kUp * 0.5f, d0, {u0, 0.f});
        const auto b1 = m.add(d1 * 0.5f - kUp * 0.5f, d1, {u1, 0.f});
        const auto t1 = m.add(d1 * 0.5f + kUp * 0.5f, d1, {u1, 1.f});
        const auto t0 = m.add(d0 * 0.5f + kUp * 0.5f, d0, {u0, 1.f});
        m.tri(b0, b1, t1);
        m.tri(b0, t1, t0);
    }
    // The caps have their own vertices, since their normals point down or up while the wall's
    // point sideways.
    for (int sign = -1; sign <= 1; sign += 2) {
        const Vec3 n = kUp * static_cast<float>(sign);
        const auto c = m.add(n * 0.5f, n, {0.5f, 0.5f});
        for (int i = 0; i < kSeg; ++i) {
            const float a0 = kTau * i / kSeg, a1 = kTau * (i + 1) / kSeg;
            const Vec3 p0 = Vec3(std::cos(a0), 0.f, std::sin(a0)) * 0.5f + n * 0.5f;
            const Vec3 p1 = Vec3(std::cos(a1), 0.f, std::sin(a1)) * 0.5f + n * 0.5f;
            m.tri(c, m.add(p0, n, topUv(p0)), m.add(p1, n, topUv(p1)));
        }
    }
    return m;
}

// A grid of 17 rings from pole to pole with 33 points each, the last point of a ring lying on the
// first. The radius is 0.5, so an object's scale is its diameter.
MeshBuilder sphereMesh() {
    MeshBuilder m;
    constexpr int kLon = 32, kLat = 16;
    constexpr float kPi = 3.14159265359f;
    std::vector<std::uint32_t> grid;
    for (int j = 0; j <= kLat; ++j)
        for (int i = 0; i <= kLon; ++i) {
            const float th = kPi * j / kLat, ph = 2.f * kPi * i / kLon;
            const Vec3 n(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
            grid.push_back(m.add(n * 0.5f, n, topUv(n * 0.5f)));
        }
    for (int j = 0; j < kLat; ++j)
        for (int i = 0; i < kLon; ++i) {
            const auto a = grid[j * (kLon + 1) + i], b = grid[j * (kLon + 1) + i + 1];
            const auto c = grid[(j + 1) * (kLon + 1) + i + 1], d = grid[(j + 1) * (kLon + 1) + i];
            // At the poles a whole ring falls on one point: in the first row a and b coincide, in
            // the last c and d, so the triangle with no area is left out.
            if (j > 0) m.tri(a, b, c);
            if (j < kLat - 1) m.tri(a, c, d);
        }
    return m;
}

MeshBuilder quadMesh() {
    MeshBuilder m;
    const Vec3 p[4] = {
        {-0.5f, 0.f, -0.5f}, {0.5f, 0.f, -0.5f}, {0.5f, 0.f, 0.5f}, {-0.5f, 0.f, 0.5f}};
    std::uint32_t q[4];
    for (int i = 0; i < 4; ++i) q[i] = m.add(p[i], kUp, topUv(p[i]));
    m.tri(q[0], q[1], q[2]);
    m.tri(q[0], q[2], q[3]);
    return m;
}

MeshBuilder discMesh() {
    MeshBuilder m;
    constexpr int kSeg = 48;
    constexpr float kTau = 6.28318530718f;
    const auto c = m.add(Vec3(0.f), kUp, {0.5f, 0.5f});
    for (int i = 0; i < kSeg; ++i) {
        const float a0 = kTau * i / kSeg, a1 = kTau * (i + 1) / kSeg;
        const Vec3 p0 = Vec3(std::cos(a0), 0.f, std::sin(a0)) * 0.5f;
        const Vec3 p1 = Vec3(std::cos(a1), 0.f, std::sin(a1)) * 0.5f;
        // The rim takes the same view from above as a quad, so a disc shows the round middle of
        // its picture.
        m.tri(c, m.add(p0, kUp, topUv(p0)), m.add(p1, kUp, topUv(p1)));
    }
    return m;
}

bool isFlat(Mesh m) {
    // These have no thickness: collect takes their centre as their top, and drawItems shows both
    // of their sides.
    return m == Mesh::Quad || m == Mesh::Disc;
}

bool isSeeThrough(const MeshRenderer& r, float alpha) {
    // The inherited fade counts too, so an opaque object moves to the blended pass for as long as
    // an animator fades it.
    return r.material.transparent || r.material.color.a * alpha < 0.999f;
}

GLint loc(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

}  // namespace

glm::mat4 cameraViewProjection(const Camera& camera, float w, float h) {
    const Transform& t = camera.transform();
    const Quat r = t.rotation();
    const Vec3 right = r * kRight, up = r * kUp, fwd = r * kForward;
    const Vec3 eye = t.position();
    // View space: x along the camera's right, y along its up, -z along its view.
    glm::mat4 view(1.f);
    // The rows are right, up and minus forward, the inverse of the camera's rotation; glm fills
    // columns, so each line takes one component of all three.
    view[0] = Vec4(right.x, up.x, -fwd.x, 0.f);
    view[1] = Vec4(right.y, up.y, -fwd.y, 0.f);
    view[2] = Vec4(right.z, up.z, -fwd.z, 0.f);
    // Moves the eye to the origin. The forward term is positive because its row is negated.
    view[3] = Vec4(-glm::dot(right, eye), -glm::dot(up, eye), glm::dot(fwd, eye), 1.f);
    // The view's centre and height map to the camera's view rectangle; the rest of the screen
    // shows the world around it.
    const Rect frame = camera.viewRect();
    // orthographicSize is half the height seen: 5 in a frame 500 pixels high gives 0.02 units per
    // pixel.
    const float unitsPerPixel = 2.f * camera.orthographicSize / frame.h;
    const Vec2 c = frame.centre();
    // Bounds are measured from the frame's centre, which need not be the screen's: on a screen 800
    // wide with the centre at 300 and 0.02 units per pixel, x runs from -6 to 10. The negative
    // near plane keeps objects up to 200 units behind the camera visible.
    return glm::ortho(-c.x * unitsPerPixel, (w - c.x) * unitsPerPixel, -c.y * unitsPerPixel,
                      (h - c.y) * unitsPerPixel, -200.f, 1000.f) *
           view;
}

bool WorldDraw::init() {
    meshProgram_ = gl::makeProgram("mesh", kMeshVs, kMeshFs);
    shadowProgram_ = gl::makeProgram("shadow", kShadowVs, kShadowFs);
    glowProgram_ = gl::makeProgram("glow", kGlowVs, kGlowFs);
    if (!meshProgram_ || !shadowProgram_ || !glowProgram_) return false;
    // The order must match the values of Mesh, because drawing picks from meshes_ with the enum
    // cast to an int.
    const MeshBuilder built[5] = {boxMesh(), cylinderMesh(), sphereMesh(), quadMesh(), discMesh()};
    for (int i = 0; i < 5; ++i) {
        meshes_[i].create({{3, 3, 2}}, false);
        meshes_[i].setVertices(built[i].v);
        meshes_[i].setIndices(built[i].idx);
    }
    // Position 3, colour 4 and texture coordinates 2: the nine floats per vertex that drawGlow
    // writes and divides by.
    glowBuffer_.create({{3, 4, 2}}, true);
    return true;
}

void WorldDraw::collect(Engine& engine, const Vec3& viewDir) {
    // The items point to renderers in the scene, so the list is rebuilt for each frame.
    items_.clear();
    Camera* cam = Camera::main(engine);
    const Vec3 eye = cam ? cam->transform().position() : Vec3(0.f);
    // A lambda cannot name itself, so it receives itself as self for the recursion. Matrix, scale
    // and fade are handed down, each child building on its parent's.
    auto visit = [&](auto& self, GameObject& o, const glm::mat4& parent, Vec3 parentScale,
                     float parentAlpha) -> void {
        // An inactive object hides its whole subtree.
        if (!o.activeSelf()) return;
        const Transform& t = o.transform();
        const Animator* anim = o.getComponent<Animator>();
        const float animScale = anim ? anim->scale() : 1.f;
        const float alpha = parentAlpha * (anim ? anim->alpha() : 1.f);
        Quat rot = t.localRotation();
        if (anim && anim->spinDegrees() != 0.f)
            rot = rot * glm::angleAxis(glm::radians(anim->spinDegrees()), kUp);
        const Vec3 scale = t.localScale() * animScale;
        const glm::mat4 m = parent * glm::translate(glm::mat4(1.f), t.localPosition()) *
                            glm::mat4_cast(rot) * glm::scale(glm::mat4(1.f), scale);
        // The full extent along the mesh's own axes, with rotations left out; abs keeps it
        // positive for mirrored objects. Bevels and shadow growth measure with it.
        const Vec3 size = glm::abs(parentScale * scale);
        for (const MeshRenderer* r : o.getComponents<MeshRenderer>()) {
            if (!r->enabled()) continue;
            const Vec3 centre(m[3]);
            // Meshes are centred, so the top lies half the height above the centre, taken as if
            // the object stood upright. A box 0.1 high centred at 0.05 tops out at 0.1 and counts
            // as floor.
            const float top = isFlat(r->mesh) ? centre.y : centre.y + 0.5f * size.y;
            // Depth is measured along the view direction, not as the distance to the eye, which
            // suits a parallel projection.
            items_.push_back(
                {r, m, size, alpha, glm::dot(centre - eye, viewDir), top <= kGroundTop});
        }
        for (int i = 0; i < t.childCount(); ++i)
            self(self, t.child(i)->gameObject(), m, parentScale * scale, alpha);
    };
    for (GameObject* root : engine.roots()) visit(visit, *root, glm::mat4(1.f), Vec3(1.f), 1.f);
}

// Draws the items in the order given. Blending and depth writes are the caller's choice; culling
// is set here for each item and left off at the end.
void WorldDraw::drawItems(const std::vector<const Item*>& items, const glm::mat4& viewProj) {
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(loc(meshProgram_, "u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    const Vec3 toLight = -kLightTravel;
    glUniform3fv(loc(meshProgram_, "u_toLight"), 1, glm::value_ptr(toLight));
    glUniform1f(loc(meshProgram_, "u_ambient"), kAmbient);
    glUniform1i(loc(meshProgram_, "u_tex"), 0);
    glActiveTexture(GL_TEXTURE0);
    for (const Item* it : items) {
        const MeshRenderer& r = *it->renderer;
        const Material& mat = r.material;
        const Texture& tex = textures_.get(mat.texture);
        const bool seeThrough = isSeeThrough(r, it->alpha);
        glBindTexture(GL_TEXTURE_2D, tex.id);
        glUniformMatrix4fv(loc(meshProgram_, "u_model"), 1, GL_FALSE, glm::value_ptr(it->model));
        // The inverse transpose keeps normals at right angles to their surface when an object is
        // scaled unevenly.
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(it->model)));
        glUniformMatrix3fv(loc(meshProgram_, "u_normalMat"), 1, GL_FALSE,
                           glm::value_ptr(normalMat));
        glUniform4f(loc(meshProgram_, "u_color"), mat.color.r, mat.color.g, mat.color.b,
                    mat.color.a * it->alpha);
        glUniform4f(loc(meshProgram_, "u_uv"), mat.textureScale.x, mat.textureScale.y,
                    mat.textureOffset.x, mat.textureOffset.y);
        glUniform1f(loc(meshProgram_, "u_worldTile"), tex.worldTile);
        glUniform1i(loc(meshProgram_, "u_unlit"), mat.unlit ? 1 : 0);
        // Opaque items drop texels with alpha below one half, so the holes write no depth and do
        // not hide what lies behind them.
        glUniform1i(loc(meshProgram_, "u_cutout"), seeThrough ? 0 : 1);
        glUniform1i(loc(meshProgram_, "u_bevel"), r.mesh == Mesh::Box        ? 1
                                                  : r.mesh == Mesh::Cylinder ? 2
                                                                             : 0);
        glUniform3fv(loc(meshProgram_, "u_size"), 1, glm::value_ptr(it->size));
        // Flat meshes have no back that another face covers, so they must show from both sides.
        if (isFlat(r.mesh))
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        meshes_[static_cast<int>(r.mesh)].draw();
    }
    glDisable(GL_CULL_FACE);
}

// Runs between the floor and the raised objects. With the depth test off, shadows darken whatever
// is already on the screen, and raised objects later paint over them.
void WorldDraw::drawShadows(const std::vector<const Item*>& casters, const glm::mat4& viewProj) {
    if (casters.empty()) return;
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(loc(shadowProgram_, "u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(loc(shadowProgram_, "u_lightTravel"), 1, glm::value_ptr(kLightTravel));
    glUniform1f(loc(shadowProgram_, "u_plane"), kShadowPlane);
    glUniform1i(loc(shadowProgram_, "u_tex"), 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    // A pixel passes only while its stencil is 0 and is raised to 1 when drawn, so it is darkened
    // once, even where both sides of a flattened mesh or several casters meet. This needs the
    // stencil cleared at the start of the frame.
    glStencilFunc(GL_EQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Layers form the outer loop, so the dark cores of all casters claim their pixels before any
    // fading ring; the other way round, one object's ring would cut into its neighbour's core.
    for (int layer = 0; layer < 4; ++layer) {
        glUniform1f(loc(shadowProgram_, "u_alpha"), kShadowAlpha[layer]);
        for (const Item* it : casters) {
            const MeshRenderer& r = *it->renderer;
            const Material& mat = r.material;
            // A floor under the size keeps the growth factors below from dividing by zero.
            const Vec3 s = glm::max(it->size, Vec3(1e-3f));
            const float g = kShadowGrow[layer];
            // Turns a margin in world units into a scale of the mesh: an object 1 wide with a ring
            // of 0.07 is scaled by 1.14, which is 0.07 more on each side. Its height stays.
            glUniform3f(loc(shadowProgram_, "u_grow"), (s.x + 2.f * g) / s.x, 1.f,
                        (s.z + 2.f * g) / s.z);
            glUniformMatrix4fv(loc(shadowProgram_, "u_model"), 1, GL_FALSE,
                               glm::value_ptr(it->model));
            glUniform4f(loc(shadowProgram_, "u_uv"), mat.textureScale.x, mat.textureScale.y,
                        mat.textureOffset.x, mat.textureOffset.y);
            // Only see-through objects with a picture cast the picture's outline; others cast the
            // whole mesh and skip the texture test.
            const bool cutout = isSeeThrough(r, it->alpha) && !mat.texture.empty();
            glUniform1i(loc(shadowProgram_, "u_alphaTest"), cutout ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, textures_.get(mat.texture).id);
            meshes_[static_cast<int>(r.mesh)].draw();
        }
    }
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
}

void WorldDraw::drawGlow(Engine& engine, const glm::mat4& viewProj, const Vec3& camRight,
                         const Vec3& camUp, const Vec3& viewDir) {
    std::vector<float> beams, dots;
    auto quad = [](std::vector<float>& out, const Vec3 p[4], const Color c[4], const Vec2 uv[4]) {
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i : order)
            out.insert(out.end(),
                       {p[i].x, p[i].y, p[i].z, c[i].r, c[i].g, c[i].b, c[i].a, uv[i].x, uv[i].y});
    };
    // The same product of fades along the parents that collect makes, worked out again because
    // lines and particles are not in items_.
    auto alphaOf = [](GameObject& o) {
        float a = 1.f;
        for (Transform* t = &o.transform(); t; t = t->parent())
            if (const Animator* an = t->gameObject().getComponent<Animator>()) a *= an->alpha();
        return a;
    };
    engine.forEachActive([&](GameObject& o) {
        for (const LineRenderer* line : o.getComponents<LineRenderer>()) {
            if (!line->enabled() || line->positions.size() < 2) continue;
            const float fade = alphaOf(o);
            std::vector<Vec3> pts;
            for (const Vec3& p : line->positions)
                pts.push_back(line->useWorldSpace ? p : o.transform().transformPoint(p));
            float total = 0.f;
            for (std::size_t i = 1; i < pts.size(); ++i) total += glm::length(pts[i] - pts[i - 1]);
            // All points coincide: nothing to draw, and the fractions below would divide by zero.
            if (total <= 0.f) continue;
            // t is the place along the line from 0 to 1; k is the strength of the current layer.
            auto colourAt = [&](float t, float k) {
                const Color& a = line->startColor;
                const Color& b = line->endColor;
                return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                             (a.a + (b.a - a.a) * t) * k * fade};
            };
            // A wide faint halo, the beam itself, and a narrow bright core along its middle.
            const float widths[3] = {line->width * 4.f, line->width, line->width * 0.4f};
            const float strength[3] = {0.35f, 1.f, 0.7f};
            for (int pass = 0; pass < 3; ++pass) {
                float run = 0.f;
                for (std::size_t i = 1; i < pts.size(); ++i) {
                    const Vec3 d = pts[i] - pts[i - 1];
                    const float len = glm::length(d);
                    if (len <= 1e-6f) continue;
                    // At right angles to both the segment and the view, so the strip faces the
                    // camera. A segment pointing along the view has no such side and is skipped.
                    Vec3 side = glm::cross(d / len, viewDir);
                    if (glm::length(side) < 1e-4f) continue;
                    side = glm::normalize(side) * (widths[pass] * 0.5f);
                    // Fractions of the whole length, so the gradient runs evenly over uneven
                    // segments: after lengths 1 and 3, the second goes from 0.25 to 1.
                    const float t0 = run / total, t1 = (run + len) / total;
                    run += len;
                    const Vec3 p[4] = {pts[i - 1] - side, pts[i - 1] + side, pts[i] + side,
                                       pts[i] - side};
                    const Color c0 = colourAt(t0, strength[pass]),
                                c1 = colourAt(t1, strength[pass]);
                    const Color c[4] = {c0, c0, c1, c1};
                    const Vec2 uv[4] = {{0.f, -1.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, -1.f}};
                    quad(beams, p, c, uv);
                }
            }
        }
        if (const ParticleBurst* burst = o.getComponent<ParticleBurst>();
            burst && burst->isAlive()) {
            for (const ParticleBurst::Particle& pt : burst->particles()) {
                // Fades evenly with age: 0.5 of a lifetime of 2 leaves 0.75. A lifetime of zero
                // gives 0 instead of a division by zero.
                const float life = burst->lifetime > 0.f ? 1.f - pt.age / burst->lifetime : 0.f;
                Color c = burst->color;
                c.a *= life;
                // Squares span the camera's right and up axes, so they face the viewer from any
                // angle.
                const Vec3 r = camRight * (burst->size * 0.5f), u = camUp * (burst->size * 0.5f);
                const Vec3 p[4] = {pt.position - r - u, pt.position + r - u, pt.position + r + u,
                                   pt.position - r + u};
                const Color cs[4] = {c, c, c, c};
                const Vec2 uv[4] = {{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}};
                quad(dots, p, cs, uv);
            }
        }
    });
    if (beams.empty() && dots.empty()) return;
    glUseProgram(glowProgram_);
    glUniformMatrix4fv(loc(glowProgram_, "u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    // Glows are still tested against depth, so solid objects hide them, but they write none and
    // cannot cut each other off.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    if (!beams.empty()) {
        glBlendFunc(GL_ONE, GL_ONE);  // light adds up
        glUniform1i(loc(glowProgram_, "u_mode"), 0);
        glowBuffer_.setVertices(beams);
        glowBuffer_.draw(static_cast<GLsizei>(beams.size() / 9));
    }
    if (!dots.empty()) {
        // Particles cover what is behind them instead of adding to it, so dark ones show as well.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1i(loc(glowProgram_, "u_mode"), 1);
        glowBuffer_.setVertices(dots);
        glowBuffer_.draw(static_cast<GLsizei>(dots.size() / 9));
    }
}

void WorldDraw::draw(Engine& engine, float w, float h) {
    Camera* cam = Camera::main(engine);
    // Without a camera there is no view to draw with; the clear still removes the previous frame.
    if (!cam) {
        glClearColor(0.05f, 0.06f, 0.09f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    }
    const Color& bg = cam->background;
    glClearColor(bg.r, bg.g, bg.b, 1.f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const glm::mat4 viewProj = cameraViewProjection(*cam, w, h);
    const Quat r = cam->transform().rotation();
    const Vec3 viewDir = r * kForward;
    collect(engine, viewDir);

    // These hold pointers into items_, which must not change until the last pass is done.
    std::vector<const Item*> groundOpaque, groundClear, raisedOpaque, raisedClear, casters;
    for (const Item& it : items_) {
        const bool clear = isSeeThrough(*it.renderer, it.alpha);
        (it.ground ? (clear ? groundClear : groundOpaque) : (clear ? raisedClear : raisedOpaque))
            .push_back(&it);
        const Material& mat = it.renderer->material;
        const float top = Vec3(it.model[3]).y;
        // Here top is the height of the centre. Casters are raised, lit, at least half opaque and
        // centred on or above the floor: alpha 0.6 with a fade of 0.8 is 0.48 and casts nothing.
        if (!it.ground && !mat.unlit && mat.color.a * it.alpha >= 0.5f && top >= 0.f)
            casters.push_back(&it);
    }
    auto backToFront = [](std::vector<const Item*>& v) {
        // Blending needs the farthest first. The stable sort keeps equal depths in tree order, so
        // they do not swap between frames. Opaque items need no sorting, as the depth buffer
        // settles them.
        std::stable_sort(v.begin(), v.end(),
                         [](const Item* a, const Item* b) { return a->depth > b->depth; });
    };
    backToFront(groundClear);
    backToFront(raisedClear);

    // The engine's view mirrors OpenGL's (x right, y up, looking along +z), so outward faces
    // come out clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    // At equal depth the later item wins, so a layer lying exactly on another shows in drawing
    // order.
    glDepthFunc(GL_LEQUAL);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawItems(groundOpaque, viewProj);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through items are hidden by nearer solid ones but write no depth, so they do not block
    // what is drawn after them.
    glDepthMask(GL_FALSE);
    drawItems(groundClear, viewProj);
    drawShadows(casters, viewProj);
    // drawShadows leaves blending on and depth writes off; solid objects need the opposite of
    // both.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawItems(raisedOpaque, viewProj);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawItems(raisedClear, viewProj);
    drawAreas(engine, viewProj);
    drawGlow(engine, viewProj, r * kRight, r * kUp, viewDir);
    // glClear obeys the depth mask, so it must be on again before the next frame clears its depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace qb
