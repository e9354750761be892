#pragma once
// The level controller on "UI Root" of the gameplay scene "mode1": puts the HUD and the panels in
// their starting state, applies the level tables, creates the level content on the first frame and
// then enables the game state and the HUD, runs the intro, keeps the HUD indicators up to date and
// turns the level-over and level-completed flags into the failure and completion sequences with
// cash, score, stars, unlocks and the best score. Its button handlers are callable by name.
#include <optional>
#include <string>

#include "menus/rate_us.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/shared.h"

namespace qb {

// Where a tutorial's chain of cards stands: a card on screen, or the event the chain waits for.
enum class TutorialStep {
    None,
    // first tutorial
    Welcome,
    Description,
    Movement,
    AwaitSight,
    Sight,
    AwaitMoneyCollider,
    Money,
    AwaitMoneyTaken,
    Key,
    // second tutorial
    AwaitInvisibleCard,
    Invisible,
    InvisibleTime,
    AwaitShieldCard,
    Shield,
    ShieldTime,
    // third tutorial
    AwaitNoiseCard,
    Noise,
    NoiseTime,
    AwaitGlueCard,
    Glue,
    GlueTime,
    AwaitFreezeCard,
    Freeze,
    FreezeTime,
    ExtraTime,
    Done
};

class level_controller : public Behaviour {
  public:
    // ---- designer values
    Ref<Animator> powers_anim, nxt_btnAnim, reload_btnAnim, home_btnAnim, levelCompleteAnim,
        levelFailAnim, pausePromptAnim, setting_anim;
    std::string level_fail_close = "heart_broken";  // second picture of the failure heart
    std::string keyFound_img = "key_icon_found";    // key icon once a key is found

    // ---- state
    Ref<GameObject> current_loadedLevel;
    int level_money_achieved = 0;
    int current_levelStars = 0;
    unsigned char once = 1;  // 1 until the level content has been made in this scene
    int temp = 0;
    int rateus = 0;
    int starGiven() const { return rate_.starGiven; }
    Ref<GameObject> rate_us_Feedback_prompt;
    // The level content could not be made; the error panel is up and the level cannot end.
    bool levelLoadFailed() const { return levelLoadFailed_; }
    // The step of the tutorial chain of this level.
    TutorialStep tutorialStep() const { return tutorialStep_; }
    // The failure or the completion sequence has begun.
    bool levelEnded() const { return levelEnded_; }

    void awake() override;
    void start() override;
    void update() override;

  private:
    // ---- found at start
    Ref<GameObject> UI_root, Camera1, level_score, level_score_lbl, total_money_bg, pauseBtn,
        timer_icon, levelComplete_prompt, powers, moreBtn, Panel_pausePrompt, Panel_failPrompt,
        TimerLabel, Panel_selectControl, chkBtn, Panel_tutorial, collider_tut, Panel_rate_us,
        rightPad, rightJoy, counter, settingPrompt, music_slider, startingBlackScreen,
        isKeyCollected_img, store_panel, collider_tut_key, bg_black, level_error_panel;

    void findSceneObjects();
    void findJoystickObjects();
    void showJoystickForScheme();
    void applyLevelTable();
    // Tutorial set-up at level start: the first card of a pending mode-1 tutorial, or the powers
    // menu hidden in any other level.
    void setUpTutorial();
    // Once the content exists: its tutorial colliders are live only in the first tutorial.
    void setUpTutorialColliders();
    // The back key: closes the shop or the settings over the pause panel, or opens the pause
    // panel while the level plays (never over an end panel, the error panel or a mode-1
    // tutorial). It never resumes.
    void handleBackKey();
    // The game went to the background: a playing level pauses, as on a phone.
    void pauseOnFocusLoss();
    // The tutorial events (colliders touched, money taken, powers used), each acted on only while
    // the chain waits for it.
    void runTutorialEvents();
    void runFirstTutorialEvents();
    // A card that asks for a power goes on when that power was used (or already runs).
    bool runPowerCardEvent(TutorialStep awaited, Shared<bool>& used, bool running, const char* card,
                           const char* next, TutorialStep then);
    // Cards hold the world while they show, each under its own name.
    void showCard(const char* name);
    void hideCard(const char* name);
    void pointCard(const char* name);
    void grantPower(const char* key, Shared<int>& mirror);
    void finishTutorial(const char* key, Shared<bool>& mirror);
    void createContentOnFirstFrames();
    bool createLevelContent();
    void showLevelError(const std::string& resource);
    void checkLevelFailed();
    void checkLevelCompleted();
    void saveBestStars();
    void showStoredCash();
    void showEndButton(const std::string& name);
    void showStar(int n);
    bool pendingTutorialLevel() const;

    // ---- tutorial card handlers
    void tut_welcom_btn();
    void tut_description_btn();
    void tut_movement_btn();
    void tut_vision_btn();
    void tut_money_btn();
    void tut_key_btn();
    void cameraPowerTime_btn();
    void camera_laser_tut_btn();
    void laser_time_prompt();
    void noise_time_prompt();
    void both_power_time_btn();
    void freeze_power_time_btn();
    void time_power_btn();
    void computer_tutorial_btn();

    // ---- button handlers (also callable by name)
    void reload_btn();
    void next_btn();
    void home_btn();
    void joystick_btn();
    void touch_btn();
    void ok_btn();
    void Chk_btn_function();
    void pause_btn();
    void resume_btn();
    void setting_btn();
    void setting_cross_btn();
    void store_btn_();
    void store_back_btn();
    void music_slider_btn();
    void mute_btn();
    void sound_btn();
    void setControlScheme(bool joystick);
    void more_btn();
    void rate_Yes_btn();

    // ---- timed routines
    Routine powerCardAfter(float wait, const char* stockKey, Shared<int>& mirror, const char* card,
                           TutorialStep then);
    Routine camera_power_tut_routine();
    Routine camera_laser_tut_routine();
    Routine noiseDect_tut_routine();
    Routine both_power_tut_routine();
    Routine freeze_power_tut_routine();
    Routine counter_co();
    Routine disable_base();
    Routine start_levels();
    Routine levelFailed_cooroutine();
    Routine level_complete_coroutine();
    Routine reload_btn_anim();
    Routine next_btn_anim();
    Routine home_btn_anim();
    Routine pause_enter();
    Routine pause_exit();
    Routine setting_anim_coroutine();
    Routine more_anim();
    Routine powers_exit();

    RateUsFlow rate_;

    bool levelLoadFailed_ = false;
    TutorialStep tutorialStep_ = TutorialStep::None;
    Ref<GameObject> CcCamera_tut;
    bool levelEnded_ = false;  // the failure or the completion has begun; the other never starts
};

}  // namespace qb
