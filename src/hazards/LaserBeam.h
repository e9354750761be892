#pragma once
// What moving and rotary lasers share: a beam cast as a ray from the shoot point along its local
// -Z axis each frame, drawn by the laser's own line renderer up to what it hits, that ends the
// level when it reaches the burglar unless the shield power runs.
#include "hazards/hazard_readout.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/physics.h"

namespace qb {

class GamePlayScript;

class LaserBeam : public Behaviour, public HazardReadout {
  public:
    // Where the beam starts; the beam runs along its local -Z axis.
    Ref<GameObject> laserShootPoint;

    // ---- read-outs for tests and the runner's dumps
    bool caughtPlayer() const { return playerCaught; }
    GameObject* lastHit() const { return objectHit.get(); }

  protected:
    // Finds the game state and the line renderer; call from start().
    void findParts();
    // Casts the beam with the given reach, redraws it when it hits, catches the burglar.
    void castBeam(float reach);
    // Shows the beam bright while it kills and faint while the shield makes it harmless.
    void showBeamState();
    bool frozen() const;

    bool playerCaught = false;
    Ref<GamePlayScript> gameplayscript;
    RaycastHit hitInfo;
    Vec3 forward{0.f};  // beam direction times reach
    Ref<GameObject> objectHit;
    Ref<LineRenderer> lineRenderer;
};

}  // namespace qb
