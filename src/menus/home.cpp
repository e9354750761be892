/*
 * Runs the menu scene by turning its panels on and off: home, store, levels, exit question, help,
 * settings, privacy and rating. awake binds the button methods to names, start finds the panels
 * and sets the opening state, and update handles the back key and then the flags that ask for a
 * level page. Several screens close by reloading the scene, which puts everything back through
 * start. The home and level pages are normally on together, so hiding the home page is enough to
 * bring up the levels.
 */
#include "menus/home.h"

#include "menus/GPGSIds.h"

#include "ads/AdEngine.h"
#include "ads/loadingScript.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_services.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "state/GamePlayScript.h"
#include "state/SoundController.h"
#include "state/host_calls.h"
#include "state/saved_keys.h"
#include "state/scene_flags.h"

namespace qb {

namespace {

using G = GamePlayScript;

// Empty references are skipped, so a panel that was not found needs no test at the call.
void show(const Ref<GameObject>& obj, bool active) {
    if (GameObject* o = obj.get()) o->setActive(active);
}

// An empty reference counts as not shown.
bool shown(const Ref<GameObject>& obj) {
    return obj && obj->activeInHierarchy();
}

// Does nothing for a null object or one without an Animator.
void setAnimator(GameObject* obj, bool enabled) {
    if (auto* a = obj ? obj->getComponent<Animator>() : nullptr) a->setEnabled(enabled);
}

// Colours of the level tab whose page is in view and of the other tabs.
constexpr Color kTabOn{0.22f, 0.56f, 0.86f, 1.f};
constexpr Color kTabOff{0.32f, 0.35f, 0.45f, 1.f};

// Callers pass 1 or -1: the negative scale mirrors the image, so one picture shows both positions
// of a switch. The y and z scales stay as they are.
void setScaleX(GameObject* obj, float x) {
    if (!obj) return;
    Vec3 s = obj->transform().localScale();
    s.x = x;
    obj->transform().setLocalScale(s);
}

}  // namespace

// The strings are the names the methods are called by, so renaming one means changing it wherever
// it is used as well.
void home::awake() {
    defineMethod("play_btn", [this] { play_btn(); });
    defineMethod("store_btn", [this] { store_btn(); });
    // Closing the store reloads the scene instead of swapping panels, so start sets up the home
    // page and reads the cash total afresh.
    defineMethod("store_close_btn", [this] { reloadScene(); });
    defineMethod("help_btn", [this] { help_btn(); });
    defineMethod("help_back_btn", [this] {
        playEffect(&SoundController::Play_btnSound);
        engine().loadScene("home");
    });
    defineMethod("setting_btn", [this] { setting_btn(); });
    defineMethod("setting_cross_btn", [this] { setting_cross_btn(); });
    defineMethod("mute_btn", [this] { mute_btn(); });
    defineMethod("sound_btn", [this] { sound_btn(); });
    defineMethod("joystick_btn", [this] { joystick_btn(); });
    defineMethod("touch_btn", [this] { touch_btn(); });
    defineMethod("music_slider_btn", [this] { music_slider_btn(); });
    defineMethod("levelPg_back_btn", [this] { reloadScene(); });
    defineMethod("exit_yes", [this] { exit_yes(); });
    defineMethod("exit_no", [this] { exit_no(); });
    defineMethod("privacy_open", [this] { privacy_open(); });
    defineMethod("privacy_close", [this] { privacy_close(); });
    defineMethod("openrateUs_prompt", [this] { openrateUs_prompt(); });
    // One method serves all the stars; which one was tapped is read from Ui::BtnName at the time
    // of the call.
    defineMethod("rateUsStarsTap", [this] { rate_.tapStar(Ui::BtnName); });
    defineMethod("rate_Yes_btn", [this] { rate_Yes_btn(); });
    defineMethod("rate_No_btn", [this] { rate_No_btn(); });
    defineMethod("feedBack_close", [this] { rate_.closeFeedback(); });
    defineMethod("score_btn", [this] { score_btn(); });
    defineMethod("achievement_btn", [this] { achievement_btn(); });
    // The level page's tabs scroll to a mode's page.
    defineMethod("mode1_tab", [this] { showLevelPage(Vec2(0.f)); });
    defineMethod("mode2_tab", [this] { showLevelPage(kMode2Page); });
    defineMethod("mode3_tab", [this] { showLevelPage(kMode3Page); });
}

// Order matters within the lookups: home_pg has to be found before the rollers, the cash label and
// the other children searched for beneath it, and settingPrompt before its images and slider.
void home::start() {
    // The level left for the menu took whatever held its world (end panel, pause) with it.
    G::releaseWorldAll();
    startRoutine("hide_splash_coroutine", hide_splash_coroutine());
    Engine& e = engine();
    GameObject* self = &gameObject();
    box_collider = childAt(self, "box collider");
    show(box_collider, false);
    settingBtnAtLevelScreen = false;
    home_pg = childAt(self, "home_panel");
    store_pg = childAt(self, "store_panel");
    level_pg = childAt(self, "level_panel");
    exit_panel = childAt(self, "exit_panel");
    help_pg = childAt(self, "help_panel");
    show(help_pg, false);
    show(exit_panel, false);
    show(store_pg, false);
    roller_1 = childAt(home_pg.get(), "roller_1");
    roller_2 = childAt(home_pg.get(), "roller_2");
    show(roller_2, false);
    // The roller parts are held still here until play_coroutine switches their animators on; the
    // same goes for the player further down.
    setAnimator(childAt(roller_1.get(), "roller_upper"), false);
    setAnimator(childAt(roller_1.get(), "shadow"), false);
    camera_ = e.find("Camera");
    camera_pro = e.find("Camera_pro");
    camera_pro2 = e.find("Camera_pro2");
    clouds = childAt(self, "clouds");
    show(clouds, false);
    show(camera_pro, false);
    show(camera_pro2, false);
    setAnimator(childAt(home_pg.get(), "roller"), false);
    setAnimator(childAt(home_pg.get(), "player"), false);
    PrefStore& p = prefStore();
    settingPrompt = childAt(self, "settingPrompt");
    // The same scales as in mute_btn and sound_btn, 1 for muted and -1 for sound on, so the switch
    // matches the saved setting when the prompt opens. The control image follows joystick_btn and
    // touch_btn likewise.
    setScaleX(childAt(settingPrompt.get(), "sound_img"), p.getFlag(key::isMute) ? 1.f : -1.f);
    setScaleX(childAt(settingPrompt.get(), "control_img"), p.getFlag(key::isJoystick) ? 1.f : -1.f);
    music_slider = childAt(settingPrompt.get(), "music_slider");
    // Shows the saved volume; a change by the player is written back only through
    // music_slider_btn.
    if (auto* s = music_slider ? music_slider->getComponent<Slider>() : nullptr)
        s->value = G::savedMusicVolume();
    show(settingPrompt, false);
    show(privacy_policy_prompt, false);
    if (GameObject* cash = childAt(home_pg.get(), "cash/coin_lbl"))
        cash->getComponent<Label>()->setText(std::to_string(p.getInt(key::Total_cash)));
    // Turns the level page on beside the home page already at the start. play_coroutine relies on
    // this: it hides the home page and never shows the level page itself.
    showLevelPage(Vec2(0.f));
    // The rating flow works on these two panels, so it gets them before any button can open it.
    rate_.panel = Panel_rate_us;
    rate_.feedback = rate_us_Feedback_prompt;
    AdEngine::get().UnHide_Ads();
}

void home::update() {
    // The back key comes first, so a request to show a level page has the last word on the panels
    // in the same frame.
    if (engine().input().backKeyDown()) handleBackKey();
    returnFromLevel();
}

void home::handleBackKey() {
    if (loadingScript::loadingpromtenable) return;  // an ad is on its way
    // A dialog over the menu closes first, the topmost one: the services' own screen, the ad
    // sorry prompt, the feedback box, the rate panel, the privacy page.
    if (GameServices::get().closeScreen()) return;
    // Looked up anew on each press; if the object, its script or an open prompt is missing, the
    // key goes on to the panels below.
    if (GameObject* ads = engine().find("AdLoading"))
        if (auto* prompts = ads->getComponent<loadingScript>();
            prompts && shown(prompts->SorryPrompt)) {
            prompts->SorryOk();
            return;
        }
    // Only the first shown screen in this chain reacts, so the order is a rule. The home and level
    // pages are on together after start: with level_pg tested before home_pg, the back key on the
    // home page would reload the scene instead of asking about exit.
    if (shown(rate_us_Feedback_prompt)) {
        rate_.closeFeedback();
    } else if (shown(Panel_rate_us)) {
        // Backing out of the rating panel counts as answering no.
        rate_No_btn();
    } else if (shown(privacy_policy_prompt)) {
        privacy_close();
    } else if (shown(store_pg)) {
        reloadScene();
    } else if (shown(home_pg)) {
        show(home_pg, false);
        show(store_pg, false);
        show(level_pg, false);
        show(exit_panel, true);
    } else if (shown(exit_panel)) {
        // The question stays until it is answered.
    } else if (shown(help_pg)) {
        reloadScene();
    } else if (shown(settingPrompt)) {
        // Takes the same path as the close button, so the prompt stays up for another half second
        // while it animates out.
        setting_cross_btn();
    } else if (shown(level_pg)) {
        reloadScene();
    }
}

// The scroll offset doubles as the choice of tab, so pass Vec2(0.f), kMode2Page or kMode3Page
// exactly.
void home::showLevelPage(Vec2 scroll) {
    show(level_pg, true);
    if (GameObject* view = childAt(level_pg.get(), "Scroll View"))
        if (auto* s = view->getComponent<ScrollView>()) s->scrollOffset = scroll;
    // The tab of the page in view stands out.
    const Vec2 pages[3] = {Vec2(0.f), kMode2Page, kMode3Page};
    // Page m belongs to the tab numbered m + 1: with kMode2Page the match is at m = 1 and
    // "mode2_tab" gets the highlight. An offset equal to none of the three would leave every tab
    // dim.
    for (int m = 0; m < 3; ++m)
        if (GameObject* tab = childAt(level_pg.get(), "mode" + std::to_string(m + 1) + "_tab"))
            if (auto* sprite = tab->getComponent<Sprite>())
                sprite->color = pages[m] == scroll ? kTabOn : kTabOff;
}

// Each flag is cleared as soon as it is acted on; left set, it would force its page and scroll
// position again on every frame. If isMainBtn and isMainBtn2 are both set, the first is served now
// and the second on the next frame.
void home::returnFromLevel() {
    bool handled = false;
    if (SceneFlags::isMainBtn) {
        AdEngine::get().Hide_Ads();
        SceneFlags::isMainBtn = false;
        showLevelPage(Vec2(0.f));
        handled = true;
    } else if (SceneFlags::isMainBtn2 || SceneFlags::isMainBtn3) {
        AdEngine::get().Hide_Ads();
        // Remembered before the flag is cleared, since the choice of page below would otherwise
        // read false and go to mode 3.
        const bool two = SceneFlags::isMainBtn2;
        (two ? SceneFlags::isMainBtn2 : SceneFlags::isMainBtn3) = false;
        showLevelPage(two ? kMode2Page : kMode3Page);
        handled = true;
    }
    if (handled) {
        show(home_pg, false);
        show(store_pg, false);
        show(exit_panel, false);
    }
    // The pairs hold pointers, so the assignment in the loop clears the real flag and not a copy.
    // This runs after the block above and overrides its page; with both flags set, the mode 3 page
    // comes last and stays.
    for (auto [flag, page] : {std::pair{&SceneFlags::isNextModeOpen, kMode2Page},
                              std::pair{&SceneFlags::isNextModeOpen3, kMode3Page}}) {
        if (!*flag) continue;
        AdEngine::get().Hide_Ads();
        *flag = false;
        showLevelPage(page);
        show(home_pg, false);
        show(store_pg, false);
        show(exit_panel, false);
    }
}

// Asks for the active scene by name, so it does not depend on what the menu scene is called.
void home::reloadScene() {
    engine().loadScene(engine().activeSceneName());
}

// ---- home page

void home::play_btn() {
    AdEngine::get().Hide_Ads();
    // Keeps the other home buttons from being tapped during the opening animation. Nothing in
    // play_coroutine enables them again; the home page is hidden before it ends.
    for (const char* name : {"setting_btn", "achivementBtn", "score_btn", "store_btn", "help_btn"})
        if (GameObject* b = childAt(home_pg.get(), name))
            if (auto* box = b->getComponent<BoxCollider>()) box->setEnabled(false);
    startRoutine("play_coroutine", play_coroutine());
}

// Plays the way from the home page to the levels in 7.4 seconds. The wheel spins at 0.7 and opens
// at 1.7, roller_2 replaces roller_1 at 1.9, the first flight camera takes over at 2.4 and the
// second at 4.4, the main camera returns at 6.4 and the clouds go last. Changing one wait shifts
// everything after it.
Routine home::play_coroutine() {
    GameObject* name = childAt(home_pg.get(), "name");
    GameObject* player = childAt(home_pg.get(), "player");
    GameObject* upper = childAt(roller_1.get(), "roller_upper");
    GameObject* shadow = childAt(roller_1.get(), "shadow");
    // Stays on until the main camera is back, 6.4 seconds later.
    show(box_collider, true);
    setAnimator(name, true);
    co_await WaitSeconds{0.5f};
    if (name) name->setActive(false);
    setAnimator(player, true);
    if (GameObject* hand = childAt(player, "hand")) hand->setActive(false);
    co_await WaitSeconds{0.2f};
    playEffect(&SoundController::PlaywheelSpin);
    setAnimator(upper, true);
    setAnimator(shadow, true);
    co_await WaitSeconds{1.f};
    setAnimator(upper, false);
    setAnimator(shadow, false);
    playEffect(&SoundController::PlaywheelOpen);
    co_await WaitSeconds{0.2f};
    if (upper) upper->setActive(false);
    if (shadow) shadow->setActive(false);
    show(roller_1, false);
    show(roller_2, true);
    co_await WaitSeconds{0.5f};
    show(clouds, true);
    // The cameras are swapped without a wait in between, so no frame passes with neither of them
    // on; the later swaps do the same.
    show(camera_, false);
    show(camera_pro, true);
    show(roller_2, false);
    co_await WaitSeconds{2.f};
    show(camera_pro, false);
    // Uncovers the level page, which has been on since start, while the clouds are still up.
    show(home_pg, false);
    show(camera_pro2, true);
    co_await WaitSeconds{2.f};
    show(camera_pro2, false);
    show(camera_pro, false);
    show(camera_, true);
    show(box_collider, false);
    co_await WaitSeconds{1.f};
    show(clouds, false);
}

// The level page goes too, as it would otherwise stay on behind the store.
void home::store_btn() {
    playEffect(&SoundController::Play_btnSound);
    show(home_pg, false);
    show(level_pg, false);
    show(store_pg, true);
}

void home::help_btn() {
    playEffect(&SoundController::Play_btnSound);
    show(help_pg, true);
    show(settingPrompt, false);
    show(home_pg, false);
    show(level_pg, false);
    show(exit_panel, false);
}

// ---- settings

void home::setting_btn() {
    AdEngine::get().UnHide_Ads();
    playEffect(&SoundController::PlaypromptCome);
    // Has to be read before home_pg is hidden below. A hidden home page means the prompt was
    // opened from the level page, and setting_anim_coroutine returns there.
    if (!shown(home_pg)) settingBtnAtLevelScreen = true;
    show(settingPrompt, true);
    show(home_pg, false);
    show(level_pg, false);
    show(exit_panel, false);
}

void home::setting_cross_btn() {
    AdEngine::get().Hide_Ads();
    playEffect(&SoundController::PlaypromptExit);
    // Only starts the exit animation; the coroutine hides the prompt once it has had its half
    // second. Without an animator the prompt still closes.
    if (Animator* a = setting_anim.get()) a->setBool("exit", true);
    startRoutine("setting_anim_coroutine", setting_anim_coroutine());
}

Routine home::setting_anim_coroutine() {
    co_await WaitSeconds{0.5f};
    show(settingPrompt, false);
    // Back to the level page if the prompt came from there, otherwise a reload brings the home
    // page back. The flag is cleared so that it does not carry over to a later opening.
    if (settingBtnAtLevelScreen) {
        settingBtnAtLevelScreen = false;
        show(level_pg, true);
    } else {
        reloadScene();
    }
}

void home::mute_btn() {
    playEffect(&SoundController::Play_btnSound);
    // The setting lives twice, in GamePlayScript for the running game and in the preferences for
    // the next start, and both must change together. The image is set outside the test, so a
    // repeated tap leaves it right.
    if (!prefStore().getFlag(key::isMute)) {
        G::isMute = true;
        prefStore().setFlag(key::isMute, true);
    }
    setScaleX(childAt(settingPrompt.get(), "sound_img"), 1.f);
}

void home::sound_btn() {
    playEffect(&SoundController::Play_btnSound);
    if (prefStore().getFlag(key::isMute)) {
        G::isMute = false;
        prefStore().setFlag(key::isMute, false);
    }
    setScaleX(childAt(settingPrompt.get(), "sound_img"), -1.f);
}

void home::joystick_btn() {
    playEffect(&SoundController::Play_btnSound);
    G::isJoystick = true;
    prefStore().setFlag(key::isJoystick, true);
    // The joystick is scale 1 and touch is -1, the convention start uses to draw the saved choice.
    setScaleX(childAt(settingPrompt.get(), "control_img"), 1.f);
}

void home::touch_btn() {
    playEffect(&SoundController::Play_btnSound);
    G::isJoystick = false;
    prefStore().setFlag(key::isJoystick, false);
    setScaleX(childAt(settingPrompt.get(), "control_img"), -1.f);
}

void home::music_slider_btn() {
    auto* s = music_slider ? music_slider->getComponent<Slider>() : nullptr;
    if (!s) return;
    // Applies the volume to the running game and saves it, so start can place the slider there
    // next time.
    G::musicVolume = s->value;
    prefStore().setFloat(key::musicVolume, s->value);
}

// ---- exit, privacy, rate-us

void home::exit_yes() {
    // The menu panels are restored before quitting, so an app that lives on after quit() shows the
    // menu and not the question.
    show(exit_panel, false);
    show(home_pg, true);
    show(level_pg, true);
    Device::get().quit();
}

// Both pages come back on, the same pair that start leaves on.
void home::exit_no() {
    show(exit_panel, false);
    show(home_pg, true);
    show(level_pg, true);
}

void home::privacy_open() {
    show(home_pg, false);
    show(level_pg, false);
    show(exit_panel, false);
    show(privacy_policy_prompt, true);
}

void home::privacy_close() {
    show(home_pg, true);
    show(level_pg, true);
    show(privacy_policy_prompt, false);
}

// Leaves the home and level pages as they are; rate_Yes_btn and rate_No_btn turn them on again.
void home::openrateUs_prompt() {
    rate_.open();
    show(exit_panel, false);
}

void home::rate_Yes_btn() {
    // Only the Store outcome ends the dialog here. For any other outcome the pages are not touched
    // and the rating flow stays in charge.
    if (rate_.yes(childAt(Panel_rate_us.get(), "rate_Yes_btn")) == RateUsFlow::Outcome::Store) {
        show(home_pg, true);
        show(level_pg, true);
    }
}

void home::rate_No_btn() {
    rate_.no();
    show(home_pg, true);
    show(level_pg, true);
}

// Keeps the splash view up for the first 1.5 seconds after start, while the menu sets itself up
// beneath it.
Routine home::hide_splash_coroutine() {
    co_await WaitSeconds{1.5f};
    host::hideSplashView();
}

// Signed out, a tap only starts the sign-in; the leaderboard opens on a later tap. The log line in
// the callback is written whether or not the sign-in worked.
void home::score_btn() {
    GameServices& services = GameServices::get();
    if (services.isSignedIn()) {
        logLine("LEADERBOARD CALLING");
        services.showLeaderboard(GPGSIds::id(GPGSIds::leaderboard_best_score));
        return;
    }
    services.authenticate([](bool) { logLine("LEADERBOARD NOT LOGING"); });
}

// Follows the same two steps as score_btn, but the achievements screen needs no id.
void home::achievement_btn() {
    GameServices& services = GameServices::get();
    if (services.isSignedIn()) {
        logLine("ACHIEVMENT CALLING");
        services.showAchievements();
        return;
    }
    services.authenticate([](bool) { logLine("ACHIEVMENT CALLING LOGING"); });
}

}  // namespace qb
