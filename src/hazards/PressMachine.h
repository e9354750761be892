#pragma once
// The press machine's behaviour. The burglar's detector contacts tell it where the burglar stands;
// the machine's own slamming cycle reads these two flags.
#include "platform/behaviour.h"

namespace qb {

class PressMachine : public Behaviour {
  public:
    bool isPlayerBetweenMyWings = false;  // inside the inner detector
    bool isPlayerOutsideMyWings = false;  // inside the outer detector
};

}  // namespace qb
