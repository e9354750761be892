#include "hazards/RotaryLaser.h"

#include "platform/engine.h"
#include "state/GamePlayScript.h"

namespace qb {

void RotaryLaser::start() {
    findParts();
    Vec3 e = transform().eulerAngles();
    e.y = startingRotationY;
    transform().setEulerAngles(e);
}

void RotaryLaser::update() {
    showBeamState();
    if (GamePlayScript::levelCompleted_stop_movement || playerCaught) return;
    turnAndCastLaser();
}

void RotaryLaser::turnAndCastLaser() {
    Vec3 e = transform().eulerAngles();
    float y = e.y;  // 0..360
    if (!frozen()) {
        if (gameObject().name() == "RotaryLaserCorner") {
            // A step over a window misses it; the laser then turns on until the next window.
            if (y >= 90.f && y <= 91.f) isreached = -1;
            if (y >= 0.f && y <= 1.f) isreached = 1;
        }
        const float step = rotationSpeed * engine().clock().deltaTime * direction;
        y += isreached == -1 ? -step : step;
        e.y = y;
        transform().setEulerAngles(e);
    }
    // The beam follows the shoot point; while frozen that is the direction of the last turn.
    castBeam(laserReach);
}

std::string RotaryLaser::hazardType() const {
    return gameObject().name() == "RotaryLaserCorner" ? "rotary_laser_corner" : "rotary_laser";
}

std::string RotaryLaser::hazardState() const {
    return playerCaught ? "caught" : "turning";
}

}  // namespace qb
