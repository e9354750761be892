#include "level/basic_types.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hazards/danger_look.h"
#include "level/tutorial_camera.h"
#include "levelfile/level_build.h"
#include "levelfile/level_format.h"
#include "objects/AnimatedAtlas.h"
#include "objects/ClosedDoorChangeToOpen.h"
#include "objects/ComputerScreen.h"
#include "objects/ExitArrowHelper.h"
#include "objects/door_gate.h"
#include "objects/pickup_types.h"
#include "objects/visual_effects.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "player/PlayerManager.h"

namespace qb {

namespace {

constexpr float kWallHeight = 1.2f;
// The exit's hint arrow: its side, and its distance from the exit's face.
constexpr float kExitArrowSide = 1.1f;
constexpr float kExitArrowGap = 0.8f;
constexpr float kExitTile = 0.5f;  // world units per chevron of the exit pad

// The looks a floor can have and their pictures; the first is the default.
struct FloorStyle {
    const char* name;
    const char* picture;
};
constexpr FloorStyle kFloorStyles[] = {{"tiles", "floor"},
                                       {"wood", "floor_wood"},
                                       {"carpet", "floor_carpet"},
                                       {"marble", "floor_marble"},
                                       {"concrete", "floor_concrete"}};

// Each floor lies this much above the floors before it in the map, so a room's floor laid over
// the base floor never fights it for depth. Capped well under the open doors' boards (0.02).
constexpr float kFloorLift = 0.002f;
constexpr int kMaxFloorLifts = 8;

bool isFloor(const GameObject& g) {
    const auto* r = g.getComponent<MeshRenderer>();
    if (!r) return false;
    for (const FloorStyle& s : kFloorStyles)
        if (r->material.texture == s.picture) return true;
    return false;
}

// A flat piece of floor to walk on; drawn only.
GameObject* buildFloor(LevelBuild& b, const LevelObject& o) {
    const Vec2 s = requireRectangle(o);
    const std::string style = o.getString("style");
    const FloorStyle* found = &kFloorStyles[0];  // the table allows the listed styles only
    for (const FloorStyle& f : kFloorStyles)
        if (style == f.name) found = &f;
    const Transform& level = b.root()->transform();
    int below = 0;
    for (int i = 0; i < level.childCount(); ++i) below += isFloor(level.child(i)->gameObject());
    GameObject* g = placeLevelObject(b, o, "floor", kFloorLift * std::min(below, kMaxFloorLifts));
    g->transform().setLocalScale(Vec3(s.x, 1.f, s.y));
    addRenderer(g, Mesh::Quad, found->picture);
    return g;
}

GameObject* buildWall(LevelBuild& b, const LevelObject& o) {
    const Vec2 s = requireRectangle(o);
    const float height = o.getFloat("height");
    GameObject* g = placeLevelObject(b, o, "wall", height * 0.5f);
    g->transform().setLocalScale(Vec3(s.x, height, s.y));
    addRenderer(g, Mesh::Box, "wall");
    g->addComponent<BoxCollider>();  // static: walls never move
    return g;
}

GameObject* buildBurglar(LevelBuild& b, const LevelObject& o) {
    if (b.root()->transform().find("_Player"))
        throw LevelError("is a second burglar; a level has one");
    const float speed = o.getFloat("speed");
    GameObject* g = b.engine().createObject("_Player", b.root());  // the HUD finds it by name
    g->transform().setLocalPosition(Vec3(o.position.x, 0.5f, o.position.z));
    g->transform().setLocalEulerAngles(Vec3(0.f, o.yaw, 0.f));
    g->setTag("Player");
    g->addComponent<Rigidbody>()->type = BodyType::Dynamic;
    g->addComponent<CircleCollider>()->radius = 0.3f;
    g->addComponent<AudioSource>();
    auto* r = addRenderer(g, Mesh::Quad, "burglar");
    r->material.textureScale = Vec2(0.25f, 1.f);  // one frame of the four-frame walk sheet
    r->material.transparent = true;
    auto* walk = g->addComponent<AnimatedAtlas>();
    walk->tileX = 4;
    walk->tileY = 1;
    walk->framesPerSecond = 12.f;
    walk->setEnabled(false);  // the burglar switches it on while walking
    g->addComponent<PlayerManager>()->speed = speed;
    // His outline while the invisible power fades him (the HUD shows it).
    auto* outline = g->addComponent<LineRenderer>();
    outline->useWorldSpace = false;
    outline->width = 0.05f;
    outline->startColor = outline->endColor = Color{0.7f, 0.95f, 1.f, 0.9f};
    danger_look::drawRing(*outline, Vec3(0.f), 0.42f);
    outline->setEnabled(false);

    // The start marker under the burglar; the level controller hides it after the intro.
    GameObject* base = b.engine().createObject("base", g);
    base->transform().setLocalPosition(Vec3(0.f, -0.48f, 0.f));
    base->transform().setLocalScale(Vec3(1.4f, 1.f, 1.4f));
    auto* ring = addRenderer(base, Mesh::Disc, "base");
    ring->material.transparent = true;
    ring->material.unlit = true;
    auto* pulse = base->addComponent<Animator>();
    pulse->clip = AnimClip::Pulse;
    return g;
}

GameObject* buildExit(LevelBuild& b, const LevelObject& o) {
    const Vec2 s = levelFootprint(o, Vec2(1.5f, 0.5f));
    GameObject* g = placeLevelObject(b, o, "exit", kWallHeight * 0.5f);
    g->setTag("exitdoor");
    g->transform().setLocalScale(Vec3(s.x, kWallHeight, s.y));
    // One chevron tile per half unit of the pad, pointing along the exit's own +z.
    auto* pad = addRenderer(g, Mesh::Box, "exit");
    pad->material.textureScale = s / kExitTile;
    g->addComponent<BoxCollider>();  // solid: the burglar's collision rule completes the level

    // A soft light over the pad that flickers.
    GameObject* glow = b.engine().createObject("exit_glow", g);
    glow->transform().setLocalPosition(Vec3(0.f, 0.52f, 0.f));
    auto* light = addRenderer(glow, Mesh::Quad, "exit_glow");
    light->material.transparent = true;
    light->material.unlit = true;
    glow->addComponent<MatAlphaRandomizer>();

    // The hint arrow lies on the burglar's side of the exit and points through it, whichever
    // wall the exit is in. The burglar may come later in the map, hence the deferred
    // step.
    b.defer(o, [&b, g, s, pad, name = g->name()] {
        const Transform* burglar = b.root()->transform().find("_Player");
        if (!burglar) return;  // not a playable level: nothing to point from
        const float yaw = glm::radians(g->transform().localEulerAngles().y);
        // The exit's thin side faces the rooms on either side of its wall.
        const Vec3 across = s.x >= s.y ? Vec3(std::sin(yaw), 0.f, std::cos(yaw))
                                       : Vec3(std::cos(yaw), 0.f, -std::sin(yaw));
        const Vec3 at = g->transform().localPosition();
        const Vec3 toBurglar = burglar->localPosition() - at;
        const Vec3 out = glm::dot(toBurglar, across) > 0.f ? -across : across;
        const float depth = std::min(s.x, s.y);
        // Pictures point up (+z) at yaw 0, and a yaw turns them clockwise seen from above.
        const float outYaw = glm::degrees(steadyAtan2(out.x, out.z));
        // The exit itself turns to face out, on the same footprint, so its chevrons point
        // through the wall too.
        g->transform().setLocalEulerAngles(Vec3(0.f, outYaw, 0.f));
        g->transform().setLocalScale(Vec3(std::max(s.x, s.y), kWallHeight, depth));
        pad->material.textureScale = Vec2(std::max(s.x, s.y), depth) / kExitTile;
        GameObject* arrow = b.engine().createObject(name + "_arrow", b.root());
        const Vec3 p = at - out * (depth * 0.5f + kExitArrowGap);
        arrow->transform().setLocalPosition(Vec3(p.x, 0.06f, p.z));
        arrow->transform().setLocalEulerAngles(Vec3(0.f, outYaw, 0.f));
        arrow->transform().setLocalScale(Vec3(kExitArrowSide, 1.f, kExitArrowSide));
        auto* r = addRenderer(arrow, Mesh::Quad, "exit_arrow");
        r->material.transparent = true;
        r->material.unlit = true;
        arrow->addComponent<ExitArrowHelper>();
    });
    return g;
}

// A group of the closed door and its open version. The door behaviour sits on the closed door
// itself, as contacts go to the object whose collider was touched.
GameObject* buildClosedDoor(LevelBuild& b, const LevelObject& o) {
    const Vec2 s = levelFootprint(o, Vec2(2.f, 0.5f));
    GameObject* g = placeLevelObject(b, o, "closed_door", 0.f);
    GameObject* closed = b.engine().createObject("door_closed", g);
    closed->transform().setLocalPosition(Vec3(0.f, kWallHeight * 0.5f, 0.f));
    closed->transform().setLocalScale(Vec3(s.x, kWallHeight, s.y));
    addRenderer(closed, Mesh::Box, "door_closed");
    closed->addComponent<BoxCollider>();
    GameObject* open = b.engine().createObject("door_open", g);
    open->transform().setLocalPosition(Vec3(0.f, 0.02f, 0.f));
    open->transform().setLocalScale(Vec3(s.x, 1.f, s.y));
    addRenderer(open, Mesh::Quad, "door_open");
    auto* door = closed->addComponent<ClosedDoorChangeToOpen>();
    door->closedDoor = closed;
    door->changeDoor = open;
    return g;
}

GameObject* buildGate(LevelBuild& b, const LevelObject& o) {
    const Vec2 s = levelFootprint(o, Vec2(2.f, 0.2f));
    GameObject* g = placeLevelObject(b, o, "gate", 0.5f);
    g->transform().setLocalScale(Vec3(s.x, 1.f, s.y));
    addRenderer(g, Mesh::Box, "gate");
    g->addComponent<Rigidbody>()->type = BodyType::Kinematic;
    g->addComponent<BoxCollider>();
    g->addComponent<door_gate>();
    return g;
}

// A computer the burglar hacks by leaning on it: a solid desk tagged "ComputerHack" and, on the
// same object, a trigger zone `zone` units wider on every side, whose exit ends the hack display.
// Sight rays pass over it, as over any low furniture.
GameObject* buildComputer(LevelBuild& b, const LevelObject& o) {
    const Vec2 s = levelFootprint(o, Vec2(0.9f, 0.6f));
    const float zone = o.getFloat("zone");
    GameObject* g = placeLevelObject(b, o, "computer", 0.f);
    g->setTag("ComputerHack");
    g->setLayer(kIgnoreRaycastLayer);
    g->addComponent<BoxCollider>()->size = Vec3(s.x, 1.f, s.y);
    auto* area = g->addComponent<BoxCollider>();
    area->isTrigger = true;
    area->size = Vec3(s.x + 2.f * zone, 1.f, s.y + 2.f * zone);

    GameObject* desk = b.engine().createObject("desk", g);
    desk->transform().setLocalPosition(Vec3(0.f, 0.3f, 0.f));
    desk->transform().setLocalScale(Vec3(s.x, 0.6f, s.y));
    addRenderer(desk, Mesh::Box, "computer_desk");
    GameObject* screen = b.engine().createObject("screen", g);
    screen->transform().setLocalPosition(Vec3(0.f, 0.62f, 0.f));
    screen->transform().setLocalScale(Vec3(s.x * 0.8f, 1.f, s.y * 0.7f));
    auto* r = addRenderer(screen, Mesh::Quad, "computer_screen");
    r->material.unlit = true;
    screen->addComponent<ComputerScreen>();
    return g;
}

// What a tutorial object does, by its role: the scene object it becomes is named after the role,
// since the level controller and the burglar know these objects by name.
struct TutorialRole {
    const char* role;
    const char* name;
};
constexpr TutorialRole kTutorialRoles[] = {{"sight", "collider_tut"},
                                           {"money", "collider_tut_money"},
                                           {"key", "collider_tut_key"},
                                           {"computer", "collider_tut_computer"},
                                           {"camera", "CcCamera_tut"}};

// A tutorial object. The sight, money and computer colliders are invisible solid boxes that the
// burglar's first touch raises a tutorial card with and switches off; the key barrier is a visible
// solid bar that keeps the burglar from the key until the money card is done; the camera is a
// harmless camera that shows a wall camera's rays and only turns while the sight card explains
// what cameras see. None of them stops a sight ray or a beam.
GameObject* buildTutorial(LevelBuild& b, const LevelObject& o) {
    const std::string role = o.getString("role");
    const TutorialRole* found = &kTutorialRoles[0];  // the table allows the listed roles only
    for (const TutorialRole& r : kTutorialRoles)
        if (role == r.role) found = &r;
    GameObject* g = b.engine().createObject(found->name, b.root());
    g->transform().setLocalPosition(Vec3(o.position.x, 0.f, o.position.z));
    g->transform().setLocalEulerAngles(Vec3(0.f, o.yaw, 0.f));
    g->setLayer(kIgnoreRaycastLayer);
    if (role == "camera") {
        // Built like a wall camera, without eyes: it watches nothing.
        auto part = [&](GameObject* parent, const char* name, Mesh mesh, const char* texture,
                        Vec3 at, Vec3 scale) {
            GameObject* p = b.engine().createObject(name, parent);
            p->transform().setLocalPosition(at);
            p->transform().setLocalScale(scale);
            addRenderer(p, mesh, texture);
            return p;
        };
        part(g, "mount", Mesh::Box, "camera_mount", Vec3(0.f, 1.25f, 0.f),
             Vec3(0.22f, 0.5f, 0.22f));
        GameObject* head = b.engine().createObject("head", g);
        head->transform().setLocalPosition(Vec3(0.f, 1.5f, 0.f));
        part(head, "body", Mesh::Box, "camera", Vec3(0.18f, 0.f, 0.f), Vec3(0.55f, 0.24f, 0.26f));
        part(head, "lens", Mesh::Sphere, "camera_lens", Vec3(0.47f, 0.f, 0.f), Vec3(0.17f));
        // It shows the rays a wall camera sees along, as the sight card says.
        auto* sight = head->addComponent<TutorialCameraSight>();
        for (Ref<LineRenderer>& ray : sight->rays) {
            auto* line = head->addComponent<LineRenderer>();
            line->useWorldSpace = true;
            ray = line;
        }
        g->transform().setLocalScale(Vec3(1.6f));  // large enough to make out from above
        auto* turn = g->addComponent<Animator>();
        turn->clip = AnimClip::Pulse;
        turn->setEnabled(false);
        return g;
    }
    const Vec2 s = levelFootprint(o, Vec2(1.f));
    g->addComponent<BoxCollider>()->size = Vec3(s.x, 1.f, s.y);
    if (role == "key") {
        g->setTag("tut_barrier");
        GameObject* bar = b.engine().createObject("bar", g);
        bar->transform().setLocalPosition(Vec3(0.f, 0.03f, 0.f));
        bar->transform().setLocalScale(Vec3(s.x, 1.f, s.y));
        auto* r = addRenderer(bar, Mesh::Quad, "white");
        r->material.color = Color{1.f, 0.8f, 0.26f, 0.55f};
        r->material.transparent = true;
        r->material.unlit = true;
    } else if (role == "sight") {
        g->setTag("tut_collider");
    }
    // The first tutorial's objects wait switched off; the level controller switches them on
    // while that tutorial is to come. The computer card's collider is live in every level.
    if (role != "computer") g->setActive(false);
    return g;
}

}  // namespace

void registerBasicLevelTypes() {
    std::vector<std::string> styles;
    for (const FloorStyle& f : kFloorStyles) styles.emplace_back(f.name);
    registerLevelObjectType(
        "floor", {{textProp("style", kFloorStyles[0].name, std::move(styles))}, buildFloor});
    // Heights only draw; a hundred units is far above anything the camera shows.
    registerLevelObjectType("wall",
                            {{numberProp("height", kWallHeight, above(0, 100))}, buildWall});
    // Up to 10 a frame's step (a sixth of a unit) stays well under a wall's thickness.
    registerLevelObjectType("burglar",
                            {{numberProp("speed", 3.f, above(0, 10))}, buildBurglar, true});
    registerPickupTypes();
    registerLevelObjectType("exit", {{}, buildExit, true});
    registerLevelObjectType("closed_door", {{}, buildClosedDoor});
    std::vector<std::string> roles;
    for (const TutorialRole& r : kTutorialRoles) roles.emplace_back(r.role);
    registerLevelObjectType("tutorial",
                            {{requiredTextProp("role", std::move(roles))}, buildTutorial});
    registerLevelObjectType("gate", {{}, buildGate});
    registerLevelObjectType("computer",
                            {{numberProp("zone", 0.5f, atLeast(0.1, 3))}, buildComputer});
}

}  // namespace qb
