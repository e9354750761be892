#pragma once
// The level's settings: the settings panel opened from the pause panel (sound, control scheme,
// music volume) and the prompt that asks for the control scheme when a level starts. Its button
// handlers are defined by name on the level controller.
#include "platform/behaviour.h"
#include "platform/components.h"

namespace qb {

struct LevelScreen;

class SettingsMenu {
  public:
    // The names under which the settings and the control prompt hold the world still.
    static constexpr const char* kHoldSelectControl = "Panel_selectControl";
    static constexpr const char* kHoldSettings = "settingPrompt";

    // Finds the panels and puts them in their starting state: the control prompt up (holding
    // the world) when the saved flag asks for it, the switches and the slider as saved, the
    // settings closed. `host` runs the routines; `settingAnim` is the panel's animator.
    void start(Behaviour& host, LevelScreen& screen, Ref<Animator> settingAnim);
    // Each frame: the control prompt holds the world exactly while it shows.
    void update();
    bool open() const;
    // Closes the control prompt (a tutorial level asks for nothing).
    void closeSelectControl();

    // ---- the control prompt
    void joystick_btn();
    void touch_btn();
    void ok_btn();
    void Chk_btn_function();
    // ---- the settings panel
    void setting_btn();
    void setting_cross_btn();
    void music_slider_btn();
    void mute_btn();
    void sound_btn();
    void setControlScheme(bool joystick);

  private:
    Routine setting_anim_coroutine();
    void chooseScheme(bool joystick);

    Behaviour* host_ = nullptr;
    LevelScreen* screen_ = nullptr;
    Ref<Animator> setting_anim;
    Ref<GameObject> settingPrompt, music_slider, Panel_selectControl, chkBtn;
};

}  // namespace qb
