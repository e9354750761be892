#pragma once
// The burglar: walks where the finger points (touch-to-walk) or where the on-screen joystick
// points, and turns its contacts with the level into the game's events (caught, key taken, exit
// reached, press detectors, computer hacking, tutorial colliders). The level controller watches the
// flags it sets; it never decides the outcome itself.
#include <array>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/physics.h"
#include "platform/shared.h"
#include "platform/ui.h"

namespace qb {

class GamePlayScript;
class AnimatedAtlas;

class PlayerManager : public Behaviour {
  public:
    // ---- designer values
    bool smoothFollow = true;  // touch scheme: turn and walk smoothly, or snap and step
    float speed = 3.f;         // touch scheme: world units per second at full acceleration
    // Clips for taking a key and finishing a hack; one of the two is chosen each time.
    std::array<std::string, 2> eatKeySfx{"key1", "key2"};

    // The counters the level's things read are in BurglarState (state/burglar_state.h).

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onCollisionEnter(Collider& other) override;
    void onCollisionStay(Collider& other) override;
    void onCollisionExit(Collider& other) override;

    // The parts of a w x h pixel screen whose touches belong to the HUD and never make the burglar
    // walk: the corner buttons' tenths at the bottom left and top right, and with the powers menu
    // open the whole left strip it covers.
    static std::vector<Rect> hudTouchZones(float w, float h, bool powersMenuOpen);

    // Read-outs of the run-time state, for the HUD, the runner's dumps and tests.
    float speedFraction() const { return speedModifier; }
    const Vec3& walkTarget() const { return inputPos; }
    bool finished() const { return levelIsFinished; }
    bool halted() const { return halt; }

  private:
    void joystickStep();
    void touchStep();
    // Comes to a stop and forgets the walking target.
    void standStill();
    bool lookingAround();
    void turn();
    void walk();
    void coast();
    void stopAnimating();
    void setHeight(float y);
    void playOwn(const std::string& clip);
    void playRandomKeySfx();
    // Counts a hacked computer toward keyFoundForLaser; false when it was counted already.
    bool countComputer(GameObject& computer);
    Routine WaitforOneSecond();

    Vec3 inputPos{0.f};
    Vec3 lastPos{0.f};
    float speedModifier = 0.f;
    float minDistanceToTarget = 0.1f;
    float lookDelay = 10.f;
    bool levelIsFinished = false;
    bool halt = false;
    Ref<GamePlayScript> gameplayscript;
    std::vector<Ref<GameObject>> hackedComputers;  // counted in keyFoundForLaser
    Vec3 tempVector{0.f};
    Vec3 moveDirection{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
};

// Drifts its object along its own left direction at 0.3 world units per second.
class player_keyControl : public Behaviour {
  public:
    void update() override;
};

}  // namespace qb
