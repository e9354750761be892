/*
 * Scales the turn by frame time, so the frame rate does not change the speed.
 */
#include "objects/KeyRotator.h"

#include "platform/engine.h"

namespace qb {

void KeyRotator::update() {
    transform().rotate(Vec3(0.f, rotationSpeed * engine().clock().deltaTime, 0.f), Space::Self);
}

}  // namespace qb
