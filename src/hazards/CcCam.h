#pragma once
// The sight of a watcher: a CCTV camera ("ccCamMain") or a police officer's flashlight
// ("PoliceFlashlightBody"). It sweeps its object to and fro about the vertical axis and casts a
// flat fan of five rays along the object's local X axis every frame. A camera that sees the burglar
// sounds its siren and ends the level; a flashlight also plays the police-death sound, and chats
// ("talk") when it sees another officer. On an object with any other name it sweeps and casts but
// never reacts.
#include <array>
#include <string>
#include <vector>

#include "hazards/danger_look.h"
#include "hazards/hazard_readout.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/physics.h"

namespace qb {

class GamePlayScript;

class CcCam : public Behaviour, public HazardReadout {
  public:
    // ---- designer values
    bool isStatic = false;          // recomputed every frame: the watcher must not sweep
    float startingRotation = 0.f;   // local yaw at the near end of the sweep, degrees
    float rotationAngle = 60.f;     // signed sweep width; the far end is start + angle
    float ccCamRotateSpeed = 15.f;  // one half-sweep lasts 90 / speed seconds
    float sideReachWait = 1.f;      // pause at each end of the sweep, seconds
    std::string sirenSfx = "siren";
    std::vector<std::string> talkSfx{"talk1", "talk2", "talk3"};
    float rayLength = 3.7f;  // reach of every ray, world units

    // How the sight is drawn (optional; the level builder sets them): the fan in ray order F, L,
    // R, R1, R2 in sightColor, the faint patch of floor the sweep covers, and the ring that marks
    // the watcher the moment a ray rests on the burglar.
    std::array<Ref<LineRenderer>, 5> sightLines;
    Color sightColor{1.f, 0.3f, 0.25f, 0.9f};
    float sightWidth = 0.06f;
    Ref<AreaRenderer> sweepArea;
    Ref<LineRenderer> seenMark;

    static constexpr int kRays = 5;
    // Local directions of the fan, in ray order F, L, R, R1, R2.
    static const std::array<Vec3, kRays> kLocalRays;

    void awake() override;
    void start() override;
    void update() override;

    // Sets canTalk again (reached through the scheduled call "activateTalk").
    void activateTalk() { canTalk = true; }
    // Sets the clip of the object's audio source and starts it unless it already plays.
    void playSfx(const std::string& clip);

    // ---- read-outs for tests, the runner's dumps and the benchmark
    bool caughtPlayer() const { return playerCaught; }
    bool rotating() const { return isRotatingFlag; }
    bool mayTalk() const { return canTalk; }
    const std::array<std::string, kRays>& hitTags() const { return objectHitTags; }
    // "cctv" or "flashlight"; "caught", "still", "turning" or "waiting" at an end of the sweep.
    std::string hazardType() const override;
    std::string hazardState() const override;

  private:
    Routine ccCamRotate();
    void castRay();
    void drawFan(bool visible);
    void showSweepAndMark(bool seeing);
    void reactTo(const std::string& tag);

    bool isRotatingFlag = false;
    bool canTalk = true;
    bool playerCaught = false;
    Ref<GamePlayScript> gameplayscript;
    // The fan's rays (scaled to rayLength) and what each hit, in ray order, kept from frame to
    // frame: the ray cast writes into them.
    std::array<RaycastHit, kRays> hitInfo;
    Vec3 origin{0.f};
    std::array<Vec3, kRays> rays{};
    std::array<std::string, kRays> objectHitTags;
    float yOffset = 0.f;
    danger_look::SweepPatch sweep;
    // Where the holder stood when the patch was last shaped, and last placed.
    Vec3 shapedAt{0.f}, placedAt{0.f};
    Quat shapedTurn{1.f, 0.f, 0.f, 0.f}, placedTurn{1.f, 0.f, 0.f, 0.f};
};

}  // namespace qb
