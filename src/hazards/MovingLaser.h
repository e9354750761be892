#pragma once
// A laser that slides its beam back and forth between two marker points. The freeze power holds
// it in place, but its beam still kills.
#include "hazards/LaserBeam.h"

namespace qb {

class MovingLaser : public LaserBeam {
  public:
    // ---- designer values
    Ref<GameObject> dummyStartPos, dummyEndPos;  // the two ends of the slide
    float laserEffectiveDistance = 20.f;         // reach of the beam
    float speed = 1.f;                           // world units per second

    void start() override;
    void update() override;

    float direction() const { return dir; }
    // "moving_laser"; "caught", "to_end" or "to_start".
    std::string hazardType() const override { return "moving_laser"; }
    std::string hazardState() const override;

  private:
    void moveAndCastLaser();
    void moveSides();

    Vec3 moveDirection{0.f};
    float dir = 1.f;  // +1 toward dummyEndPos, -1 toward dummyStartPos
};

}  // namespace qb
