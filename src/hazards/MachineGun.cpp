#include "hazards/MachineGun.h"

#include <algorithm>

#include "hazards/danger_look.h"
#include "hazards/hazard_sfx.h"
#include "platform/engine.h"
#include "state/GamePlayScript.h"
#include "state/caught.h"

namespace qb {

namespace {

constexpr float kBulletHeight = 0.5f;
constexpr float kRingHeight = 0.7f;  // the wind-up arc and the seen ring: just over the body
constexpr float kSightWidth = 0.08f;
constexpr float kWoundUpWidth = 0.18f;  // the sight line's width just before a burst
constexpr float kWindUpSize = 0.9f;
constexpr Color kReachColor{1.f, 0.25f, 0.15f,
                            0.07f};  // the wind-up disc's size just before a burst

bool worldFrozen() {
    return GamePlayScript::levelCompleted_stop_movement;
}

}  // namespace

// ---- MachineGun

void MachineGun::awake() {
    defineMethod("LaunchProjectile", [this] { LaunchProjectile(); });
}

void MachineGun::start() {
    gameplayscript = GamePlayScript::onUiRoot(engine());
    isHit = false;
    if (gunNozzleFire) gunNozzleFire->setActive(false);
    victim = engine().findWithTag("Player");
    smoothFollow = true;
    lookDelay = 0.5f;
}

void MachineGun::update() {
    muteHazardSource(gameObject());
    // The burglar is looked up again when the last one is gone, at most once a second: a search
    // goes through every object, and a level without a burglar leaves the turret watching nothing.
    if ((!victim || !victim->activeInHierarchy()) && engine().clock().time >= nextLookupAt) {
        victim = engine().findWithTag("Player");
        // Spread over the second by the object's id, so many turrets never search in one frame.
        const double spread = static_cast<double>(gameObject().id() % 60) / 60.0;
        nextLookupAt = engine().clock().time + kLookupInterval * (1.0 + spread);
    }
    const GamePlayScript* gps = gameplayscript.get();
    const bool frozen = worldFrozen() || (gps && gps->isAllFreezePowerValueStart);
    GameObject* v = victim.get();
    inRange = !frozen && v &&
              glm::distance(transform().position(), v->transform().position()) <= detectionRange;
    if (inRange) {
        if (isRotate) lookAtVictim();
        castLaser();
    } else if (GameObject* shoot = gunShootPoint.get()) {
        // Out of range or frozen the sight is only drawn, up to the first thing it meets.
        const Vec3 from = shoot->transform().position();
        const Vec3 dir = shoot->transform().rotation() * kForward;
        RaycastHit hit;
        const bool any = engine().physics().raycast(from, dir, detectionRange, &hit);
        drawSight(from, any ? hit.point : from + dir * detectionRange, true);
    }
    showWindUp();
    showReach(gps && gps->isAllFreezePowerValueStart);
}

void MachineGun::showReach(bool freezePower) {
    AreaRenderer* area = reachArea.get();
    if (!area || !danger_look::show(*area, isRotate && !freezePower)) return;
    if (reach.shaped()) return;  // the turret and the walls stay where they are
    const Vec3 at = transform().position();
    reach.shape(engine().physics(), at, Quat(1.f, 0.f, 0.f, 0.f), 0.f, 360.f, detectionRange);
    reach.place(*area, at, Quat(1.f, 0.f, 0.f, 0.f), kReachColor);
}

void MachineGun::showWindUp() {
    const float share = std::min(canSeeTimer / canSeeTimeLimit, 1.f);
    if (GameObject* disc = windUp.get()) {
        const float s = kWindUpSize * share;
        disc->transform().setLocalScale(Vec3(s, 1.f, s));
        disc->setActive(s > 0.f);
    }
    const Vec3 centre = transform().position() + Vec3(0.f, kRingHeight, 0.f);
    const double now = engine().clock().time;
    // Past half the sight time the arc blinks: a burst is near.
    if (LineRenderer* arc = windUpArc.get();
        arc &&
        danger_look::show(*arc, share > 0.f && (share < 0.5f || danger_look::blink(now, 8.0))))
        danger_look::drawRing(*arc, centre, 0.62f, share);
    const GameObject* seen = hitInfo.gameObject;
    if (LineRenderer* mark = seenMark.get();
        mark && danger_look::show(*mark, inRange && seen && seen->compareTag("Player")))
        danger_look::drawRing(*mark, centre, danger_look::pulse(now, 0.75f, 0.95f));
}

void MachineGun::lookAtVictim() {
    GameObject* v = victim.get();
    if (!v) return;
    Vec3 to = v->transform().position() - transform().position();
    to.y = 0.f;
    if (glm::dot(to, to) < 1e-8f) return;
    rotation = lookRotation(to);
    const Quat turned =
        slerp(transform().rotation(), rotation, engine().clock().deltaTime / lookDelay);
    transform().setRotation(yawOnly(turned));
}

void MachineGun::castLaser() {
    GameObject* shoot = gunShootPoint.get();
    if (!shoot) return;
    const Vec3 from = shoot->transform().position();
    const Vec3 dir = shoot->transform().rotation() * kForward;
    forward = dir * detectionRange;
    hitInfo = RaycastHit{};
    const bool any = engine().physics().raycast(from, forward, detectionRange, &hitInfo);
    drawSight(from, any ? hitInfo.point : from + forward, true);
    if (!any) return;
    objectHit = hitInfo.gameObject;
    if (!objectHit || !objectHit->compareTag("Player") || isHit) return;
    canSee = true;
    // Sight time is kept when the burglar leaves the line: separate sightings add up.
    canSeeTimer += engine().clock().deltaTime;
    if (canSeeTimer >= canSeeTimeLimit) {
        canSeeTimer = 0.f;
        playSfx(fireSfx);
        cnt = 0;
        invokeRepeating("LaunchProjectile", 0.f, kShotInterval);
    }
}

void MachineGun::drawSight(const Vec3& from, const Vec3& to, bool visible) {
    LineRenderer* line = sightLine.get();
    if (!line) return;
    line->setEnabled(visible);
    Vec3 end = to;
    end.y = from.y;
    line->positions = {from, end};
    line->width =
        kSightWidth + (kWoundUpWidth - kSightWidth) * std::min(canSeeTimer / canSeeTimeLimit, 1.f);
}

void MachineGun::LaunchProjectile() {
    if (cnt >= ammoPerRound) {
        cancelInvoke();
        return;
    }
    ++cnt;
    GameObject* shoot = gunShootPoint.get();
    const Vec3 at = shoot ? shoot->transform().position() : transform().position();
    if (GameObject* shot = engine().instantiate(bullet, at, transform().rotation()))
        if (auto* b = shot->getComponent<Bullet>()) b->gun = &gameObject();
}

void MachineGun::playSfx(const std::string& clip) {
    playHazardSfx(gameObject(), clip);
}

std::string MachineGun::hazardState() const {
    if (firing()) return "firing";
    const GamePlayScript* gps = gameplayscript.get();
    if (worldFrozen() || (gps && gps->isAllFreezePowerValueStart)) return "frozen";
    return inRange ? "watching" : "idle";
}

// ---- Bullet

void Bullet::awake() {
    defineMethod("destroy", [this] { destroy(); });
}

void Bullet::start() {
    gameplayscript = GamePlayScript::onUiRoot(engine());
    Vec3 p = transform().position();
    p.y = kBulletHeight;
    transform().setPosition(p);
}

void Bullet::update() {
    if (isSpent || worldFrozen()) return;
    const float dt = engine().clock().deltaTime;
    transform().translate(kForward * (speed * dt));
    flown += dt;
    if (flown >= kMaxFlight) destroy();
}

void Bullet::onCollisionEnter(Collider& other) {
    if (isSpent) return;
    // A bullet that meets the burglar after the level has ended, or while the world is held,
    // catches nobody.
    const bool levelOn = !worldFrozen() && !GamePlayScript::islevelCompleted;
    if (levelOn && other.gameObject().compareTag("Player") && !MachineGun::isHit) {
        MachineGun::isHit = true;
        catchBurglar(CaughtBy::Gun, nullptr, gun ? gun.get() : &gameObject());
        // Sparks where it struck: a death by gun looks like no other.
        if (auto* sparks = gameObject().getComponent<ParticleBurst>()) sparks->play();
    }
    isSpent = true;
    if (auto* r = gameObject().getComponent<MeshRenderer>()) r->setEnabled(false);
    if (auto* streak = gameObject().getComponent<LineRenderer>()) streak->setEnabled(false);
    if (auto* box = gameObject().getComponent<BoxCollider>()) box->setEnabled(false);
    for (int i = 0; i < transform().childCount(); ++i)
        transform().child(i)->gameObject().setActive(false);
    invoke("destroy", kSpentLinger);
}

void Bullet::destroy() {
    engine().destroy(&gameObject());
}

// ---- prefabs

void registerHazardPrefabs(Engine& engine) {
    engine.registerPrefab("bullet", [](Engine& e) {
        GameObject* b = e.createObject("bullet");
        // Sight rays and beams pass bullets by; only collisions spend them.
        b->setLayer(kIgnoreRaycastLayer);
        b->transform().setLocalScale(Vec3(0.1f, 0.1f, 0.3f));
        auto* r = b->addComponent<MeshRenderer>();
        r->mesh = Mesh::Box;
        r->material.color = Color{1.f, 0.85f, 0.3f, 1.f};
        r->material.unlit = true;
        b->addComponent<Rigidbody>()->type = BodyType::Dynamic;
        b->addComponent<BoxCollider>()->size = Vec3(1.f);
        // A short bright trail behind it, so a bullet in flight reads at a glance.
        GameObject* trail = e.createObject("trail", b);
        trail->transform().setLocalPosition(Vec3(0.f, 0.f, -1.2f));
        trail->transform().setLocalScale(Vec3(0.5f, 0.5f, 1.6f));
        auto* tr = trail->addComponent<MeshRenderer>();
        tr->mesh = Mesh::Box;
        tr->material.color = Color{1.f, 0.6f, 0.2f, 0.45f};
        tr->material.unlit = true;
        tr->material.transparent = true;
        // A glowing streak behind it, a unit and a half long, reads even on a small screen.
        auto* streak = b->addComponent<LineRenderer>();
        streak->useWorldSpace = false;
        streak->positions = {Vec3(0.f), Vec3(0.f, 0.f, -5.f)};
        streak->width = 0.1f;
        streak->startColor = Color{1.f, 0.9f, 0.5f, 1.f};
        streak->endColor = Color{1.f, 0.4f, 0.1f, 0.f};
        auto* sparks = b->addComponent<ParticleBurst>();
        sparks->playOnAwake = false;
        sparks->count = 24;
        sparks->lifetime = 0.7f;
        sparks->speed = 2.5f;
        sparks->color = Color{1.f, 0.55f, 0.15f, 1.f};
        b->addComponent<Bullet>();
        return b;
    });
}

}  // namespace qb
