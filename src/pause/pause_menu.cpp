/*
 * Opens and closes the pause panel, the shop over it and the powers menu. Two things stop the
 * game: named holds on the world, which act at once, and the time scale, which stops the clock for
 * everything on game time. Panels that animate out are closed by short routines on the host, so
 * the clock has to run while they wait. start() must come first, as the handlers use the host and
 * screen it stores.
 */
#include "pause/pause_menu.h"

#include "ads/AdEngine.h"
#include "hud/level_screen.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "state/GamePlayScript.h"
#include "state/SoundController.h"
#include "state/saved_keys.h"
#include "ui/scene_objects.h"

namespace qb {

namespace {

using G = GamePlayScript;

}  // namespace

void PauseMenu::start(Behaviour& host, LevelScreen& screen, const Looks& looks) {
    host_ = &host;
    screen_ = &screen;
    looks_ = looks;
    Engine& e = host.engine();
    Panel_pausePrompt = e.find("Panel_pausePrompt");
    store_panel = e.find("store_panel");
    powers = e.find("powers");
    moreBtn = e.find("more_btn");
    setActive(store_panel, false);
    setAnimatorEnabled(moreBtn.get(), false);
    setActive(Panel_pausePrompt, false);
}

void PauseMenu::update() {
    PrefStore& p = prefStore();
    // Checked each frame, so the button starts to work as soon as both tutorial flags are cleared.
    setColliderEnabled(moreBtn.get(),
                       !p.getFlag(key::isTutorial_level2) && !p.getFlag(key::isTutorial_level3));
}

bool PauseMenu::open() const {
    return isActive(Panel_pausePrompt);
}

bool PauseMenu::shopOpen() const {
    return isActive(store_panel);
}

void PauseMenu::pause_btn() {
    AdEngine::get().UnHide_Ads();
    screen_->showJoystick(false);
    setActive(screen_->total_money_bg, true);
    screen_->showStoredCash();
    screen_->muteMusic(true);
    playEffect(&SoundController::PlaypromptCome);
    // With an end panel up, the ads, cash, music and joystick changes above still apply, but no
    // pause panel opens and the world is not held.
    if (screen_->endPanelUp()) return;
    G::holdWorld(kHoldPause);
    setActive(Panel_pausePrompt, true);
    setActive(screen_->bg_black, true);
    host_->startRoutine("pause_enter", pause_enter());
}

Routine PauseMenu::pause_enter() {
    // The world is already held. The clock runs on for this time so that effects on game time can
    // finish before it stops.
    co_await WaitSeconds{0.8f};
    host_->engine().setTimeScale(0.f);
}

void PauseMenu::resume_btn() {
    AdEngine::get().Hide_Ads();
    setActive(screen_->total_money_bg, false);
    screen_->muteMusic(false);
    playEffect(&SoundController::PlaypromptExit);
    // A pause still on its way in must not stop the clock after the resume.
    host_->stopRoutine("pause_enter");
    // Must come before pause_exit(), whose wait is in game time and would not end at scale 0.
    host_->engine().setTimeScale(1.f);
    setActive(screen_->bg_black, false);
    setExit(looks_.pausePromptAnim);
    host_->startRoutine("pause_exit", pause_exit());
    screen_->showJoystickForScheme();
}

Routine PauseMenu::pause_exit() {
    co_await WaitSeconds{0.4f};
    // The hold lasts until the panel has animated out, so play resumes 0.4 seconds after the
    // press.
    G::releaseWorld(kHoldPause);
    setActive(Panel_pausePrompt, false);
}

void PauseMenu::store_btn_() {
    host_->stopRoutine("pause_enter");  // as for the settings
    // A second hold beside the pause's own: the clock runs again for the shop while the level
    // stays still, and releasing this one leaves the pause in force.
    G::holdWorld(kHoldShop);
    host_->engine().setTimeScale(1.f);
    setActive(store_panel, true);
}

void PauseMenu::store_back_btn() {
    G::releaseWorld(kHoldShop);
    // Back on the pause panel, so the clock stops again at once, without the delay of
    // pause_enter().
    host_->engine().setTimeScale(0.f);
    setActive(store_panel, false);
    screen_->showStoredCash();  // what the shop spent shows on the pause panel at once
}

void PauseMenu::more_btn() {
    setAnimatorEnabled(moreBtn.get(), true);
    host_->startRoutine("more_anim", more_anim());
    if (!isActive(powers)) {
        G::isMoreBtnActive = true;
        setActive(powers, true);
    } else {
        // The flag drops at the press, but the menu stays active for the 0.2 seconds of its exit.
        G::isMoreBtnActive = false;
        setExit(looks_.powers_anim);
        host_->startRoutine("powers_exit", powers_exit());
    }
}

Routine PauseMenu::more_anim() {
    co_await WaitSeconds{0.12f};
    setAnimatorEnabled(moreBtn.get(), false);
    // The animator may be cut off in mid-pulse, so the button's normal size is put back.
    if (GameObject* b = moreBtn.get()) b->transform().setLocalScale(Vec3(1.f));
}

Routine PauseMenu::powers_exit() {
    co_await WaitSeconds{0.2f};
    setActive(powers, false);
}

}  // namespace qb
