/*
 * Traces a laser's ray, stretches the drawn line to what it meets and tries to catch the burglar
 * there. findParts comes first: until it has filled the two references, frozen answers false and
 * no line is drawn.
 */
#include "hazards/LaserBeam.h"

#include "platform/engine.h"
#include "state/GamePlayScript.h"
#include "state/caught.h"

namespace qb {

namespace {
constexpr float kHarmlessAlpha = 0.3f;
}

void LaserBeam::findParts() {
    gameplayscript = GamePlayScript::onUiRoot(engine());
    lineRenderer = gameObject().getComponent<LineRenderer>();
}

bool LaserBeam::frozen() const {
    const GamePlayScript* gps = gameplayscript.get();
    return gps && gps->isAllFreezePowerValueStart;
}

void LaserBeam::showBeamState() {
    LineRenderer* line = lineRenderer.get();
    if (!line) return;
    const GamePlayScript* gps = gameplayscript.get();
    const float a = gps && gps->isShieldPowerValueStart ? kHarmlessAlpha : 1.f;
    line->startColor.a = a;
    line->endColor.a = a;
}

void LaserBeam::castBeam(float reach) {
    GameObject* shoot = laserShootPoint.get();
    if (!shoot) return;
    const Vec3 from = shoot->transform().position();
    const Vec3 dir = shoot->transform().rotation() * Vec3(0.f, 0.f, -1.f);
    forward = dir * reach;
    hitInfo = RaycastHit{};
    // A beam that meets nothing keeps last frame's drawing.
    if (!engine().physics().raycast(from, dir, reach, &hitInfo)) return;
    // Reached on a hit only, so after a miss objectHit still names the last thing struck although
    // hitInfo is blank.
    objectHit = hitInfo.gameObject;
    if (LineRenderer* line = lineRenderer.get()) {
        Vec3 end = hitInfo.point;
        // Levels the drawn end with the shoot point, whatever height the ray struck at.
        end.y = from.y;
        line->positions = {from, end};
    }
    const GamePlayScript* gps = gameplayscript.get();
    if (objectHit && objectHit->compareTag("Player") && catchBurglar(CaughtBy::Laser, gps, shoot))
        playerCaught = true;
}

}  // namespace qb
