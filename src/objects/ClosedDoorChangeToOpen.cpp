#include "objects/ClosedDoorChangeToOpen.h"

#include "state/burglar_state.h"

namespace qb {

void ClosedDoorChangeToOpen::start() {
    if (changeDoor) changeDoor->setActive(false);
}

void ClosedDoorChangeToOpen::onCollisionEnter(Collider&) {
    // Any contact will do; only the burglar can push against a door.
    if (BurglarState::totalKeyFound <= 0) return;
    if (changeDoor) changeDoor->setActive(true);
    if (closedDoor) closedDoor->setActive(false);
}

}  // namespace qb
