#include "objects/ClosedDoorChangeToOpen.h"

#include "player/PlayerManager.h"

namespace qb {

void ClosedDoorChangeToOpen::start() {
    if (changeDoor) changeDoor->setActive(false);
}

void ClosedDoorChangeToOpen::onCollisionEnter(Collider&) {
    // Any contact will do; only the burglar can push against a door.
    if (PlayerManager::totalKeyFound <= 0) return;
    if (changeDoor) changeDoor->setActive(true);
    if (closedDoor) closedDoor->setActive(false);
}

}  // namespace qb
