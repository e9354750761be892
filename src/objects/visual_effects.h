#pragma once
// Small cosmetic behaviours. None of them changes the state of the game.
#include <random>
#include <string>

#include "objects/object_prefabs.h"
#include "platform/behaviour.h"
#include "platform/components.h"

namespace qb {

// At the start of a level a plane over the view fades from opaque to clear in one second, then
// moves below the floor. It has no collider: a solid plane over the whole level would stand in
// the way of everything while it fades.
class FadePlane : public Behaviour {
  public:
    void awake() override;
    void start() override;

  private:
    Routine fade();
    Material* mat = nullptr;  // the plane renderer's own material
};

// A flying dollar: moves toward the scene object "dollar" and is gone a moment later. With no
// "dollar" in the scene it stays where it is and still goes.
class dollarAnimation : public Behaviour {
  public:
    void awake() override;
    void start() override;
    void update() override;

  private:
    Routine generate_customer3();
    float speedNow() const;

    Vec3 initialPosition{0.f};
    Ref<GameObject> target;
    float startX = 0.f;
};

// Keeps its object over the floor point under a HUD widget (at height 1.5, above the walls), so a
// world effect can fly toward something on the HUD.
class FollowHudWidget : public Behaviour {
  public:
    Ref<GameObject> widget;
    void update() override;
};

// A word that pops up on the HUD over a point of the level (the cash's amount at its pile, "Key!",
// "Hacked!"): it grows in, rises a little while it stays over that point as the camera moves, fades
// and is gone after `life` seconds of level time.
class PickupPop : public Behaviour {
  public:
    Vec3 at{0.f};
    float life = 1.2f;
    void update() override;

  private:
    float age_ = 0.f;
};

// Shows a PickupPop of `text` in `color` over the level point `at`, on the HUD ("Panel_GamePlay"); none
// without a HUD or a camera.
void popOverLevel(Engine& e, Vec3 at, const std::string& text, Color color);

// Flickers its object's transparency at random, as a light or a screen does: a new alpha between
// 0.16 and about 0.99 every 0.08 seconds of level time.
class MatAlphaRandomizer : public Behaviour {
  public:
    void awake() override;
    void update() override;

  private:
    std::mt19937 flicker;
    float flickPowerBase = 0.16f;
    float flickDelay = 0.08f;
    float startTime = 0.f;  // level time of the next flicker
};

// Spins its object about the world vertical axis at 100 degrees per second.
class Rotate : public Behaviour {
  public:
    void start() override;
    void update() override;

  private:
    Vec3 angle{0.f};  // Euler angles, degrees
};

// Spins its object about its own z axis at 500 degrees per second.
class roller_rotation : public Behaviour {
  public:
    void update() override;
};

// Removes its object 0.2 seconds after it starts, for short particle bursts.
class FastParticleDestroyer : public DestroyAfter {
  public:
    FastParticleDestroyer() { seconds = 0.2f; }
};

// The behaviour of the extra-time resource "ScoreEffect": it picks a point near where it was made
// and a height that sinks over time. It draws nothing; the resource's own parts give the look, and
// whoever made it removes it.
class ScoreEffect : public Behaviour {
  public:
    std::string textSkin;  // text skins offered to a label drawing; nothing uses them yet
    std::string textSkin1;

    void start() override;
    void update() override;

    float Point = 10.f;
    float targY = 0.f;
    Vec3 PointPosition{0.f};
};

// Button handlers: "Restart" types a label's text again, "EE" writes "gg" to the log.
class TestEffect : public Behaviour {
  public:
    Ref<GameObject> Label;  // the label whose typewriter effect is replayed

    void awake() override;
    void Restart();
};

}  // namespace qb
