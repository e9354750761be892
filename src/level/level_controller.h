#pragma once
// The level controller on "UI Root" of the gameplay scene "mode1": puts the HUD and the panels in
// their starting state, applies the level tables, creates the level content on the first frame and
// then enables the game state and the HUD, runs the intro, keeps the HUD indicators up to date and
// turns the level-over and level-completed flags into the failure and completion sequences
// (level_end.cpp). The pause menu, the settings and the tutorial chain are its parts; every button
// handler of the gameplay scene is defined by name on it.
#include <string>

#include "hud/level_screen.h"
#include "level/completion_panel.h"
#include "level/catch_beat.h"
#include "menus/rate_us.h"
#include "pause/pause_menu.h"
#include "pause/settings_menu.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "tutorials/tutorial_chain.h"

namespace qb {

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
    TutorialStep tutorialStep() const { return tutorials_.step(); }
    // The failure or the completion sequence has begun.
    bool levelEnded() const { return levelEnded_; }
    // What the completed level earned (all zero before it completes).
    const LevelResult& levelResult() const { return result_; }
    // What failed the level (None while it has not failed): the first catch, or the time-out.
    CaughtBy failedBy() const { return failedBy_; }

    void awake() override;
    void start() override;
    void update() override;

  private:
    // ---- found at start
    Ref<GameObject> UI_root, level_score, level_score_lbl, pauseBtn, timer_icon, TimerLabel,
        Panel_tutorial, Panel_rate_us, counter, startingBlackScreen, isKeyCollected_img,
        level_error_panel;

    void defineHandlers();
    void findSceneObjects();
    void resetEndPanels();
    void applyLevelTable();
    // The back key: closes the shop or the settings over the pause panel, or opens the pause
    // panel while the level plays (never over an end panel, the error panel or a mode-1
    // tutorial). It never resumes.
    void handleBackKey();
    // The game went to the background: a playing level pauses, as on a phone.
    void pauseOnFocusLoss();
    void showKeyFound();
    void createContentOnFirstFrames();
    bool createLevelContent();
    void showLevelError(const std::string& resource);

    // ---- level end (level_end.cpp)
    void checkLevelFailed();
    void checkLevelCompleted();
    // Opens the next level or mode; what was locked before goes into the result.
    void unlockNext(int mode, int level);
    void saveBestStars();
    void bankAward();
    void reload_btn();
    void next_btn();
    void home_btn();
    void rate_Yes_btn();
    Routine levelFailed_cooroutine();
    Routine level_complete_coroutine();
    Routine reload_btn_anim();
    Routine next_btn_anim();
    Routine home_btn_anim();

    // ---- timed routines of the level start
    Routine counter_co();
    Routine disable_base();
    Routine start_levels();

    LevelScreen screen_;
    PauseMenu pause_;
    SettingsMenu settings_;
    TutorialChain tutorials_;
    RateUsFlow rate_;
    LevelResult result_;  // what the completed level earned, for the completion panel
    CompletionPanel completion_;
    CatchBeat catchBeat_;

    bool levelLoadFailed_ = false;
    bool levelEnded_ = false;  // the failure or the completion has begun; the other never starts
    CaughtBy failedBy_ = CaughtBy::None;
};

}  // namespace qb
