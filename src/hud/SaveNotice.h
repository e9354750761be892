#pragma once
// Tells the player, over every panel, while the game's saved values cannot be written (a full
// disk, a store refused at start). The line goes once a commit succeeds again.
#include "platform/behaviour.h"

namespace qb {

class SaveNotice : public Behaviour {
  public:
    static constexpr const char* kText = "Progress could not be saved";
    static constexpr const char* kName = "save_failed";

    void update() override;

  private:
    Ref<GameObject> label_;  // made the first time saving fails
};

}  // namespace qb
