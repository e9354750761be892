#pragma once
// Tells the player, over every panel, while the game's saved values cannot be written (a full
// disk, a store that can only be read, a store refused at start). The line goes once a commit
// succeeds again.
#include "platform/behaviour.h"

namespace qb {

class SaveNotice : public Behaviour {
  public:
    static constexpr const char* kText = "Progress could not be saved";
    static constexpr const char* kName = "save_failed";

    // The boot scene's notice, on the shell: over every menu and panel (on a root of its own, kept
    // alive, made the first time saving fails), it tells the player on the first screen they see
    // (the privacy prompt or the home menu) and stops once a level starts, where the level's own
    // notice says it.
    bool untilALevelStarts = false;

    void update() override;

  private:
    Ref<GameObject> label_;  // made the first time saving fails
    bool done_ = false;
};

}  // namespace qb
