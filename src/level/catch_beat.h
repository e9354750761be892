#pragma once
// The moment of a catch, before the failure panel comes in: the world stands still, an alarm
// flashes over the screen and what caught the burglar is marked where it stands (a ring round it
// and a strike from it to the burglar, who is ringed too; for the time-out, the countdown) for one
// beat of real time, so the beat lasts as long whatever the clock's time scale. The flash keeps
// taps off the HUD while it is up.
#include "platform/object.h"
#include "state/caught.h"

namespace qb {

class Engine;
struct LevelScreen;

class CatchBeat {
  public:
    // The name under which the beat holds the world still; the hold stays with the level end's.
    static constexpr const char* kHoldCaught = "caught";
    static constexpr double kSeconds = 1.0;

    // Holds the world and puts up the flash over the HUD under `uiRoot` and the marks; `timer` is
    // the countdown's label. The flash is the screen's `catch_flash` while it is up.
    void begin(Engine& e, LevelScreen& screen, GameObject* uiRoot, CaughtBy cause,
               const Catcher& catcher, GameObject* timer);
    // Shows the beat at the real time `now`. Once it is over it takes the flash and the marks
    // down and returns false.
    bool show(double now);

  private:
    void markCatcher(double now);
    void markTimer(bool hot);

    CaughtBy cause_ = CaughtBy::None;
    Catcher catcher_;
    bool hasCatcher_ = false;
    Ref<GameObject> flash_, mark_, burglar_, timer_;
    double startedAt_ = -1.0;
};

}  // namespace qb
