#pragma once
// A closed door that swaps to its open version on the first contact after a key was taken. It
// never closes again. With no key the closed door simply stays solid. The behaviour sits on the
// closed door (the object whose collider the burglar touches).
#include "platform/behaviour.h"

namespace qb {

class ClosedDoorChangeToOpen : public Behaviour {
  public:
    Ref<GameObject> closedDoor;  // shown at first; carries the solid collider
    Ref<GameObject> changeDoor;  // shown once opened

    void start() override;
    void onCollisionEnter(Collider& other) override;
};

}  // namespace qb
