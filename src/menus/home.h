#pragma once
// The home menu on "UI Root" of the scene "home": the home page with its play sequence, the level
// page, the shop, settings, help, the exit question, the rate-us panel and the privacy text. It
// handles the back key and, coming back from a level, opens the level page at the right mode.
#include "menus/rate_us.h"
#include "platform/behaviour.h"
#include "platform/components.h"

namespace qb {

class home : public Behaviour {
  public:
    // Scroll offsets of the level page's pages (mode 1 at 0).
    static constexpr Vec2 kMode2Page{753.f, 0.f};
    static constexpr Vec2 kMode3Page{1470.f, 0.f};

    Ref<GameObject> home_pg, store_pg, level_pg, exit_panel, settingPrompt, music_slider, help_pg,
        camera_, camera_pro, clouds, camera_pro2, box_collider, roller_1, roller_2;
    bool settingBtnAtLevelScreen = false;
    Ref<Animator> setting_anim;
    Ref<GameObject> privacy_policy_prompt, Panel_rate_us, rate_us_Feedback_prompt;
    int starGiven() const { return rate_.starGiven; }

    void awake() override;
    void start() override;
    void update() override;

  private:
    void handleBackKey();
    void returnFromLevel();
    void showLevelPage(Vec2 scroll);
    void reloadScene();

    void play_btn();
    void store_btn();
    void help_btn();
    void setting_btn();
    void setting_cross_btn();
    void mute_btn();
    void sound_btn();
    void joystick_btn();
    void touch_btn();
    void music_slider_btn();
    void exit_yes();
    void exit_no();
    void privacy_open();
    void privacy_close();
    void openrateUs_prompt();
    void rate_Yes_btn();
    void rate_No_btn();
    // The game services: a signed-in player sees the client's screen; a signed-out one only
    // starts a sign-in and taps again once it is through.
    void score_btn();
    void achievement_btn();

    Routine hide_splash_coroutine();
    Routine play_coroutine();
    Routine setting_anim_coroutine();

    RateUsFlow rate_;
};

// "home": the home menu scene.
void registerHomeScene(Engine& engine);

}  // namespace qb
