#pragma once
// A machine-gun turret and its bullets. The turret watches the burglar within detectionRange,
// turning toward them about the vertical axis when isRotate is set, and casts its sight ray from
// the muzzle along the muzzle's local +Z. Once the ray has rested on the burglar for 0.8 s in all
// (separate sightings add up) it fires a burst of three bullets, 0.15 s apart. A bullet flies
// straight on at 10 units a second and is spent on its first collision; one that strikes the
// burglar ends the level, whatever power runs. Freeze stops the turret watching and opening fire;
// a burst under way finishes. While the world is frozen (the intro, a panel, pause, the level end)
// bullets hold where they are and catch nobody, so no shot lands after the level has ended.
#include <string>

#include "hazards/danger_look.h"
#include "hazards/hazard_readout.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/physics.h"
#include "platform/shared.h"

namespace qb {

class Engine;
class GamePlayScript;

class MachineGun : public Behaviour, public HazardReadout {
  public:
    // ---- designer values
    Ref<GameObject> gunShootPoint;  // the muzzle; sight and bullets leave along its local +Z
    std::string bullet = "bullet";  // the prefab copied for each shot
    Ref<GameObject> gunNozzleFire;  // muzzle-flash object: hidden at start and kept hidden
    std::string fireSfx = "fire";
    bool smoothFollow = true;
    float detectionRange = 5.f;
    bool isRotate = false;
    // The drawn sight line (optional; the level builder sets it). It widens as the turret winds up.
    Ref<LineRenderer> sightLine;
    // Grows under the turret with the sight time, so the wind-up reads by its size (optional).
    Ref<GameObject> windUp;
    // Round the turret (optional; the level builder sets them): an arc that fills with the sight
    // time and blinks once a burst is near, and the ring that marks the turret while its sight
    // rests on the burglar.
    Ref<LineRenderer> windUpArc;
    Ref<LineRenderer> seenMark;
    // A turning turret's reach (optional): the faint patch of floor within detectionRange that its
    // sight can reach past the walls, where it turns toward the burglar. Hidden while the freeze
    // power holds it.
    Ref<AreaRenderer> reachArea;

    // Set by the first bullet that strikes the burglar; every turret's sight stops counting then.
    static inline Shared<bool> isHit{false};

    static constexpr int kAmmoPerRound = 3;
    static constexpr float kCanSeeTimeLimit = 0.8f;
    static constexpr float kShotInterval = 0.15f;

    void awake() override;
    void start() override;
    void update() override;

    void LaunchProjectile();
    void playSfx(const std::string& clip);

    // ---- read-outs for tests, the runner's dumps and the benchmark
    float sightTime() const { return canSeeTimer; }
    bool sawPlayer() const { return canSee; }
    int shotsInBurst() const { return cnt; }
    bool firing() const { return isInvoking("LaunchProjectile"); }
    GameObject* lastHit() const { return objectHit.get(); }
    // "turret"; "idle" (nobody in range), "watching", "firing" or "frozen".
    std::string hazardType() const override { return "turret"; }
    std::string hazardState() const override;

  private:
    void lookAtVictim();
    void castLaser();
    void drawSight(const Vec3& from, const Vec3& to, bool visible);
    void showWindUp();
    void showReach(bool freezePower);

    Ref<GameObject> victim;
    const int ammoPerRound = kAmmoPerRound;
    float lookDelay = 0.5f;
    Ref<GamePlayScript> gameplayscript;
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    RaycastHit hitInfo;
    Vec3 forward{0.f};
    Ref<GameObject> objectHit;
    bool canSee = false;
    float canSeeTimer = 0.f;
    const float canSeeTimeLimit = kCanSeeTimeLimit;
    int cnt = 0;
    bool inRange = false;
    danger_look::SweepPatch reach;
    static constexpr double kLookupInterval = 1.0;
    double nextLookupAt = 0.0;  // when a missing burglar is looked for again
};

class Bullet : public Behaviour {
  public:
    float speed = 10.f;   // world units per second
    Ref<GameObject> gun;  // the turret that fired it, marked when it strikes the burglar
    // A bullet that has hit nothing after this much flight is removed, so strays never pile up.
    static constexpr float kMaxFlight = 10.f;
    static constexpr float kSpentLinger = 3.f;  // a spent bullet is removed this long after

    void awake() override;
    void start() override;
    void update() override;
    void onCollisionEnter(Collider& other) override;
    void destroy();

    bool spent() const { return isSpent; }
    float flightTime() const { return flown; }

  private:
    Ref<GamePlayScript> gameplayscript;
    bool isSpent = false;
    float flown = 0.f;
};

// Registers the prefab "bullet": a glowing slug with a trail, a dynamic body with a box collider.
void registerHazardPrefabs(Engine& engine);

}  // namespace qb
