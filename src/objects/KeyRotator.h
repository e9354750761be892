#pragma once
// Spins a key pickup about its own vertical axis. The key object carries the tag "key"; the
// burglar's trigger contact takes it.
#include "platform/behaviour.h"

namespace qb {

class KeyRotator : public Behaviour {
  public:
    void update() override;

  private:
    float rotationSpeed = 90.f;  // degrees per second
};

}  // namespace qb
