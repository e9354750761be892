#pragma once
// A press machine: two wings that slide toward each other along their local Z axis, hold shut for
// 0.75 s, slide apart and wait 2 s, over and over. A burglar standing between the wings (the inner
// detector reports it) while they close is caught once they are 1.2 units apart or less. The wings
// themselves ("pressWing") kill on contact; the burglar handles that. Freeze holds a stroke where
// it is, and so does the world freeze, so a stroke never moves or catches after the level has
// ended.
#include <string>
#include <vector>

#include "hazards/hazard_readout.h"
#include "platform/behaviour.h"
#include "platform/components.h"

namespace qb {

class GamePlayScript;

class PressMachine : public Behaviour, public HazardReadout {
  public:
    // ---- designer values
    Ref<GameObject> innerPressDetector;               // tagged "innerPressWingDetector"
    std::vector<Ref<GameObject>> outerPressDetector;  // tagged "outerPressWingDetector"
    Ref<GameObject> leftWing, rightWing;              // the left wing sits at the larger local Z
    bool isAutomatic = true;                          // false: the machine never moves
    float startDelay = 0.f;                           // seconds before the first press
    float closeSpeed = 4.f;             // a closing stroke lasts 1 / closeSpeed seconds
    float openSpeed = 0.2f;             // an opening stroke lasts 1 / openSpeed seconds
    std::string slamSfx = "pressSlam";  // played when the wings catch the burglar
    // Shown blinking for kWarnTime before each close (optional; the level builder sets it).
    Ref<GameObject> warningLight;
    // This machine's own phase (optional; the level builder sets them): an arc over the machine
    // that shrinks as the next close comes and stands full while the wings close or stay shut, and
    // the danger strip between the wings, dim while open, blinking with the warning, bright shut.
    Ref<LineRenderer> phaseArc;
    Ref<MeshRenderer> dangerStrip;

    // ---- run-time state the burglar's detector contacts write
    bool playerCaught = false;
    bool isPlayerBetweenMyWings = false;  // inside the inner detector
    bool isPlayerOutsideMyWings = false;  // inside an outer detector; the machine does not read it

    static constexpr float kWingWidth = 0.5f;  // gap between the wings' centres when shut
    static constexpr float kCatchGap = 1.2f;   // wings this close catch a burglar between them
    static constexpr float kShutTime = 0.75f;  // shut before the opening stroke
    static constexpr float kOpenWait = 2.f;    // open before the next press may start
    static constexpr float kWarnTime = 0.6f;   // the warning light blinks this long before a close

    void awake() override;
    void start() override;
    void update() override;

    // The named steps of the cycle.
    void secondPress();
    void delayOfNextPressflag();
    void calculateWingsDistance();
    void updateTriggersStatus();
    // The burglar ran into a wing: the machine slams and throws up dust (its ParticleBurst, when it
    // has one). The wing's contact itself ends the level.
    void wingHitBurglar();

    // ---- read-outs for tests, the runner's dumps and the desktop
    float wingsDistance() const { return wingsLocalDistance(); }  // where the wings are now
    bool closing() const { return isClosing; }
    bool halted() const { return halt; }
    bool warning() const { return warnOn; }
    // Seconds of game time until the next close begins, as far as it can be told now (0 while
    // closing or shut, negative when no close is coming).
    double timeToClose() const;
    // "press_machine"; "caught", "idle", "waiting", "closing", "shut", "opening" or "open".
    std::string hazardType() const override { return "press_machine"; }
    std::string hazardState() const override;

  private:
    enum class Stroke { None, Closing, Opening };
    Routine startRoutineBody();
    Routine press();
    Routine strokeRoutine(bool closingStroke);
    float wingsLocalDistance() const;
    void showWarning();
    void showPhase();

    bool isPressingFlag = false;
    bool startFlag = false;
    float distanceOfWings = 0.f;
    const float wingWidth = kWingWidth;
    float leftPressPoint = 0.f, rightPressPoint = 0.f;
    float leftWingOrigin = 0.f, rightWingOrigin = 0.f;
    bool halt = false;
    bool isClosing = true;
    Stroke stroke = Stroke::None;
    float strokeProgress = 0.f;  // p of the stroke under way
    double nextCloseAt = -1.0;   // game time the next close is due, for the warning
    bool warnOn = false;
    Ref<GamePlayScript> gameplayscript;
};

}  // namespace qb
