#pragma once
// The HUD of a level on "UI Root": the level countdown (the remaining seconds live in TimerCounter
// and in the label "TimerLabel", where the level controller reads them), the six power buttons
// with their stocks, the five timed powers with their bars in five slots, the extra-time power,
// the computer hacking bar and the password keypad.
#include <array>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/shared.h"

namespace qb {

class GamePlayScript;
class MeshRenderer;
class LineRenderer;

class HUDScript : public Behaviour {
  public:
    // ---- tutorial hooks: set when a power is used during a tutorial level; the tutorials clear
    // them
    static inline Shared<bool> isVisionTimePrompt{false};
    static inline Shared<bool> isLaserPrompt{false};
    static inline Shared<bool> isNoisePower{false};
    static inline Shared<bool> isFreezePower{false};
    static inline Shared<bool> isBothPower{false};

    // ---- designer values: buttons (each with the children "value" and "disable"), bars (each with
    // a child "fill" whose fill amount shows the timer) and the five bar slots, in order
    Ref<GameObject> InvisiblePowerButton, timePowerButton, FreezePowerButton, ShieldPowerButton,
        GluePowerButton, NoisePowerButton;
    Ref<GameObject> InvisiblePower_bar, FreezePower_bar, ShieldPower_bar, GluePower_bar,
        NoisePower_bar;
    Ref<GameObject> first, second, third, forth, fifth;

    // ---- state
    float InvisibleTimer = 1.f, FreezeTimer = 1.f, ShieldTimer = 1.f, GlueTimer = 1.f,
          NoiseTimer = 1.f;
    Ref<GameObject> TimerLabel;  // found at start
    int TimerCounter = 0;        // seconds left in the level
    Vec3 bar_position{0.f};      // the slot chosen last
    Ref<GameObject> currentBar;  // the bar of the power that has just ended

    // ---- hacking and the password panel
    Ref<GameObject> BaseBar, BarToFill, PasswordSystemManager;
    Ref<GameObject> PasswordLabel_0, PasswordLabel_1, PasswordLabel_2, PasswordLabel_3;
    int PasswordCounter = 0;  // keypad presses so far

    void awake() override;
    void start() override;
    void update() override;

    // ---- button handlers (also callable by name)
    void OnInvisiblePowerClick();
    void OnTimerPowerClick();
    void OnFreezePowerClick();
    void OnShieldPowerClick();
    void OnGluePowerClick();
    void OnNoisePowerClick();
    // A keypad button: the text after the first underscore of its name is the digit entered.
    void OnPasswordClick(GameObject& ga);

    // Takes the first free bar slot into bar_position; frees the slot of currentBar.
    void chk_position();
    void chk_empty();
    // One frame of the hacking bar: fills while `isActivate`, drains otherwise.
    void ComputerHackingBar(bool isActivate);

  private:
    struct TimedPower;
    static const std::array<TimedPower, 5> kTimedPowers;
    void onTimedPowerClick(const TimedPower& p);
    void endPower(const TimedPower& p);
    // Draws the burglar at `share` of his own opacity (1: as always), with his ghost outline while
    // below 1: the invisible power fades him for the watchers, never from the player.
    void setGhost(float share);
    void showStocks();

    Routine Wait_Timer_Start();
    Routine Wait_Start_Invisible();
    // The one-second step of freeze, shield, glue and noise.
    Routine timedPowerSteps(const TimedPower& p);

    Ref<GamePlayScript> gps;
    Ref<GameObject> _player;
    std::vector<Ref<MeshRenderer>> render;
    std::vector<float> renderAlpha;  // each renderer's own opacity, which the ghost look scales
    Ref<LineRenderer> ghostOutline;  // the burglar's, when his builder gave him one
};

}  // namespace qb
