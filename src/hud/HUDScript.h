#pragma once
// The HUD of a level: it runs the level countdown. The remaining seconds are kept in TimerCounter
// and written into the label "TimerLabel" once per second, where the level controller reads them.
#include <string>

#include "platform/behaviour.h"

namespace qb {

class HUDScript : public Behaviour {
  public:
    Ref<GameObject> TimerLabel;  // found at start
    int TimerCounter = 0;        // seconds left in the level

    void start() override;

  private:
    Routine Wait_Timer_Start();
};

// The integer a label's text shows: optional blanks and sign, then the leading digits ("12" and
// "12s" read 12, "00" reads 0); a text without leading digits reads 0. Clamped to the int range.
int labelInt(const std::string& text);

}  // namespace qb
