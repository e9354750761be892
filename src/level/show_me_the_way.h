#pragma once
// "Show me the way": the offer of a ghost for a player stuck on a level, its price (a rewarded
// video through the ad engine, or cash where the setting asks it) and the ghost run itself. The
// failure panel offers it after the second failure of a level in a row, the pause panel at any
// time. While the ghost walks, the front end draws the ghost world in place of the player's, under
// the ghost bar with its stop button; leaving (a tap on stop, or a moment after the route's end)
// starts the player's level afresh.
#include <memory>

#include "level/ghost_run.h"
#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/shared.h"

namespace qb {

class ShowMeTheWay : public Behaviour {
  public:
    // Failures of one level in a row, over its replays; a completion or another level starts the
    // count again.
    static inline Shared<int> failedMode{0}, failedLevel{0}, failsInARow{0};
    // What ghosts did in this run, for the run report: how many started, whether the last one
    // walked its route to the end, and the stars it earned in its own world.
    static inline Shared<int> ghostRuns{0}, lastGhostStars{0};
    static inline Shared<bool> lastGhostFinished{false};

    static void noteFailed(int mode, int level);
    static void noteCompleted();
    // The failure panel offers the ghost for the level being played.
    static bool offered(int mode, int level);

    Ref<GameObject> Panel_ghost;  // the ghost bar

    void awake() override;
    void update() override;

    // "Show me the way": pays the cash price and starts the ghost, or asks the ad engine for the
    // rewarded video that pays for it.
    void show_me_the_way_btn();
    // Leaves the ghost and starts the level afresh.
    void ghost_stop_btn();
    bool watching() const { return ghost_ != nullptr; }

  private:
    bool startGhost();  // false when the route cannot be read

    std::unique_ptr<GhostWorld> ghost_;
    bool asked_ = false;
    float overFor_ = 0;  // seconds since the ghost's level ended
};

}  // namespace qb
