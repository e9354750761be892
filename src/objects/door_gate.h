#pragma once
// A revolving gate: still until the burglar pushes it, then it turns about its own position at
// 100 degrees per second for the rest of the level.
#include "platform/behaviour.h"

namespace qb {

class door_gate : public Behaviour {
  public:
    void start() override;
    void update() override;
    void onCollisionEnter(Collider& other) override;

    bool spinning() const { return isRotate; }

  private:
    bool isRotate = false;
};

}  // namespace qb
