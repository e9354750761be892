#pragma once
// A laser that turns its beam about the vertical axis: in full circles, or, on an object named
// "RotaryLaserCorner", to and fro between the world yaws 0 and 90. The freeze power stops the
// turning, but the beam still kills.
#include "hazards/LaserBeam.h"

namespace qb {

class RotaryLaser : public LaserBeam {
  public:
    // ---- designer values
    float direction = 1.f;          // turn multiplier: 1 one way, -1 the other
    float startingRotationY = 0.f;  // world yaw set at start, degrees
    float rotationSpeed = 15.f;     // degrees per second
    float laserReach = 15.f;
    int isreached = 1;  // corner laser: 1 raises the yaw, -1 lowers it

    void start() override;
    void update() override;
    // "rotary_laser" or "rotary_laser_corner"; "caught" or "turning".
    std::string hazardType() const override;
    std::string hazardState() const override;

  private:
    void turnAndCastLaser();
};

}  // namespace qb
