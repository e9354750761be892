#include "hazards/PolicePathManager.h"

#include <algorithm>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "state/GamePlayScript.h"

namespace qb {

void PolicePathManager::awake() {
    Transform* holder = motherHolder ? &motherHolder->transform() : nullptr;
    const int count = holder ? holder->childCount() : 0;
    waypoints.assign(static_cast<std::size_t>(count), Ref<GameObject>());
    for (int i = 0; i < count; ++i) {
        waypoints[static_cast<std::size_t>(index)] = &holder->child(i)->gameObject();
        ++index;
    }
    if (startDelay > 0.f)
        startRoutine("activate", activate());
    else
        activeToMove = true;
}

Routine PolicePathManager::activate() {
    co_await WaitSeconds{startDelay};
    activeToMove = true;
}

void PolicePathManager::start() {
    xform = &transform();
    currentHeading = xform->forward();
    if (waypoints.empty()) {
        logLine("No waypoints on " + gameObject().name());
        setEnabled(false);
    }
    targetwaypoint = 0;
    gameplayscript = GamePlayScript::onUiRoot(engine());
}

void PolicePathManager::update() {
    const GamePlayScript* gps = gameplayscript.get();
    if (GamePlayScript::levelCompleted_stop_movement) return;
    if (gps && (gps->isGluePowerValueStart || gps->isAllFreezePowerValueStart)) return;
    if (!activeToMove) return;
    GameObject* target = waypoints[static_cast<std::size_t>(targetwaypoint)].get();
    if (!target) return;  // a waypoint removed from the level leaves the officer standing

    const float dt = engine().clock().deltaTime;
    const Vec3 targetPos = target->transform().position();
    Vec3 pos = xform->position();
    const Vec3 toTarget = targetPos - pos;
    // The direction is taken afresh each frame, so a step past the waypoint walks back to it. On
    // the waypoint itself the step is zero rather than undefined.
    const float len = glm::length(toTarget);
    moveDirection = (len > 0.f ? toTarget / len : Vec3(0.f)) * dt * speed;
    currentHeading = glm::mix(currentHeading, moveDirection, std::clamp(damping * dt, 0.f, 1.f));
    pos += moveDirection;
    xform->setPosition(pos);
    // Only the heading's direction matters; a zero heading keeps the facing.
    if (faceHeading && glm::dot(currentHeading, currentHeading) > 0.f)
        xform->lookAt(pos + currentHeading);

    if (glm::distance(pos, targetPos) <= waypointRadius) {
        ++targetwaypoint;
        if (targetwaypoint == static_cast<int>(waypoints.size())) {
            targetwaypoint = 0;
            if (!loop) setEnabled(false);
        }
    }
}

std::string PolicePathManager::hazardState() const {
    return activeToMove ? "walking to " + std::to_string(targetwaypoint) : "waiting";
}

}  // namespace qb
