#pragma once
// The shell behaviour of the boot scene "engine": the state of it that other parts of the game
// read.
#include "platform/behaviour.h"
#include "platform/shared.h"

namespace qb {

class vintaro_engine : public Behaviour {
  public:
    static inline Shared<int> invited_friends{0};  // as last reported by the host
};

}  // namespace qb
