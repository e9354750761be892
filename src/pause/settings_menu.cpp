/*
 * Runs the level's settings panel and control-scheme prompt, keeping the saved preferences, the
 * static fields of GamePlayScript and the pictures on screen in step. start must come first: it
 * stores the host and screen pointers and finds the objects the handlers work on. Both panels stop
 * play through named holds on the world. The prompt's hold is recomputed every frame from its
 * visibility, while the settings' hold is taken on opening and released at the end of the closing
 * routine.
 */
#include "pause/settings_menu.h"

#include "hud/level_screen.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "state/GamePlayScript.h"
#include "state/SoundController.h"
#include "state/saved_keys.h"
#include "ui/scene_objects.h"

namespace qb {

namespace {

using G = GamePlayScript;

}  // namespace

void SettingsMenu::start(Behaviour& host, LevelScreen& screen, Ref<Animator> settingAnim) {
    host_ = &host;
    screen_ = &screen;
    setting_anim = settingAnim;
    Engine& e = host.engine();
    settingPrompt = e.find("settingPrompt");
    music_slider = e.find("music_slider");
    Panel_selectControl = e.find("Panel_selectControl");
    chkBtn = e.find("chkBtn");
    PrefStore& p = prefStore();
    if (GameObject* mark = childOf(chkBtn, "Checkmark")) mark->setActive(false);
    if (p.getFlag(key::isSelectionPrompt)) {
        // Held here already, so the world does not wait for the first update to stand still.
        G::holdWorld(kHoldSelectControl);
        setActive(Panel_selectControl, true);
    } else {
        setActive(Panel_selectControl, false);
    }
    // The sign of the x scale mirrors the switch picture: 1 when muted, -1 when sound is on, the
    // same signs mute_btn and sound_btn set.
    setScaleX(childOf(settingPrompt, "sound_img"), p.getFlag(key::isMute) ? 1.f : -1.f);
    setScaleX(childOf(settingPrompt, "control_img"), p.getFlag(key::isJoystick) ? 1.f : -1.f);
    if (GameObject* slider = music_slider.get())
        if (auto* s = slider->getComponent<Slider>()) s->value = G::savedMusicVolume();
    setActive(settingPrompt, false);
}

void SettingsMenu::update() {
    G::setWorldHeld(kHoldSelectControl, isActive(Panel_selectControl));
}

bool SettingsMenu::open() const {
    return isActive(settingPrompt);
}

void SettingsMenu::closeSelectControl() {
    setActive(Panel_selectControl, false);
    G::releaseWorld(kHoldSelectControl);
}

// ---- the control prompt

void SettingsMenu::chooseScheme(bool joystick) {
    playEffect(&SoundController::Play_btnSound);
    G::isJoystick = joystick;
    prefStore().setFlag(key::isJoystick, joystick);
    closeSelectControl();
    screen_->showJoystick(joystick);
}

void SettingsMenu::joystick_btn() {
    chooseScheme(true);
}

void SettingsMenu::touch_btn() {
    chooseScheme(false);
}

void SettingsMenu::ok_btn() {
    closeSelectControl();
}

void SettingsMenu::Chk_btn_function() {
    GameObject* mark = childOf(chkBtn, "Checkmark");
    if (!mark) return;
    // A ticked box means the prompt is not shown again.
    const bool ticked = !mark->activeSelf();
    mark->setActive(ticked);
    G::isSelectionPrompt = !ticked;
    prefStore().setFlag(key::isSelectionPrompt, !ticked);
}

// ---- the settings panel

void SettingsMenu::setting_btn() {
    // A pause still on its way in must not stop the clock under the settings: their closing
    // animation runs on it. Closing them stops the clock as the pause would have.
    host_->stopRoutine("pause_enter");
    host_->engine().setTimeScale(1.f);
    G::holdWorld(kHoldSettings);
    setActive(settingPrompt, true);
}

void SettingsMenu::setting_cross_btn() {
    setExit(setting_anim);
    host_->startRoutine("setting_anim_coroutine", setting_anim_coroutine());
}

Routine SettingsMenu::setting_anim_coroutine() {
    // Counted in scaled time, so it relies on setting_btn having set the time scale to 1; at scale
    // 0 the wait would never end and the panel would stay open. The clock may stop only after it.
    co_await WaitSeconds{0.5f};
    host_->engine().setTimeScale(0.f);
    // The pause panel under the settings still holds the world.
    G::releaseWorld(kHoldSettings);
    setActive(settingPrompt, false);
}

void SettingsMenu::music_slider_btn() {
    auto* slider = music_slider ? music_slider->getComponent<Slider>() : nullptr;
    if (!slider) return;
    G::musicVolume = slider->value;
    prefStore().setFloat(key::musicVolume, slider->value);
    // The level's music follows the slider at once.
    if (AudioSource* music = screen_->music()) music->volume = slider->value;
}

void SettingsMenu::mute_btn() {
    // The preference is written only when it changes, but the picture below is set in either case.
    if (!prefStore().getFlag(key::isMute)) {
        G::isMute = true;
        prefStore().setFlag(key::isMute, true);
    }
    setScaleX(childOf(settingPrompt, "sound_img"), 1.f);
}

void SettingsMenu::sound_btn() {
    if (prefStore().getFlag(key::isMute)) {
        G::isMute = false;
        prefStore().setFlag(key::isMute, false);
    }
    setScaleX(childOf(settingPrompt, "sound_img"), -1.f);
}

// Unlike chooseScheme, this changes the flag, the saved value and the switch picture without
// calling showJoystick itself. The hold goes under the name setting_btn uses, which
// setting_anim_coroutine releases.
void SettingsMenu::setControlScheme(bool joystick) {
    G::holdWorld(kHoldSettings);
    playEffect(&SoundController::Play_btnSound);
    G::isJoystick = joystick;
    prefStore().setFlag(key::isJoystick, joystick);
    setScaleX(childOf(settingPrompt, "control_img"), joystick ? 1.f : -1.f);
}

}  // namespace qb
