#pragma once
// The screen of a computer the burglar can hack. It shows the computer's state, which lives in the
// tag of the computer object (its parent): idle (dim blue, a slow cursor blink), being hacked
// (amber, flickering faster as the HUD's hacking bar fills) and hacked (steady green).
#include "platform/behaviour.h"

namespace qb {

class GamePlayScript;
class MeshRenderer;

class ComputerScreen : public Behaviour {
  public:
    enum class State { Idle, Hacking, Hacked };

    void start() override;
    void update() override;
    State state() const { return state_; }

  private:
    Ref<GamePlayScript> gps;
    Ref<MeshRenderer> screen;
    State state_ = State::Idle;
};

}  // namespace qb
