#pragma once
// Prefabs of the level objects that scripts create at run time.
#include "platform/behaviour.h"

namespace qb {

class Engine;

// Removes its object `seconds` of game time after it starts (short-lived effects).
class DestroyAfter : public Behaviour {
  public:
    float seconds = 1.f;
    void start() override;

  private:
    Routine life();
};

// Registers "key_particle", a golden burst where a key was taken, gone after about a second,
// "dollar_fly", a coin flipping as it flies toward the HUD's money, and "ScoreEffect", the sparks
// and spinning ring of an extra-time use (the HUD removes it).
void registerObjectPrefabs(Engine& engine);

}  // namespace qb
