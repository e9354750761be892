#pragma once
// A debug overlay of one police route: green line segments through its waypoints, closed back to
// the first, as the officer walks it. Hidden unless the setting "debug.draw_routes" or the static
// showRoutes (a debug key may flip it) turns it on; it has no effect on play.
#include <vector>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/shared.h"

namespace qb {

class DrawPathsInEditor : public Behaviour {
  public:
    std::vector<Ref<GameObject>> waypoints;
    // The line it draws on (the builder puts one on the same object).
    Ref<LineRenderer> line;

    // Shows every route of the level while set; read each frame.
    static inline Shared<bool> showRoutes{false};

    void start() override;
    void update() override;

  private:
    bool fromSettings_ = false;
};

}  // namespace qb
