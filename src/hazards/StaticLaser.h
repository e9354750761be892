#pragma once
// A fixed laser beam that switches itself on and off: dark for startDelay, then on for one second
// and off for laserMainOfftime (drawn once per level), over and over. The beam kills by trigger
// contact (tag "staticLaser", handled by the burglar). Hacking enough computers shuts it down
// once: it goes dark at once and lights again at its next on-phase.
#include <string>
#include <vector>

#include "hazards/hazard_readout.h"
#include "platform/behaviour.h"
#include "platform/components.h"

namespace qb {

class GamePlayScript;

class StaticLaser : public Behaviour, public HazardReadout {
  public:
    // ---- designer values
    bool requireKeyToShutdown = false;
    int howManyKeyRequired = 0;  // hacked computers needed for the shutdown
    // The beam: a renderer whose material alpha shows it and a collider tagged "staticLaser".
    Ref<GameObject> laserRay;
    float laserOffTimeMin = 3.f;
    float laserOffTimeMax = 5.f;
    float startDelay = 0.5f;
    std::string openSfx = "laserOpen";
    std::vector<Ref<GameObject>> openFx;  // shown for 2 seconds at the shutdown
    // The beam's place while it is dark (optional; the level builder sets it): a faint line that
    // blinks bright for kWarnTime before the beam lights.
    Ref<LineRenderer> darkBeam;

    static constexpr float kWarnTime = 1.f;

    void awake() override;
    void start() override;
    void update() override;

    // The named steps of the cycle.
    void laserManager();
    void fadeintimer();
    void fadeouttimer();
    void fade(const std::string& state);  // "in": alpha 0 to 1, "out": 1 to 0
    void deactiveFX();
    void deactiveFXafter2sec();
    void playSfx(const std::string& clip);

    // ---- read-outs for tests and the runner's dumps
    float offTime() const { return laserMainOfftime; }
    bool shutDown() const { return isOff; }
    bool beamHarmful() const;  // the beam collider is enabled
    // Seconds of game time until the next on-phase is due (negative once it is overdue).
    double timeToLight() const;
    float beamAlpha() const;
    // "static_laser"; "shut_down", "on" or "off".
    std::string hazardType() const override { return "static_laser"; }
    std::string hazardState() const override;

  private:
    Routine startRoutineBody();
    Routine fadeRoutine(float from, float to);
    void setAlpha(float a);
    void showDarkBeam();
    Collider* beamCollider() const;

    float laserMainOfftime = 0.f;
    bool canLaserStart = false;
    bool isOff = false;
    double nextOnAt = 0.0;  // game time the next on-phase is due
    Ref<GamePlayScript> gameplayscript;
    Ref<MeshRenderer> MAT;  // the beam renderer; its own material's alpha is faded
};

}  // namespace qb
