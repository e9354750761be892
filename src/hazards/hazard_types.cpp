// Level object types of the security hazards: how each hazard is put together from one Tiled
// object, its designer values read from the object's custom properties.
#include <cmath>
#include <string>
#include <vector>

#include "hazards/CcCam.h"
#include "hazards/DrawPathsInEditor.h"
#include "hazards/MachineGun.h"
#include "hazards/MovingLaser.h"
#include "hazards/NoiseDetector.h"
#include "hazards/PolicePathManager.h"
#include "hazards/PressMachine.h"
#include "hazards/RotaryLaser.h"
#include "hazards/StaticLaser.h"
#include "hazards/hazard_types.h"
#include "levelfile/level_format.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace qb {

namespace {

// ---- looks

constexpr Color kCameraGrey{0.62f, 0.64f, 0.68f, 1.f};
constexpr Color kMountGrey{0.3f, 0.31f, 0.34f, 1.f};
constexpr Color kLensBlack{0.06f, 0.07f, 0.1f, 1.f};
constexpr Color kTellRed{1.f, 0.15f, 0.1f, 1.f};
constexpr Color kCameraSight{1.f, 0.28f, 0.22f, 0.95f};
constexpr Color kSeenMark{1.f, 0.9f, 0.85f, 1.f};
constexpr Color kOfficerBlue{0.2f, 0.35f, 0.85f, 1.f};
constexpr Color kCapNavy{0.08f, 0.12f, 0.36f, 1.f};
constexpr Color kTorchYellow{1.f, 0.88f, 0.35f, 1.f};
constexpr Color kFlashlightSight{1.f, 0.85f, 0.3f, 0.9f};
constexpr Color kRouteGreen{0.2f, 0.9f, 0.3f, 0.8f};
constexpr Color kBeamRed{1.f, 0.12f, 0.08f, 1.f};
constexpr Color kBeamTip{1.f, 0.45f, 0.3f, 1.f};
constexpr Color kEmitterGrey{0.25f, 0.26f, 0.3f, 1.f};
constexpr Color kRailGrey{0.45f, 0.46f, 0.5f, 0.9f};
constexpr Color kOpenGreen{0.3f, 1.f, 0.45f, 1.f};
constexpr Color kSteel{0.55f, 0.57f, 0.62f, 1.f};
constexpr Color kDangerStrip{1.f, 0.85f, 0.2f, 0.55f};
constexpr Color kWarnOrange{1.f, 0.45f, 0.1f, 1.f};
constexpr Color kPhaseArc{1.f, 0.8f, 0.35f, 0.95f};
constexpr Color kNoiseRing{0.35f, 0.8f, 1.f, 0.6f};
constexpr Color kNoiseReach{0.35f, 0.8f, 1.f, 0.5f};
constexpr Color kNoiseArc{0.55f, 0.9f, 1.f, 0.95f};
constexpr Color kTurretGrey{0.36f, 0.38f, 0.42f, 1.f};
constexpr Color kGunSight{1.f, 0.18f, 0.08f, 1.f};
constexpr Color kWindUpArc{1.f, 0.35f, 0.15f, 1.f};
constexpr Color kWindUpRed{1.f, 0.2f, 0.1f, 0.55f};

constexpr float kCameraHeadHeight = 1.5f;  // above the walls, so the fan reads from above
constexpr float kFlashlightHeight = 0.75f;
constexpr float kLaserHeight = 0.5f;

GameObject* child(GameObject* parent, const std::string& name, const Vec3& at) {
    GameObject* g = parent->engine().createObject(name, parent);
    g->transform().setLocalPosition(at);
    return g;
}

MeshRenderer* mesh(GameObject* g, Mesh m, const Color& c, const std::string& texture,
                   const Vec3& scale) {
    g->transform().setLocalScale(scale);
    auto* r = g->addComponent<MeshRenderer>();
    r->mesh = m;
    r->material.color = c;
    r->material.texture = texture;
    return r;
}

// A part of the look: a child with a mesh.
MeshRenderer* part(GameObject* parent, const std::string& name, Mesh m, const Color& c,
                   const std::string& texture, const Vec3& at, const Vec3& scale) {
    return mesh(child(parent, name, at), m, c, texture, scale);
}

MeshRenderer* glowPart(GameObject* parent, const std::string& name, Mesh m, const Color& c,
                       const Vec3& at, const Vec3& scale) {
    MeshRenderer* r = part(parent, name, m, c, "", at, scale);
    r->material.unlit = true;
    return r;
}

LineRenderer* line(GameObject* g, float width, const Color& from, const Color& to) {
    auto* l = g->addComponent<LineRenderer>();
    l->useWorldSpace = true;
    l->width = width;
    l->startColor = from;
    l->endColor = to;
    return l;
}

// The drawn sight of a watcher: five clear rays (the watcher colours them each frame), the faint
// patch of floor its sweep covers, and the ring that marks it when it has the burglar in view.
void addSightFan(CcCam* cam, const Color& c) {
    static const char* kNames[CcCam::kRays] = {"sight_F", "sight_L", "sight_R", "sight_R1",
                                               "sight_R2"};
    for (int i = 0; i < CcCam::kRays; ++i) {
        GameObject* g = cam->gameObject().engine().createObject(kNames[i], &cam->gameObject());
        cam->sightLines[static_cast<std::size_t>(i)] = line(g, cam->sightWidth, c, c);
    }
    cam->sightColor = c;
    cam->sweepArea = cam->gameObject().addComponent<AreaRenderer>();
    LineRenderer* mark = line(&cam->gameObject(), 0.12f, kSeenMark, kSeenMark);
    mark->setEnabled(false);
    cam->seenMark = mark;
}

// Makes `head` a watcher (camera or flashlight) with its sweep, reach and drawn fan.
void addWatcher(GameObject* head, float startingRotation, float rotationAngle, float speed,
                float wait, float reach, const Color& fan) {
    auto* cam = head->addComponent<CcCam>();
    cam->startingRotation = startingRotation;
    cam->rotationAngle = rotationAngle;
    cam->ccCamRotateSpeed = speed;
    cam->sideReachWait = wait;
    cam->rayLength = reach;
    addSightFan(cam, fan);
}

// ---- designer values

// Times, turning speeds and reaches are capped far above any level's need, so a slip of the
// keyboard (1e30) is refused instead of breaking the world.
constexpr double kMaxSeconds = 3600;
constexpr double kMaxTurnSpeed = 3600;  // degrees per second, or the sweep speeds' equivalent
constexpr double kMaxReach = kMaxMapUnits;
constexpr PropRange kAngle = atLeast(-360, 360);
constexpr PropRange kWait = atLeast(0, kMaxSeconds);
constexpr PropRange kTurn = above(0, kMaxTurnSpeed);
constexpr PropRange kReach = above(0, kMaxReach);
// Up to 10 units a second a 60 Hz step (a sixth of a unit) never jumps past a waypoint's or a
// rail end's window on both sides.
constexpr PropRange kWalk = above(0, 10);

void forbidShape(const LevelObject& o, const char* type) {
    if (!o.polyline.empty())
        throw LevelError(std::string("a ") + type +
                         " is placed with a point or a rectangle, not a " +
                         (o.isPolygon ? "polygon" : "polyline"));
}

// The hazard's root object, a child of the level root on the floor at `at`.
GameObject* root(LevelBuild& b, const std::string& name, const Vec3& at, float yaw) {
    GameObject* g = b.engine().createObject(name, b.root());
    g->transform().setLocalPosition(Vec3(at.x, 0.f, at.z));
    g->transform().setLocalEulerAngles(Vec3(0.f, yaw, 0.f));
    return g;
}

std::string nameOr(const LevelObject& o, const std::string& fallback) {
    return o.name.empty() ? fallback + "_" + std::to_string(o.id) : o.name;
}

// ---- cctv

// A wall-mounted camera. The mount takes the object's place and rotation; the head, named
// "ccCamMain" as the sight behaviour requires, sweeps on it from startingRotation.
GameObject* buildCctv(LevelBuild& b, const LevelObject& o) {
    forbidShape(o, "cctv");
    const float startingRotation = o.getFloat("startingRotation");
    const float rotationAngle = o.getFloat("rotationAngle");
    const float speed = o.getFloat("ccCamRotateSpeed");
    const float wait = o.getFloat("sideReachWait");
    const float reach = o.getFloat("rayLength");

    GameObject* mount = root(b, nameOr(o, "cctv"), o.position, o.yaw);
    part(mount, "mount", Mesh::Box, kMountGrey, "camera_mount", Vec3(0.f, 1.25f, 0.f),
         Vec3(0.22f, 0.5f, 0.22f));
    // Solid, so the burglar cannot walk through it, but rays pass: its own rays start inside it.
    mount->setLayer(kIgnoreRaycastLayer);
    mount->addComponent<CircleCollider>()->radius = 0.2f;

    GameObject* head = child(mount, "ccCamMain", Vec3(0.f, kCameraHeadHeight, 0.f));
    // The first sweep frame sets the yaw from startingRotation, so the head starts there.
    head->transform().setLocalEulerAngles(Vec3(0.f, startingRotation, 0.f));
    head->addComponent<AudioSource>();
    part(head, "body", Mesh::Box, kCameraGrey, "camera", Vec3(0.18f, 0.f, 0.f),
         Vec3(0.55f, 0.24f, 0.26f));
    part(head, "lens", Mesh::Sphere, kLensBlack, "camera_lens", Vec3(0.47f, 0.f, 0.f), Vec3(0.17f));
    glowPart(head, "tally", Mesh::Sphere, kTellRed, Vec3(0.f, 0.15f, 0.f), Vec3(0.07f));
    addWatcher(head, startingRotation, rotationAngle, speed, wait, reach, kCameraSight);
    return mount;
}

// ---- officer

// The flashlight sweeps about the officer's forward direction: half the angle to each side.
// 270 is the local yaw at which the flashlight's X axis (its sight) points the officer's way.
constexpr float kFlashlightAhead = 270.f;
constexpr double kMaxFlashlightAngle = 170;  // the far end must stay below a full turn

GameObject* buildOfficer(LevelBuild& b, const LevelObject& o) {
    if (o.polyline.size() < 2)
        throw LevelError("an officer is a polyline or polygon of its route, with 2 points or more");
    const float speed = o.getFloat("speed");
    const float startDelay = o.getFloat("startDelay");
    const float angle = o.getFloat("flashlightAngle");
    const float sweepSpeed = o.getFloat("flashlightRotateSpeed");
    const float sweepWait = o.getFloat("flashlightSideReachWait");
    const float reach = o.getFloat("flashlightRayLength");
    for (std::size_t i = 1; i < o.polyline.size(); ++i)
        if (glm::distance(o.polyline[i], o.polyline[i - 1]) < 0.2f)
            throw LevelError("route points " + std::to_string(i - 1) + " and " + std::to_string(i) +
                             " lie on top of each other");

    const std::string name = nameOr(o, "Police");
    Engine& e = b.engine();

    // The route holder stays put while the officer walks; its children are the waypoints.
    GameObject* holder = e.createObject(name + "_route", b.root());
    auto* overlay = holder->addComponent<DrawPathsInEditor>();
    overlay->line = line(holder, 0.05f, kRouteGreen, kRouteGreen);
    for (std::size_t i = 0; i < o.polyline.size(); ++i) {
        GameObject* w = child(holder, "waypoint_" + std::to_string(i),
                              Vec3(o.polyline[i].x, 0.f, o.polyline[i].z));
        overlay->waypoints.emplace_back(w);
    }

    GameObject* officer = root(b, name, o.polyline[0], 0.f);
    officer->transform().lookAt(Vec3(o.polyline[1].x, 0.f, o.polyline[1].z));
    officer->setTag("police");
    officer->addComponent<Rigidbody>()->type = BodyType::Kinematic;
    auto* body = officer->addComponent<CircleCollider>();
    body->radius = 0.35f;
    body->isTrigger = true;
    part(officer, "body", Mesh::Cylinder, kOfficerBlue, "officer", Vec3(0.f, 0.45f, 0.f),
         Vec3(0.55f, 0.9f, 0.55f));
    part(officer, "cap", Mesh::Cylinder, kCapNavy, "officer_cap", Vec3(0.f, 0.97f, 0.f),
         Vec3(0.44f, 0.12f, 0.44f));
    part(officer, "brim", Mesh::Box, kCapNavy, "officer_cap", Vec3(0.f, 0.92f, 0.2f),
         Vec3(0.3f, 0.04f, 0.2f));
    auto* patrol = officer->addComponent<PolicePathManager>();
    patrol->speed = speed;
    patrol->startDelay = startDelay;
    patrol->motherHolder = holder;

    // The flashlight sits at the officer's centre, inside its trigger, so its rays leave the
    // officer's own collider alone.
    GameObject* light = child(officer, "PoliceFlashlightBody", Vec3(0.f, kFlashlightHeight, 0.f));
    const float start = kFlashlightAhead - angle * 0.5f;
    light->transform().setLocalEulerAngles(Vec3(0.f, start, 0.f));
    light->addComponent<AudioSource>();
    glowPart(light, "torch", Mesh::Box, kTorchYellow, Vec3(0.32f, 0.f, 0.f),
             Vec3(0.2f, 0.09f, 0.09f));
    addWatcher(light, start, angle, sweepSpeed, sweepWait, reach, kFlashlightSight);
    return officer;
}

// ---- lasers

// An emitter block with a glowing lens, at `at` in the parent's space.
GameObject* emitter(GameObject* parent, const std::string& name, const Vec3& at) {
    GameObject* g = child(parent, name, at);
    part(g, "housing", Mesh::Box, kEmitterGrey, "laser_emitter", Vec3(0.f, 0.f, 0.f),
         Vec3(0.32f, 0.7f, 0.32f));
    glowPart(g, "lens", Mesh::Sphere, kBeamRed, Vec3(0.f, kLaserHeight - 0.35f, 0.f), Vec3(0.14f));
    return g;
}

// A fixed beam across the rectangle's long side, with an emitter at each end.
GameObject* buildStaticLaser(LevelBuild& b, const LevelObject& o) {
    if (o.isPoint || o.isEllipse || !o.polyline.empty() || o.size.x <= 0.f || o.size.y <= 0.f)
        throw LevelError("a static laser is a rectangle giving the beam's extent");
    const bool requireKey = o.getBool("requireKeyToShutdown");
    const int keys = o.getInt("howManyKeyRequired");
    if (keys < (requireKey ? 1 : 0))
        throw LevelError(
            "property 'howManyKeyRequired' must be at least 1 when "
            "'requireKeyToShutdown' is set (it is " +
            std::to_string(keys) + ")");
    const float offMin = o.getFloat("laserOffTimeMin");
    const float offMax = o.getFloat("laserOffTimeMax");
    if (offMax < offMin)
        throw LevelError("property 'laserOffTimeMax' must be at least " + levelNumberText(offMin) +
                         ", the 'laserOffTimeMin' (it is " + levelNumberText(offMax) + ")");
    const float startDelay = o.getFloat("startDelay");

    GameObject* laser = root(b, nameOr(o, "static_laser"), o.position, o.yaw);
    laser->addComponent<AudioSource>();
    // The beam runs along the local axis of the longer side.
    const bool alongX = o.size.x >= o.size.y;
    const float length = alongX ? o.size.x : o.size.y;
    GameObject* beam = child(laser, "laserRay", Vec3(0.f, kLaserHeight, 0.f));
    beam->setTag("staticLaser");
    // Sight rays and other beams pass through it; only the burglar's contact sees it.
    beam->setLayer(kIgnoreRaycastLayer);
    MeshRenderer* glow =
        mesh(beam, Mesh::Box, kBeamRed, "laser_beam", Vec3(o.size.x, 0.08f, o.size.y));
    glow->material.unlit = true;
    glow->material.transparent = true;
    glow->material.color.a = 0.f;  // dark until its first on-phase
    // Switched on and off by the laser's cycle.
    beam->addComponent<BoxCollider>()->isTrigger = true;

    auto* sl = laser->addComponent<StaticLaser>();
    sl->requireKeyToShutdown = requireKey;
    sl->howManyKeyRequired = keys;
    sl->laserRay = beam;
    sl->laserOffTimeMin = offMin;
    sl->laserOffTimeMax = offMax;
    sl->startDelay = startDelay;
    const Vec3 axis = alongX ? Vec3(1.f, 0.f, 0.f) : Vec3(0.f, 0.f, 1.f);
    LineRenderer* dark = line(laser, 0.03f, kBeamRed, kBeamRed);
    dark->useWorldSpace = false;
    dark->positions = {axis * (-0.5f * length) + Vec3(0.f, kLaserHeight, 0.f),
                       axis * (0.5f * length) + Vec3(0.f, kLaserHeight, 0.f)};
    sl->darkBeam = dark;
    for (int side : {-1, 1}) {
        GameObject* em =
            emitter(laser, side < 0 ? "emitter_a" : "emitter_b",
                    axis * (0.5f * length * static_cast<float>(side)) + Vec3(0.f, 0.35f, 0.f));
        // Green sparks when hacked computers open it.
        GameObject* fx = child(em, "open_fx", Vec3(0.f, 0.2f, 0.f));
        auto* burst = fx->addComponent<ParticleBurst>();
        burst->color = kOpenGreen;
        burst->count = 18;
        burst->lifetime = 0.8f;
        sl->openFx.emplace_back(fx);
    }
    return laser;
}

// The shoot point and the look of a laser head: the beam leaves along local -Z.
GameObject* laserHead(GameObject* laser, float beamWidth) {
    part(laser, "housing", Mesh::Box, kEmitterGrey, "laser_emitter", Vec3(0.f, 0.3f, 0.f),
         Vec3(0.34f, 0.6f, 0.34f));
    glowPart(laser, "lens", Mesh::Sphere, kBeamRed, Vec3(0.f, kLaserHeight, -0.17f), Vec3(0.13f));
    line(laser, beamWidth, kBeamRed, kBeamTip);
    return child(laser, "laserShootPoint", Vec3(0.f, kLaserHeight, 0.f));
}

// A laser sliding between the two points of a polyline, its beam turned by beamYaw.
GameObject* buildMovingLaser(LevelBuild& b, const LevelObject& o) {
    if (o.polyline.size() != 2 || o.isPolygon)
        throw LevelError("a moving laser is a polyline of exactly 2 points: the ends of its slide");
    const float speed = o.getFloat("speed");
    const float reach = o.getFloat("laserEffectiveDistance");
    const float beamYaw = o.getFloat("beamYaw");
    const Vec3 a(o.polyline[0].x, 0.f, o.polyline[0].z);
    const Vec3 z(o.polyline[1].x, 0.f, o.polyline[1].z);
    // Each end is reached within 0.2 units, so the ends must lie further apart than that.
    if (glm::distance(a, z) < 0.5f)
        throw LevelError("the two ends of a moving laser must be at least 0.5 units apart");

    const std::string name = nameOr(o, "moving_laser");
    GameObject* rail = b.engine().createObject(name + "_rail", b.root());
    GameObject* start = child(rail, "dummyStartPos", a);
    GameObject* end = child(rail, "dummyEndPos", z);
    // The rail is a thin lit bar on the floor between the ends (a line would glow like a beam).
    GameObject* bar = child(rail, "rail_bar", (a + z) * 0.5f + Vec3(0.f, 0.02f, 0.f));
    bar->transform().lookAt(z + Vec3(0.f, 0.02f, 0.f));
    mesh(bar, Mesh::Box, kRailGrey, "", Vec3(0.08f, 0.04f, glm::distance(a, z)));

    GameObject* laser = root(b, name, a, beamYaw);
    auto* ml = laser->addComponent<MovingLaser>();
    ml->laserShootPoint = laserHead(laser, 0.07f);
    ml->dummyStartPos = start;
    ml->dummyEndPos = end;
    ml->speed = speed;
    ml->laserEffectiveDistance = reach;
    return laser;
}

// A turning laser; the corner kind swings between the world yaws 0 and 90.
GameObject* buildRotaryLaser(LevelBuild& b, const LevelObject& o, bool corner) {
    forbidShape(o, corner ? "corner laser" : "rotary laser");
    const float direction = o.getFloat("direction");
    if (direction == 0.f) throw LevelError("property 'direction' must not be 0");
    const float startYaw = o.getFloat("startingRotationY");
    const float speed = o.getFloat("rotationSpeed");
    const float reach = o.getFloat("laserReach");
    const int isreached = o.getInt("isreached");

    // The corner behaviour goes by this exact name.
    GameObject* laser =
        root(b, corner ? "RotaryLaserCorner" : nameOr(o, "RotaryLaser"), o.position, startYaw);
    part(laser, "base", Mesh::Cylinder, kEmitterGrey, "laser_emitter", Vec3(0.f, 0.08f, 0.f),
         Vec3(0.6f, 0.16f, 0.6f));
    // Solid, but its own beam starts inside it and other rays pass.
    laser->setLayer(kIgnoreRaycastLayer);
    laser->addComponent<CircleCollider>()->radius = 0.25f;
    auto* rl = laser->addComponent<RotaryLaser>();
    rl->laserShootPoint = laserHead(laser, 0.07f);
    rl->direction = direction;
    rl->startingRotationY = startYaw;
    rl->rotationSpeed = speed;
    rl->laserReach = reach;
    rl->isreached = isreached;
    return laser;
}

// ---- press machine

constexpr float kWingThickness = 0.3f;
constexpr float kWingHeight = 1.f;
constexpr float kOuterDepth = 0.8f;  // the outer zones reach this far beyond each open side

// A detector zone of the press: a trigger the burglar reports to, which rays pass through.
GameObject* pressZone(GameObject* press, const std::string& name, const std::string& tag,
                      const Vec3& at, const Vec3& size) {
    GameObject* z = child(press, name, at);
    z->setTag(tag);
    z->setLayer(kIgnoreRaycastLayer);
    auto* box = z->addComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return z;
}

// The rectangle is the press: a wing stands across each end of its depth (its local z extent),
// and the two slam together about its middle.
GameObject* buildPressMachine(LevelBuild& b, const LevelObject& o) {
    if (o.isPoint || o.isEllipse || !o.polyline.empty())
        throw LevelError("a press machine is a rectangle: its wings close along its depth");
    const float w = o.size.x, d = o.size.y;
    if (w < 0.5f || w > 20.f || d < 1.5f || d > 20.f)
        throw LevelError(
            "a press machine is 0.5 to 20 units wide and 1.5 to 20 units deep (it is " +
            levelNumberText(w) + " x " + levelNumberText(d) + ")");
    GameObject* pressObj = root(b, nameOr(o, "press_machine"), o.position, o.yaw);
    pressObj->addComponent<AudioSource>();
    auto* dust = pressObj->addComponent<ParticleBurst>();
    dust->playOnAwake = false;
    dust->count = 30;
    dust->lifetime = 0.9f;
    dust->speed = 1.8f;
    dust->color = Color{0.8f, 0.78f, 0.72f, 1.f};
    auto* press = pressObj->addComponent<PressMachine>();
    press->isAutomatic = o.getBool("isAutomatic");
    press->startDelay = o.getFloat("startDelay");
    press->closeSpeed = o.getFloat("closeSpeed");
    press->openSpeed = o.getFloat("openSpeed");

    const float wingZ = 0.5f * (d - kWingThickness);
    for (int side : {1, -1}) {
        GameObject* wing = child(pressObj, side > 0 ? "leftWing" : "rightWing",
                                 Vec3(0.f, 0.f, wingZ * static_cast<float>(side)));
        wing->setTag("pressWing");
        wing->addComponent<Rigidbody>()->type = BodyType::Kinematic;
        auto* box = wing->addComponent<BoxCollider>();
        box->size = Vec3(w, 1.f, kWingThickness);
        box->isTrigger = true;
        part(wing, "plate", Mesh::Box, kSteel, "press_wing", Vec3(0.f, kWingHeight * 0.5f, 0.f),
             Vec3(w, kWingHeight, kWingThickness));
        (side > 0 ? press->leftWing : press->rightWing) = wing;
    }
    // The danger strip on the floor between the wings: diagonal bands that read without colour.
    MeshRenderer* strip = part(pressObj, "danger_strip", Mesh::Quad, kDangerStrip, "press_danger",
                               Vec3(0.f, 0.01f, 0.f), Vec3(w, 1.f, d - 2.f * kWingThickness));
    strip->material.transparent = true;
    press->dangerStrip = strip;
    press->phaseArc = line(pressObj, 0.07f, kPhaseArc, kPhaseArc);
    press->warningLight = &glowPart(pressObj, "warning_light", Mesh::Sphere, kWarnOrange,
                                    Vec3(0.f, kWingHeight + 0.25f, 0.f), Vec3(0.3f))
                               ->gameObject();
    press->innerPressDetector = pressZone(pressObj, "innerPressDetector", "innerPressWingDetector",
                                          Vec3(0.f), Vec3(w, 1.f, d - 2.f * kWingThickness));
    for (int side : {-1, 1})
        press->outerPressDetector.emplace_back(
            pressZone(pressObj, side < 0 ? "outerPressDetector_a" : "outerPressDetector_b",
                      "outerPressWingDetector",
                      Vec3((0.5f * w + 0.5f * kOuterDepth) * static_cast<float>(side), 0.f, 0.f),
                      Vec3(kOuterDepth, 1.f, d)));
    return pressObj;
}

// ---- noise ring

// The ring ("circleDetector") is one unit across at scale 1; the detector scales it from 0.9. A
// faint outline around it shows how wide it will grow at 60 frames a second.
GameObject* buildNoiseRing(LevelBuild& b, const LevelObject& o) {
    forbidShape(o, "noise ring");
    const float rate = o.getFloat("detectionRate");
    const float grow = o.getFloat("growSpeed");
    const std::string name = nameOr(o, "noise_ring");
    GameObject* reach = root(b, name + "_reach", o.position, 0.f);
    MeshRenderer* outline =
        part(reach, "outline", Mesh::Disc, kNoiseReach, "noise_reach", Vec3(0.f, 0.012f, 0.f),
             Vec3(NoiseDetector::widenedSize(grow, 1.f / 60.f)));
    outline->material.unlit = true;
    outline->material.transparent = true;

    GameObject* ring = root(b, name, o.position, 0.f);
    ring->transform().setLocalPosition(Vec3(o.position.x, 0.02f, o.position.z));
    ring->setTag("circleDetector");
    // Rays pass through it: a ring in front of a camera must not hide the burglar.
    ring->setLayer(kIgnoreRaycastLayer);
    MeshRenderer* r =
        mesh(ring, Mesh::Disc, kNoiseRing, "noise_ring", Vec3(NoiseDetector::kMinSize));
    r->material.unlit = true;
    r->material.transparent = true;
    auto* c = ring->addComponent<CircleCollider>();
    c->radius = 0.5f;
    c->isTrigger = true;
    ring->addComponent<AudioSource>();
    auto* pulse = ring->addComponent<ParticleBurst>();
    pulse->playOnAwake = false;
    pulse->count = 28;
    pulse->lifetime = 0.8f;
    pulse->speed = 2.2f;
    pulse->color = Color{0.45f, 0.85f, 1.f, 1.f};
    auto* nd = ring->addComponent<NoiseDetector>();
    nd->detectionRate = rate;
    nd->growSpeed = grow;
    nd->widenArc = line(ring, 0.06f, kNoiseArc, kNoiseArc);
    nd->reachOutline = outline;
    return ring;
}

// ---- turret

constexpr float kGunHeight = 0.5f;
constexpr float kMuzzleAhead = 0.55f;  // the muzzle stands clear of the base, so bullets leave it

GameObject* buildTurret(LevelBuild& b, const LevelObject& o) {
    forbidShape(o, "turret");
    GameObject* turret = root(b, nameOr(o, "turret"), o.position, o.yaw);
    turret->addComponent<AudioSource>();
    // Solid, but sight rays and beams pass it, as they pass the other hazards' bases.
    turret->setLayer(kIgnoreRaycastLayer);
    turret->addComponent<CircleCollider>()->radius = 0.3f;
    part(turret, "base", Mesh::Cylinder, kTurretGrey, "turret_base", Vec3(0.f, 0.15f, 0.f),
         Vec3(0.6f, 0.3f, 0.6f));
    part(turret, "body", Mesh::Box, kTurretGrey, "turret_body", Vec3(0.f, kGunHeight, 0.05f),
         Vec3(0.4f, 0.3f, 0.45f));
    part(turret, "barrel", Mesh::Cylinder, kMountGrey, "", Vec3(0.f, kGunHeight, 0.35f),
         Vec3(0.1f, 0.1f, 0.4f));
    GameObject* muzzle = child(turret, "gunShootPoint", Vec3(0.f, kGunHeight, kMuzzleAhead));
    GameObject* flash = child(turret, "gunNozzleFire", Vec3(0.f, kGunHeight, kMuzzleAhead));
    glowPart(flash, "flash", Mesh::Sphere, kWarnOrange, Vec3(0.f), Vec3(0.2f));
    GameObject* sight = child(turret, "sight", Vec3(0.f));
    GameObject* windUp = child(turret, "windUp", Vec3(0.f, 0.31f, 0.f));
    MeshRenderer* disc =
        part(windUp, "disc", Mesh::Disc, kWindUpRed, "turret_windup", Vec3(0.f), Vec3(1.f));
    disc->material.unlit = true;
    disc->material.transparent = true;

    auto* gun = turret->addComponent<MachineGun>();
    gun->gunShootPoint = muzzle;
    gun->gunNozzleFire = flash;
    gun->detectionRange = o.getFloat("detectionRange");
    gun->isRotate = o.getBool("isRotate");
    gun->sightLine = line(sight, 0.08f, kGunSight, kGunSight);
    gun->windUp = windUp;
    gun->windUpArc = line(turret, 0.08f, kWindUpArc, kWindUpArc);
    gun->seenMark = line(turret, 0.1f, kSeenMark, kSeenMark);
    gun->seenMark->setEnabled(false);
    gun->reachArea = turret->addComponent<AreaRenderer>();
    return turret;
}

}  // namespace

void registerHazardTypes() {
    registerLevelObjectType(
        "cctv",
        {{numberProp("startingRotation", 0.f, kAngle), numberProp("rotationAngle", 60.f, kAngle),
          numberProp("ccCamRotateSpeed", 15.f, kTurn), numberProp("sideReachWait", 1.f, kWait),
          numberProp("rayLength", 3.7f, kReach)},
         buildCctv});
    registerLevelObjectType("officer",
                            {{numberProp("speed", 1.f, kWalk), numberProp("startDelay", 0.f, kWait),
                              numberProp("flashlightAngle", 60.f, atLeast(0, kMaxFlashlightAngle)),
                              numberProp("flashlightRotateSpeed", 15.f, kTurn),
                              numberProp("flashlightSideReachWait", 1.f, kWait),
                              numberProp("flashlightRayLength", 3.7f, kReach)},
                             buildOfficer});
    registerLevelObjectType("static_laser", {{flagProp("requireKeyToShutdown", false),
                                              intProp("howManyKeyRequired", 1, atLeast(0, 100)),
                                              numberProp("laserOffTimeMin", 3.f, kWait),
                                              numberProp("laserOffTimeMax", 5.f, kWait),
                                              numberProp("startDelay", 0.5f, kWait)},
                                             buildStaticLaser});
    registerLevelObjectType("moving_laser", {{numberProp("speed", 1.f, kWalk),
                                              numberProp("laserEffectiveDistance", 20.f, kReach),
                                              numberProp("beamYaw", 0.f, kAngle)},
                                             buildMovingLaser});
    // A rotary laser's designer values; `direction` only multiplies the turn.
    const std::vector<PropDecl> rotary = {
        numberProp("startingRotationY", 0.f, kAngle),
        numberProp("rotationSpeed", 15.f, atLeast(0, kMaxTurnSpeed)),
        numberProp("direction", 1.f, atLeast(-10, 10)), numberProp("laserReach", 15.f, kReach),
        intChoiceProp("isreached", 1, {1, -1})};
    registerLevelObjectType("rotary_laser", {rotary, [](LevelBuild& b, const LevelObject& o) {
                                                 return buildRotaryLaser(b, o, false);
                                             }});
    registerLevelObjectType(
        "rotary_laser_corner",
        {rotary, [](LevelBuild& b, const LevelObject& o) { return buildRotaryLaser(b, o, true); }});
    // Stroke rates are per second: a stroke lasts 1 / rate seconds, so at most an hour.
    constexpr PropRange kRate = above(1.0 / kMaxSeconds, 1000);
    registerLevelObjectType(
        "press_machine",
        {{flagProp("isAutomatic", true), numberProp("startDelay", 0.f, kWait),
          numberProp("closeSpeed", 4.f, kRate), numberProp("openSpeed", 0.2f, kRate)},
         buildPressMachine});
    registerLevelObjectType("noise_ring", {{numberProp("detectionRate", 5.f, kWait),
                                            numberProp("growSpeed", 1.f, atLeast(0, 1000))},
                                           buildNoiseRing});
    registerLevelObjectType(
        "turret",
        {{numberProp("detectionRange", 5.f, kReach), flagProp("isRotate", false)}, buildTurret});
}

}  // namespace qb
