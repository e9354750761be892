/*
 * Runs a gameplay scene from its first frame to the point where the level's end takes over. At
 * start it finds the scene's objects, hands them to the parts (pause, settings, tutorials, rating)
 * and puts labels and panels at rest. Each later frame polls shared flags and label texts, builds
 * the level content once, and then checks for failure and completion. The intro and the seconds
 * counter are named routines, so other methods can stop them by name. Buttons reach the controller
 * by handler name, and holds on the world are taken and released by name too.
 */
#include "level/level_controller.h"

#include "ads/AdEngine.h"
#include "art/looks.h"
#include "hud/HUDScript.h"
#include "level/ghost_run.h"
#include "levelfile/level_format.h"
#include "menus/load_levels.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "state/GamePlayScript.h"
#include "state/level_tables.h"
#include "state/saved_keys.h"
#include "state/scene_flags.h"
#include "ui/label_number.h"
#include "ui/scene_objects.h"

namespace qb {

namespace {

using G = GamePlayScript;

// The names under which this controller holds the world still.
constexpr const char* kHoldIntro = "intro";
// Nothing here releases this hold by name; it lasts until start() of the next gameplay scene drops
// all holds.
constexpr const char* kHoldLevelError = "level_error";

// The child "base" of the burglar is the marker under it during the intro.
void hidePlayerBase(Engine& engine) {
    // The burglar is looked up afresh because he belongs to the level content, and this runs
    // seconds after that content was made. A missing burglar or marker is simply passed over.
    GameObject* player = engine.findWithTag("Player");
    Transform* base = player ? player->transform().find("base") : nullptr;
    if (base) base->gameObject().setActive(false);
}

// The way the level's shipped 3-star replay walks it, from the burglar's start through every
// point it steers him to: the furniture keeps off it, so he never walks over a piece.
std::vector<Vec2> furnitureKeepsOff(const GameObject& level) {
    std::vector<Vec2> way;
    const Transform* burglar = level.transform().find("_Player");
    std::string error;
    const auto route = loadGhostRoute(load_levels::current_mode, load_levels::currentLevel, &error);
    // Without a burglar or a readable route the list stays empty and the load error is dropped: a
    // missing replay does not stop the level from starting.
    if (!burglar || !route) return way;
    // The points lie on the floor plane, so the second coordinate of each Vec2 is world z; the
    // steps' y below is added on the same footing.
    way.emplace_back(burglar->position().x, burglar->position().z);
    for (const ScriptStep& step : route->steps)
        if (step.kind == StepKind::DownWorld || step.kind == StepKind::MoveWorld)
            way.emplace_back(step.x, step.y);
    return way;
}

}  // namespace

// ---- start

void level_controller::awake() {
    defineHandlers();
}

// The strings are the names the scene's buttons call, so renaming one here cuts off its button.
// The tutorial loop at the end copies the handler pointer, not its text, into each lambda, so the
// names that cardHandlers() gives must outlive this object.
void level_controller::defineHandlers() {
    // Level end
    defineMethod("reload_btn", [this] { reload_btn(); });
    defineMethod("next_btn", [this] { next_btn(); });
    defineMethod("home_btn", [this] { home_btn(); });
    defineMethod("levelComplete_skip", [this] { completion_.skip(); });
    // One handler serves all the rating stars; the name of the pressed button tells which one it
    // was.
    defineMethod("rateUsStarsTap", [this] { rate_.tapStar(Ui::BtnName); });
    defineMethod("rate_Yes_btn", [this] { rate_Yes_btn(); });
    defineMethod("rate_No_btn", [this] { rate_.no(); });
    defineMethod("feedBack_close", [this] { rate_.closeFeedback(); });
    // Pause
    defineMethod("pause_btn", [this] { pause_.pause_btn(); });
    defineMethod("resume_btn", [this] { pause_.resume_btn(); });
    defineMethod("store_btn_", [this] { pause_.store_btn_(); });
    defineMethod("store_back_btn", [this] { pause_.store_back_btn(); });
    defineMethod("more_btn", [this] { pause_.more_btn(); });
    // Settings
    defineMethod("joystick_btn", [this] { settings_.joystick_btn(); });
    defineMethod("touch_btn", [this] { settings_.touch_btn(); });
    defineMethod("ok_btn", [this] { settings_.ok_btn(); });
    defineMethod("Chk_btn_function", [this] { settings_.Chk_btn_function(); });
    defineMethod("setting_btn", [this] { settings_.setting_btn(); });
    defineMethod("setting_cross_btn", [this] { settings_.setting_cross_btn(); });
    defineMethod("music_slider_btn", [this] { settings_.music_slider_btn(); });
    defineMethod("mute_btn", [this] { settings_.mute_btn(); });
    defineMethod("sound_btn", [this] { settings_.sound_btn(); });
    defineMethod("joystick_btn_setting", [this] { settings_.setControlScheme(true); });
    defineMethod("touch_btn_setting", [this] { settings_.setControlScheme(false); });
    // Tutorial cards
    for (const char* handler : TutorialChain::cardHandlers())
        defineMethod(handler, [this, handler] { tutorials_.press(handler); });
}

// Must run before the parts are started, since pause, settings and the end panels work on the
// references gathered here and in screen_.
void level_controller::findSceneObjects() {
    Engine& e = engine();
    UI_root = e.find("UI Root");
    level_score = e.find("level_score");
    level_score_lbl = e.find("level_score_lbl");
    pauseBtn = e.find("pause_btn");
    timer_icon = e.find("timer_icon");
    TimerLabel = e.find("TimerLabel");
    Panel_tutorial = e.find("Panel_tutorial");
    Panel_rate_us = e.find("Panel_rate_us");
    counter = e.find("counter");
    startingBlackScreen = e.find("startingBlackScreen");
    isKeyCollected_img = e.find("isKeyCollected_img");
    screen_.find(e, gameObject());
    rate_.panel = Panel_rate_us;
    rate_.feedback = rate_us_Feedback_prompt;
    // Own children may be switched off in the scene.
    level_error_panel = childOf(Ref<GameObject>(&gameObject()), "level_error_panel");
}

void level_controller::start() {
    rateus = prefStore().getInt(key::rateus);
    AdEngine::get().Hide_Ads();
    level_money_achieved = 0;
    once = 1;
    // The ways out of a level (next_btn_anim and home_btn) raise these flags; they are lowered
    // here so that they do not last into the new level.
    SceneFlags::isNextModeOpen = SceneFlags::isNextModeOpen3 = false;
    SceneFlags::isMainBtn = SceneFlags::isMainBtn2 = SceneFlags::isMainBtn3 = false;
    findSceneObjects();
    pause_.start(*this, screen_, {pausePromptAnim, powers_anim});
    // A new scene: whatever held the world in the last one is gone with it.
    G::releaseWorldAll();
    levelEnded_ = false;
    failedBy_ = CaughtBy::None;
    screen_.showStoredCash();
    setActive(screen_.total_money_bg, false);
    setAnimatorEnabled(isKeyCollected_img.get(), false);
    setActive(startingBlackScreen, false);
    temp = 0;
    setText(counter.get(), "0");
    // The routine's name matters: failure, completion and a failed load all stop the counter by
    // it.
    startRoutine("counter_co", counter_co());
    setActive(level_score, false);
    setActive(level_score_lbl, false);
    setActive(Panel_rate_us, false);
    settings_.start(*this, screen_, setting_anim);
    tutorials_.setUp(*this, {Panel_tutorial, pauseBtn, pause_.powersMenu(),
                             [this] { settings_.closeSelectControl(); }});
    setActive(screen_.bg_black, false);
    setActive(level_error_panel, false);
    resetEndPanels();
    applyLevelTable();
}

// Children are switched off one by one as well as their panels, because the end sequences bring
// them in singly; a child left on would show as soon as its panel opens.
void level_controller::resetEndPanels() {
    const Ref<GameObject>& complete = screen_.levelComplete_prompt;
    for (const char* name : {"home_btn", "reload_btn", "nxt_btn"})
        if (GameObject* b = childOf(complete, std::string("btns/") + name)) b->setActive(false);
    for (int n = 1; n <= 3; ++n)
        if (GameObject* s = childOf(complete, "star" + std::to_string(n) + "/star"))
            s->setActive(false);
    setActive(complete, false);
    for (const char* name : {"Heart", "level_failed_lbl", "reload_btn", "home_btn", "ghost_btn"})
        if (GameObject* c = childOf(screen_.Panel_failPrompt, name)) c->setActive(false);
    setActive(screen_.Panel_failPrompt, false);
}

void level_controller::applyLevelTable() {
    const auto setting = levelSetting(load_levels::current_mode, load_levels::currentLevel);
    if (!setting) return;  // the target and the label keep what they have
    // The label is more than display: checkLevelFailed reads the text "0" as time run out, and
    // completion takes the seconds left from it. A level of 60 seconds therefore starts with the
    // text "60".
    setText(TimerLabel.get(), std::to_string(setting->seconds));
    G::level_target = setting->target;
}

// ---- each frame

void level_controller::update() {
    settings_.update();
    pause_.update();
    handleBackKey();
    pauseOnFocusLoss();
    const int t = labelInt(textOf(TimerLabel));
    // The icon is animated during the last ten seconds: at 11 it is still, from 10 down to 1 it
    // moves, and at 0 it stops.
    setAnimatorEnabled(timer_icon.get(), t >= 1 && t <= 10);
    showKeyFound();
    tutorials_.runEvents();
    createContentOnFirstFrames();
    if (levelLoadFailed_) return;
    // The order decides ties. If a catch and an exit fall in the same frame, the failure sets
    // levelEnded_ first and the completion check just clears its flag. A timer at "0" gives way to
    // a completion already flagged, because the failure check tests for that.
    checkLevelFailed();
    checkLevelCompleted();
}

void level_controller::showKeyFound() {
    if (!G::iskeyFound) return;
    // The flag is used up even when the icon is missing, so one key triggers this once.
    G::iskeyFound = false;
    if (GameObject* icon = isKeyCollected_img.get()) {
        setAnimatorEnabled(icon, true);
        if (auto* s = icon->getComponent<Sprite>()) s->sprite = keyFound_img;
    }
}

// Two paths lead here: the last pressed button's name, which survives the scene reload, or the
// flag that the home scene's play button sets. Both are guarded by once, which start() sets to 1.
void level_controller::createContentOnFirstFrames() {
    // The content is made once per scene, whichever path asks first: a replay or next button
    // clicked at this level's end must not make a second copy before the scene reloads.
    const std::string& btn = Ui::BtnName;
    // These are the names of the button objects: the next button is "nxt_btn" here, although its
    // handler is called "next_btn".
    if ((btn == "reload_btn" || btn == "nxt_btn") && once == 1) {
        // Cleared before the attempt, so a level that fails to load is not tried again every
        // frame.
        once = 0;
        if (!createLevelContent()) return;
        screen_.findJoystick(engine());
        screen_.showJoystick(false);
        if (btn == "nxt_btn") {
            const bool tutorialNext =
                load_levels::current_mode == 1 &&
                ((load_levels::currentLevel == 2 && prefStore().getFlag(key::isTutorial_level2)) ||
                 (load_levels::currentLevel == 3 && prefStore().getFlag(key::isTutorial_level3)));
            // Levels 2 and 3 of mode 1 with their tutorial flag set skip the black screen and the
            // hold, so the joystick is shown at once.
            if (tutorialNext) {
                screen_.showJoystickForScheme();
                startRoutine("start_levels", start_levels());
            } else {
                setActive(startingBlackScreen, true);
                // disable_base releases this hold under the same name, so the two must be kept in
                // step.
                G::holdWorld(kHoldIntro);
                startRoutine("disable_base", disable_base());
            }
        } else {
            // A replay skips the black intro: the player can move at once, and only the marker
            // under the burglar waits for its two seconds.
            screen_.showJoystickForScheme();
            setActive(startingBlackScreen, false);
            G::releaseWorld(kHoldIntro);
            startRoutine("start_levels", start_levels());
        }
    }
    if (load_levels::isLevelBtnPressed_mode1) {
        // The press is used up before once is tested, so a press that finds the content already
        // made does not linger for a later frame.
        load_levels::isLevelBtnPressed_mode1 = false;
        if (once == 0) return;
        once = 0;
        if (!createLevelContent()) return;
        screen_.findJoystick(engine());
        screen_.showJoystickForScheme();
        if (tutorialPending(load_levels::currentLevel)) {
            startRoutine("start_levels", start_levels());
        } else {
            startRoutine("disable_base", disable_base());
            G::holdWorld(kHoldIntro);
            setActive(startingBlackScreen, true);
            // The black screen stands still at first; disable_base switches its animator on after
            // one second.
            setAnimatorEnabled(startingBlackScreen.get(), false);
        }
    }
}

// Returns false with the error panel already up, so callers just return. The game state and the
// HUD are enabled last, once the content they work on exists and is dressed.
bool level_controller::createLevelContent() {
    const std::string resource =
        levelResourcePath(load_levels::current_mode, load_levels::currentLevel);
    GameObject* content = engine().instantiate(resource);
    if (!content) {
        showLevelError(resource);
        return false;
    }
    // Kept so that the reload and next routines can destroy the content before they load a scene.
    current_loadedLevel = content;
    if (const art::Look* look =
            art::lookTable().lookOf(load_levels::current_mode, load_levels::currentLevel))
        art::dressLevel(*content, *look, art::furnishing(),
                        art::furnishing() ? furnitureKeepsOff(*content) : std::vector<Vec2>{});
    tutorials_.setUpColliders(content);
    if (GameObject* root = UI_root.get()) {
        if (auto* gps = root->getComponent<GamePlayScript>()) gps->setEnabled(true);
        if (auto* hud = root->getComponent<HUDScript>()) hud->setEnabled(true);
    }
    return true;
}

void level_controller::showLevelError(const std::string& resource) {
    // The loader's message names the file it failed on; a message about another file (or none)
    // is not this level's.
    std::string message = lastLevelError();
    // The fallback also guarantees that the name occurs in the message. The substr at the end
    // relies on that: with no match, find gives npos and substr would throw.
    if (message.find(resource) == std::string::npos)
        message = "The level " + resource + " could not be loaded.";
    logLine("Level " + resource + " not started: " + message);
    // From here on update() returns before the end checks, and losing focus no longer opens the
    // pause menu.
    levelLoadFailed_ = true;
    // A safe screen: the world stays frozen and the level cannot end; home or retry leave it.
    G::holdWorld(kHoldLevelError);
    stopRoutine("counter_co");
    settings_.closeSelectControl();
    setActive(startingBlackScreen, false);
    screen_.showJoystick(false);
    setActive(screen_.bg_black, true);
    setActive(level_error_panel, true);
    // On screen the message starts at the level's own name, without the folder it lives in.
    setText(childOf(level_error_panel, "message"), message.substr(message.find(resource)));
}

// ---- back key and focus

void level_controller::handleBackKey() {
    if (!engine().input().backKeyDown()) return;
    if (isActive(level_error_panel)) return;
    if (pause_.open()) {
        if (pause_.shopOpen())
            pause_.store_back_btn();
        else if (settings_.open())
            settings_.setting_cross_btn();
        // With the pause panel open the key goes no further, even if neither the shop nor the
        // settings was there to close.
        return;
    }
    PrefStore& p = prefStore();
    if (p.getFlag(key::isTutorial) || p.getFlag(key::isTutorial_level2) ||
        p.getFlag(key::isTutorial_level3))
        return;
    if (screen_.endPanelUp()) return;
    pause_.pause_btn();
}

void level_controller::pauseOnFocusLoss() {
    if (!engine().input().focusLost() || levelLoadFailed_ || pause_.open()) return;
    pause_.pause_btn();
}

// ---- timed routines of the level start

Routine level_controller::counter_co() {
    // Has no end of its own; it counts until it is stopped by name or its scene goes.
    for (;;) {
        co_await WaitSeconds{1.f};
        ++temp;
        setText(counter.get(), std::to_string(temp));
    }
}

// The intro takes 2.5 seconds in all: one with the black screen still, then 1.5 with its animator
// running. The marker goes and the joystick appears before the world is released.
Routine level_controller::disable_base() {
    co_await WaitSeconds{1.f};
    setAnimatorEnabled(startingBlackScreen.get(), true);
    co_await WaitSeconds{1.5f};
    hidePlayerBase(engine());
    screen_.showJoystickForScheme();
    setActive(startingBlackScreen, false);
    G::releaseWorld(kHoldIntro);
}

// Touches neither the hold nor the black screen, so it suits starts where the level is already
// running.
Routine level_controller::start_levels() {
    co_await WaitSeconds{2.f};
    hidePlayerBase(engine());
}

}  // namespace qb
