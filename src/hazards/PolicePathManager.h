#pragma once
// A police officer's patrol: walks the officer from waypoint to waypoint at a constant speed,
// turns it smoothly toward where it goes, and starts over at the first waypoint after the last.
// The patrol never looks for the burglar; the officer's "police" trigger and its flashlight's
// CcCam do. Freeze and glue, and the end of the level, hold it where it is.
#include <vector>

#include "hazards/hazard_readout.h"
#include "platform/behaviour.h"

namespace qb {

class GamePlayScript;

class PolicePathManager : public Behaviour, public HazardReadout {
  public:
    // ---- designer values
    float startDelay = 0.f;  // seconds after creation before the officer walks
    float speed = 1.f;       // world units per second
    // Its direct children, in sibling order, are the route's waypoints.
    Ref<GameObject> motherHolder;

    void awake() override;
    void start() override;
    void update() override;

    // ---- read-outs for tests and the runner's dumps
    bool walking() const { return activeToMove; }
    int targetWaypoint() const { return targetwaypoint; }
    const std::vector<Ref<GameObject>>& route() const { return waypoints; }
    // "officer"; "walking to N" (the waypoint index) or "waiting".
    std::string hazardType() const override { return "officer"; }
    std::string hazardState() const override;

  private:
    Routine activate();

    bool activeToMove = false;
    const float waypointRadius = 0.1f;
    const bool loop = true;
    const bool faceHeading = true;
    const float damping = 4.f;
    Vec3 currentHeading{0.f};
    Vec3 moveDirection{0.f};
    int targetwaypoint = 0;
    Transform* xform = nullptr;  // its own transform, which lives as long as the behaviour
    std::vector<Ref<GameObject>> waypoints;
    int index = 0;
    Ref<GamePlayScript> gameplayscript;
};

}  // namespace qb
