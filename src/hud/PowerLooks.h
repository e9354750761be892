#pragma once
// What the running powers look like in the world, beside the HUD's bars: a shield bubble around
// the burglar, officers and cameras tinted icy while frozen, a glue puddle under every officer
// while glue runs, and a ring of silence around the burglar under the noise power. (The invisible
// power blinks the burglar itself, and the watchers drop their sight rays.) It only draws: nothing
// here changes how the game plays.
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace qb {

class GamePlayScript;
class MeshRenderer;

class PowerLooks : public Behaviour {
  public:
    void update() override;

    // Read-outs for tests.
    bool shieldShown() const;
    bool frozenTint() const { return frozen_; }
    int gluePuddles() const;

  private:
    struct Tinted {
        Ref<MeshRenderer> renderer;
        Color original;
    };
    void findWorld();
    void setFrozen(bool frozen);

    Ref<GamePlayScript> gps;
    Ref<GameObject> player, shield, hush;
    std::vector<Ref<GameObject>> puddles;
    std::vector<Tinted> tinted;
    bool found_ = false;
    bool frozen_ = false;
};

}  // namespace qb
