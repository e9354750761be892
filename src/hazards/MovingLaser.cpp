/*
 * Slides a laser between two markers and casts its beam after each move. The opacity is refreshed
 * first, even under the world freeze; sliding and casting both stop once the burglar is caught.
 */
#include "hazards/MovingLaser.h"

#include "platform/engine.h"
#include "state/GamePlayScript.h"

namespace qb {

void MovingLaser::start() {
    findParts();
    if (dummyStartPos) transform().setPosition(dummyStartPos->transform().position());
}

void MovingLaser::update() {
    showBeamState();
    if (GamePlayScript::levelCompleted_stop_movement || playerCaught) return;
    moveAndCastLaser();
}

void MovingLaser::moveAndCastLaser() {
    if (!frozen()) moveSides();
    castBeam(laserEffectiveDistance);
}

void MovingLaser::moveSides() {
    if (!dummyStartPos || !dummyEndPos) return;
    const Vec3 a = dummyStartPos->transform().position();
    const Vec3 b = dummyEndPos->transform().position();
    const Vec3 pos = transform().position();
    // Within 0.2 units of a marker the direction turns; elsewhere it keeps its last value, so a
    // single step must not jump the whole zone.
    if (glm::distance(pos, b) < 0.2f)
        dir = -1.f;
    else if (glm::distance(pos, a) < 0.2f)
        dir = 1.f;
    const float len = glm::distance(a, b);
    if (len <= 0.f) return;  // both ends in one place: nowhere to slide
    moveDirection = (b - a) / len * speed * dir;
    transform().setPosition(pos + moveDirection * engine().clock().deltaTime);
}

std::string MovingLaser::hazardState() const {
    if (playerCaught) return "caught";
    return dir > 0 ? "to_end" : "to_start";
}

}  // namespace qb
