/*
 * Latches a flag on the first contact with an object tagged Player; update does nothing until then
 * and turns the gate by frame time afterwards.
 */
#include "objects/door_gate.h"

#include "platform/engine.h"
#include "platform/physics.h"

namespace qb {

void door_gate::start() {
    isRotate = false;
}

void door_gate::onCollisionEnter(Collider& other) {
    if (other.gameObject().compareTag("Player")) isRotate = true;
}

void door_gate::update() {
    if (!isRotate) return;
    // Yaw decreases: counter-clockwise seen from above.
    transform().rotate(Vec3(0.f, -100.f * engine().clock().deltaTime, 0.f), Space::World);
}

}  // namespace qb
