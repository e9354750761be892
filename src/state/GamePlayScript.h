#pragma once
// The game state shared by every behaviour: per-level event flags, the money of the level, the
// world freeze, and in-memory mirrors of the saved settings, stocks and counters. The statics live
// for the whole run; the power flags are instance fields of the one GamePlayScript on "UI Root".
#include "platform/behaviour.h"

namespace qb {

class GamePlayScript : public Behaviour {
  public:
    // ---- static state, in declaration order
    static bool isLevelOver;
    static bool islevelCompleted;
    static bool levelCompleted_stop_movement;
    static bool isMoreBtnActive;
    static bool isMute;
    static bool isTutorial_mode3;
    static int Total_cash;
    static int level_target;
    static int invisiblePowerValue, allFreezePowerValue, shieldPowerValue, gluePowerValue,
        noisePowerValue, extraLifeValue;
    static int noOfTimePowerCollected;
    static int currentGamePlayMoney;
    static bool isJoystick;
    static bool isSelectionPrompt;
    static bool isTutorial;
    static bool isTutCollide;
    static bool isTutorial_level2, isTutorial_level3;
    static bool isTutMoneyCollider;
    static bool iskeyFound;
    static bool isComputerTutorial;
    static float musicVolume;
    static int ShowHighestScore;
    static int Total_Stars;
    static int invisible_power_count, freeze_power_count, shield_power_count, glue_power_count,
        noise_power_count, extra_time_count;
    static int allPowerInOnceCount;

    // ---- instance fields: the running powers
    bool isInvisiblePowerValueStart = false;
    bool isAllFreezePowerValueStart = false;
    bool isShieldPowerValueStart = false;
    bool isGluePowerValueStart = false;
    bool isNoisePowerValueStart = false;
    bool isComputerHackPowerValueStart = false;
    float isComputerHackPowerAmount = 0.f;
    bool isTutorialCompleted = false;

    void start() override;
    void update() override;

    // The GamePlayScript on "UI Root", or null.
    static GamePlayScript* onUiRoot(Engine& engine);
    // Sets every static back to its value at application start (tests and the headless runner).
    static void resetStatics();
    // The saved "musicVolume", or its default 1.0 while no start-up has saved it yet.
    static float savedMusicVolume();
    // Reads every saved value into its mirror, writing the default of each absent key. The
    // start-up runs it; the boot scene runs it too, so the menus and the first level find the
    // defaults in place.
    static void loadSavedState();

    // Cash and stocks never grow past these, so no sum can overflow and every label has room.
    static constexpr int kMaxCash = 999'999'999;
    static constexpr int kMaxStock = 9'999;
    // a + b, kept within 0..cap.
    static int cappedSum(long long a, long long b, int cap);
};

}  // namespace qb
