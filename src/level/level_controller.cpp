#include "level/level_controller.h"

#include <vector>

#include "ads/AdEngine.h"
#include "hud/HUDScript.h"
#include "tutorials/tutorial_cards.h"
#include "levelfile/level_format.h"
#include "menus/GPGSIds.h"
#include "menus/load_levels.h"
#include "objects/money_found.h"
#include "platform/engine.h"
#include "platform/game_services.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "state/GamePlayScript.h"
#include "state/SoundController.h"
#include "state/caught.h"
#include "state/game_constants.h"
#include "state/level_tables.h"
#include "state/saved_keys.h"
#include "state/scene_flags.h"
#include "ui/label_number.h"

namespace qb {

namespace {

using G = GamePlayScript;

// The names under which this controller holds the world still.
constexpr const char* kHoldIntro = "intro";
constexpr const char* kHoldSelectControl = "Panel_selectControl";
constexpr const char* kHoldLevelEnd = "level_end";
constexpr const char* kHoldLevelError = "level_error";
constexpr const char* kHoldPause = "Panel_pausePrompt";
constexpr const char* kHoldSettings = "settingPrompt";
constexpr const char* kHoldShop = "store_panel";

void setActive(const Ref<GameObject>& obj, bool active) {
    if (GameObject* o = obj.get()) o->setActive(active);
}

bool isActive(const Ref<GameObject>& obj) {
    GameObject* o = obj.get();
    return o && o->activeInHierarchy();
}

GameObject* childOf(const Ref<GameObject>& parent, const std::string& path) {
    return childAt(parent.get(), path);
}

void setText(GameObject* obj, const std::string& text) {
    if (!obj) return;
    if (auto* l = obj->getComponent<Label>()) l->setText(text);
}

std::string textOf(const Ref<GameObject>& obj) {
    GameObject* o = obj.get();
    auto* l = o ? o->getComponent<Label>() : nullptr;
    return l ? l->text : std::string();
}

void setAnimatorEnabled(GameObject* obj, bool enabled) {
    if (!obj) return;
    if (auto* a = obj->getComponent<Animator>()) a->setEnabled(enabled);
}

void setColliderEnabled(GameObject* obj, bool enabled) {
    if (!obj) return;
    if (auto* c = obj->getComponent<BoxCollider>()) c->setEnabled(enabled);
}

void setExit(const Ref<Animator>& anim) {
    if (Animator* a = anim.get()) a->setBool("exit", true);
}

void setScaleX(GameObject* obj, float x) {
    if (!obj) return;
    Vec3 s = obj->transform().localScale();
    s.x = x;
    obj->transform().setLocalScale(s);
}

// A tutorial flag is pending while it holds 1, and on a store that has not been given its
// defaults yet, since a new player has every tutorial to come.
bool tutorialFlag(const char* flagKey) {
    PrefStore& p = Prefs();
    return !p.hasKey(flagKey) || p.getFlag(flagKey);
}

// The first three tutorials, by their level of mode 1.
bool tutorialPending(int level) {
    if (load_levels::current_mode != 1 || load_levels::currentLevel != level) return false;
    switch (level) {
        case 1:
            return tutorialFlag(key::isTutorial);
        case 2:
            return tutorialFlag(key::isTutorial_level2);
        case 3:
            return tutorialFlag(key::isTutorial_level3);
        default:
            return false;
    }
}

// The child "base" of the burglar is the marker under it during the intro.
void hidePlayerBase(Engine& engine) {
    GameObject* player = engine.findWithTag("Player");
    Transform* base = player ? player->transform().find("base") : nullptr;
    if (base) base->gameObject().setActive(false);
}

}  // namespace

// ---- start

void level_controller::awake() {
    defineMethod("reload_btn", [this] { reload_btn(); });
    defineMethod("next_btn", [this] { next_btn(); });
    defineMethod("home_btn", [this] { home_btn(); });
    defineMethod("more_btn", [this] { more_btn(); });
    defineMethod("joystick_btn", [this] { joystick_btn(); });
    defineMethod("touch_btn", [this] { touch_btn(); });
    defineMethod("ok_btn", [this] { ok_btn(); });
    defineMethod("Chk_btn_function", [this] { Chk_btn_function(); });
    defineMethod("pause_btn", [this] { pause_btn(); });
    defineMethod("resume_btn", [this] { resume_btn(); });
    defineMethod("setting_btn", [this] { setting_btn(); });
    defineMethod("setting_cross_btn", [this] { setting_cross_btn(); });
    defineMethod("store_btn_", [this] { store_btn_(); });
    defineMethod("store_back_btn", [this] { store_back_btn(); });
    defineMethod("music_slider_btn", [this] { music_slider_btn(); });
    defineMethod("mute_btn", [this] { mute_btn(); });
    defineMethod("sound_btn", [this] { sound_btn(); });
    defineMethod("joystick_btn_setting", [this] { setControlScheme(true); });
    defineMethod("touch_btn_setting", [this] { setControlScheme(false); });
    defineMethod("rateUsStarsTap", [this] { rate_.tapStar(Ui::BtnName); });
    defineMethod("rate_Yes_btn", [this] { rate_Yes_btn(); });
    defineMethod("tut_welcom_btn", [this] { tut_welcom_btn(); });
    defineMethod("tut_description_btn", [this] { tut_description_btn(); });
    defineMethod("tut_movement_btn", [this] { tut_movement_btn(); });
    defineMethod("tut_vision_btn", [this] { tut_vision_btn(); });
    defineMethod("tut_money_btn", [this] { tut_money_btn(); });
    defineMethod("tut_key_btn", [this] { tut_key_btn(); });
    defineMethod("cameraPowerTime_btn", [this] { cameraPowerTime_btn(); });
    defineMethod("camera_laser_tut_btn", [this] { camera_laser_tut_btn(); });
    defineMethod("laser_time_prompt", [this] { laser_time_prompt(); });
    defineMethod("noise_time_prompt", [this] { noise_time_prompt(); });
    defineMethod("both_power_time_btn", [this] { both_power_time_btn(); });
    defineMethod("freeze_power_time_btn", [this] { freeze_power_time_btn(); });
    defineMethod("time_power_btn", [this] { time_power_btn(); });
    defineMethod("computer_tutorial_btn", [this] { computer_tutorial_btn(); });
    defineMethod("rate_No_btn", [this] { rate_.no(); });
    defineMethod("feedBack_close", [this] { rate_.closeFeedback(); });
}

void level_controller::findSceneObjects() {
    Engine& e = engine();
    UI_root = e.find("UI Root");
    Camera1 = e.find("Camera1");
    level_score = e.find("level_score");
    level_score_lbl = e.find("level_score_lbl");
    total_money_bg = e.find("total_money_bg");
    pauseBtn = e.find("pause_btn");
    timer_icon = e.find("timer_icon");
    levelComplete_prompt = e.find("Panel_levelComplete");
    powers = e.find("powers");
    moreBtn = e.find("more_btn");
    Panel_pausePrompt = e.find("Panel_pausePrompt");
    Panel_failPrompt = e.find("Panel_failPrompt");
    TimerLabel = e.find("TimerLabel");
    Panel_selectControl = e.find("Panel_selectControl");
    chkBtn = e.find("chkBtn");
    Panel_tutorial = e.find("Panel_tutorial");
    Panel_rate_us = e.find("Panel_rate_us");
    counter = e.find("counter");
    settingPrompt = e.find("settingPrompt");
    music_slider = e.find("music_slider");
    startingBlackScreen = e.find("startingBlackScreen");
    isKeyCollected_img = e.find("isKeyCollected_img");
    store_panel = e.find("store_panel");
    findJoystickObjects();
    rate_.panel = Panel_rate_us;
    rate_.feedback = rate_us_Feedback_prompt;
    // Own children may be switched off in the scene.
    bg_black = childOf(Ref<GameObject>(&gameObject()), "bg_black");
    level_error_panel = childOf(Ref<GameObject>(&gameObject()), "level_error_panel");
}

void level_controller::findJoystickObjects() {
    // Finding by tag sees active objects only; a pad switched off earlier is still known.
    if (GameObject* pad = engine().findWithTag("rightPad")) rightPad = pad;
    if (GameObject* knob = engine().findWithTag("rightJoy")) rightJoy = knob;
}

void level_controller::showJoystickForScheme() {
    const bool joystick = Prefs().getFlag(key::isJoystick);
    setActive(rightPad, joystick);
    setActive(rightJoy, joystick);
}

void level_controller::start() {
    PrefStore& p = Prefs();
    rateus = p.getInt(key::rateus);
    AdEngine::get().Hide_Ads();
    level_money_achieved = 0;
    once = 1;
    SceneFlags::isNextModeOpen = SceneFlags::isNextModeOpen3 = false;
    SceneFlags::isMainBtn = SceneFlags::isMainBtn2 = SceneFlags::isMainBtn3 = false;
    findSceneObjects();
    setActive(store_panel, false);
    // A new scene: whatever held the world in the last one is gone with it.
    G::releaseWorldAll();
    levelEnded_ = false;
    showStoredCash();
    setActive(total_money_bg, false);
    setAnimatorEnabled(isKeyCollected_img.get(), false);
    setActive(startingBlackScreen, false);
    temp = 0;
    setText(counter.get(), "0");
    startRoutine("counter_co", counter_co());
    if (GameObject* mark = childOf(chkBtn, "Checkmark")) mark->setActive(false);
    setActive(level_score, false);
    setActive(level_score_lbl, false);
    setActive(Panel_rate_us, false);
    if (p.getFlag(key::isSelectionPrompt)) {
        G::holdWorld(kHoldSelectControl);
        setActive(Panel_selectControl, true);
    } else {
        setActive(Panel_selectControl, false);
    }
    setUpTutorial();
    setAnimatorEnabled(moreBtn.get(), false);
    setActive(Panel_pausePrompt, false);
    setActive(bg_black, false);
    setActive(level_error_panel, false);
    for (const char* name : {"home_btn", "reload_btn", "nxt_btn"})
        if (GameObject* b = childOf(levelComplete_prompt, std::string("btns/") + name))
            b->setActive(false);
    for (int n = 1; n <= 3; ++n)
        if (GameObject* s = childOf(levelComplete_prompt, "star" + std::to_string(n) + "/star"))
            s->setActive(false);
    setActive(levelComplete_prompt, false);
    for (const char* name : {"Heart", "level_failed_lbl", "reload_btn", "home_btn"})
        if (GameObject* c = childOf(Panel_failPrompt, name)) c->setActive(false);
    setActive(Panel_failPrompt, false);
    setScaleX(childOf(settingPrompt, "sound_img"), p.getFlag(key::isMute) ? 1.f : -1.f);
    setScaleX(childOf(settingPrompt, "control_img"), p.getFlag(key::isJoystick) ? 1.f : -1.f);
    if (GameObject* slider = music_slider.get())
        if (auto* s = slider->getComponent<Slider>()) s->value = G::savedMusicVolume();
    setActive(settingPrompt, false);
    applyLevelTable();
}

void level_controller::applyLevelTable() {
    const auto setting = levelSetting(load_levels::current_mode, load_levels::currentLevel);
    if (!setting) return;  // the target and the label keep what they have
    setText(TimerLabel.get(), std::to_string(setting->seconds));
    G::level_target = setting->target;
}

bool level_controller::pendingTutorialLevel() const {
    return tutorialPending(load_levels::currentLevel);
}

// ---- tutorials

namespace {

constexpr const char* kMovementJoystickText = "Touch on Joystick to move in any direction.";

}  // namespace

void level_controller::setUpTutorial() {
    tutorialStep_ = TutorialStep::None;
    money_found::isMoneyTook = false;
    G::isTutCollide = G::isTutMoneyCollider = G::isComputerTutorial = false;
    HUDScript::isVisionTimePrompt = HUDScript::isLaserPrompt = false;
    HUDScript::isNoisePower = HUDScript::isBothPower = HUDScript::isFreezePower = false;
    if (tutorialPending(1)) {
        setActive(pauseBtn, false);
        setActive(Panel_selectControl, false);
        G::releaseWorld(kHoldSelectControl);
        showCard("tut_welcome");
        tutorialStep_ = TutorialStep::Welcome;
        setActive(powers, false);
    } else if (tutorialPending(2)) {
        setActive(pauseBtn, false);
        setActive(powers, true);
        setActive(Panel_selectControl, false);
        G::releaseWorld(kHoldSelectControl);
        tutorialStep_ = TutorialStep::AwaitInvisibleCard;
        startRoutine("camera_power_tut_routine", camera_power_tut_routine());
    } else if (tutorialPending(3)) {
        setActive(pauseBtn, false);
        setActive(powers, true);
        setActive(Panel_selectControl, false);
        G::releaseWorld(kHoldSelectControl);
        tutorialStep_ = TutorialStep::AwaitNoiseCard;
        startRoutine("noiseDect_tut_routine", noiseDect_tut_routine());
    } else {
        setActive(powers, false);
    }
}

void level_controller::setUpTutorialColliders() {
    GameObject* content = current_loadedLevel.get();
    collider_tut = childAt(content, "collider_tut");
    collider_tut_key = childAt(content, "collider_tut_key");
    CcCamera_tut = childAt(content, "CcCamera_tut");
    const bool first = tutorialPending(1);
    setActive(collider_tut, first);
    setActive(collider_tut_key, first);
    // The money card belongs to the first tutorial too; elsewhere its collider never stops the
    // burglar.
    setActive(Ref<GameObject>(childAt(content, "collider_tut_money")), first);
}

void level_controller::showCard(const char* name) {
    GameObject* card = childOf(Panel_tutorial, name);
    if (!card) return;
    card->setActive(true);
    G::holdWorld(name);
    pointCard(name);
}

void level_controller::hideCard(const char* name) {
    if (GameObject* card = childOf(Panel_tutorial, name)) card->setActive(false);
    G::releaseWorld(name);
}

void level_controller::pointCard(const char* name) {
    GameObject* card = childOf(Panel_tutorial, name);
    if (!card) return;
    Engine& e = engine();
    const std::string n = name;
    // A HUD control: the pointer shows it where it is now.
    auto atWidget = [&](GameObject* target, bool upright = false) {
        auto* w = target ? target->getComponent<Widget>() : nullptr;
        if (!w || !target->activeInHierarchy()) return false;
        const Rect r = w->screenRect();
        pointCardAt(card, r.centre().x, r.centre().y, r.w * 0.5f, r.h * 0.5f, upright);
        return true;
    };
    // A thing of the level: the card moves to the half of the screen the thing is not in.
    auto atWorld = [&](GameObject* target) {
        Camera* cam = Camera::main(e);
        auto* w = card->getComponent<Widget>();
        if (!target || !cam || !w) return false;
        const Vec3 p = cam->worldToScreenPoint(target->transform().position());
        const bool upper = p.y > 0.5f * static_cast<float>(e.input().screenHeight());
        // Clear of the timer at the top and of the joystick at the bottom left.
        w->offset = upper ? Vec2(60.f, -110.f) : Vec2(60.f, 95.f);
        // Things of the level are about a unit across.
        const float half =
            0.5f * static_cast<float>(e.input().screenHeight()) / (2.f * cam->orthographicSize);
        pointCardAt(card, p.x, p.y, half, half);
        return true;
    };
    auto nearestTo = [&](const std::vector<GameObject*>& things) -> GameObject* {
        GameObject* player = e.findWithTag("Player");
        GameObject* best = nullptr;
        float bestD = 0.f;
        for (GameObject* t : things) {
            const float d =
                player ? glm::length(t->transform().position() - player->transform().position())
                       : 0.f;
            if (!best || d < bestD) best = t, bestD = d;
        }
        return best;
    };
    auto tagged = [&](const char* tag) {
        std::vector<GameObject*> out;
        e.forEachActive([&](GameObject& o) {
            if (o.compareTag(tag)) out.push_back(&o);
        });
        return out;
    };
    auto money = [&] {
        std::vector<GameObject*> out;
        e.forEachActive([&](GameObject& o) {
            if (o.getComponent<money_found>()) out.push_back(&o);
        });
        return out;
    };
    static const std::pair<const char*, const char*> kHudTargets[] = {
        {"tut_level2_vision", "InvisiblePowerButton"},
        {"tut_level2_vision_time", "InvisiblePower_bar"},
        {"tut_level2_laser", "ShieldPowerButton"},
        {"tut_level2_laser_time", "ShieldPower_bar"},
        {"tut_level3_noiseDect", "NoisePowerButton"},
        {"tut_level3_noise_time", "NoisePower_bar"},
        {"tut_level3_both", "GluePowerButton"},
        {"tut_level3_both_time", "GluePower_bar"},
        {"tut_level3_freeze", "FreezePowerButton"},
        {"tut_level3_freeze_time", "FreezePower_bar"},
        {"tut_level3_time", "timePowerButton"},
        {"tut_welcome", "TimerLabel"}};
    bool pointed = false;
    for (const auto& [cardName, target] : kHudTargets)
        if (n == cardName) pointed = atWidget(e.find(target));
    // The coin sits in the row of the HUD's top left: the arrow comes from below it.
    if (n == "tut_description") pointed = atWidget(e.find("coin_icon"), true);
    if (n == "tut_touch")
        pointed = Prefs().getFlag(key::isJoystick) ? atWidget(e.find("Left Pad"))
                                                   : atWorld(e.findWithTag("Player"));
    else if (n == "tut_vision")
        pointed = atWorld(CcCamera_tut.get());
    else if (n == "tut_collectMoney")
        pointed = atWorld(nearestTo(money()));
    else if (n == "tut_collectKey")
        pointed = atWorld(e.findWithTag("key"));
    else if (n == "tut_mode3_computer_tut")
        pointed = atWorld(nearestTo(tagged("ComputerHack")));
    if (!pointed) hideCardPointer(card);
}

void level_controller::grantPower(const char* stockKey, Shared<int>& mirror) {
    PrefStore& p = Prefs();
    const int stock = G::cappedSum(p.getInt(stockKey), 1, G::kMaxStock);
    p.setInt(stockKey, stock);
    mirror = stock;
}

void level_controller::finishTutorial(const char* flagKey, Shared<bool>& mirror) {
    setActive(pauseBtn, true);
    mirror = false;
    Prefs().setFlag(flagKey, false);
    tutorialStep_ = TutorialStep::Done;
}

void level_controller::runTutorialEvents() {
    // The computer card, once per installation; a raised event is ignored once it was shown.
    if (G::isComputerTutorial && Prefs().getFlag(key::isTutorial_mode3)) {
        G::isComputerTutorial = false;
        showCard("tut_mode3_computer_tut");
        G::isTutorial_mode3 = false;
        Prefs().setFlag(key::isTutorial_mode3, false);
    }
    runFirstTutorialEvents();
    GamePlayScript* gps = GamePlayScript::onUiRoot(engine());
    // The invisible power's time card also stops the clock, so the power waits with it.
    if (runPowerCardEvent(TutorialStep::Invisible, HUDScript::isVisionTimePrompt,
                          gps && gps->isInvisiblePowerValueStart, "tut_level2_vision",
                          "tut_level2_vision_time", TutorialStep::InvisibleTime))
        engine().setTimeScale(0.f);
    runPowerCardEvent(TutorialStep::Shield, HUDScript::isLaserPrompt,
                      gps && gps->isShieldPowerValueStart, "tut_level2_laser",
                      "tut_level2_laser_time", TutorialStep::ShieldTime);
    runPowerCardEvent(TutorialStep::Noise, HUDScript::isNoisePower,
                      gps && gps->isNoisePowerValueStart, "tut_level3_noiseDect",
                      "tut_level3_noise_time", TutorialStep::NoiseTime);
    runPowerCardEvent(TutorialStep::Glue, HUDScript::isBothPower, gps && gps->isGluePowerValueStart,
                      "tut_level3_both", "tut_level3_both_time", TutorialStep::GlueTime);
    if (runPowerCardEvent(TutorialStep::Freeze, HUDScript::isFreezePower,
                          gps && gps->isAllFreezePowerValueStart, "tut_level3_freeze",
                          "tut_level3_freeze_time", TutorialStep::FreezeTime))
        grantPower(key::extraLifeValue, G::extraLifeValue);
}

void level_controller::runFirstTutorialEvents() {
    // The chain follows the burglar: an event that comes before its turn waits for it, and one
    // that comes after a skipped one (a collider walked round) takes the chain past the skipped
    // card, so no walk can leave the key barrier standing.
    struct Event {
        TutorialStep awaited;
        Shared<bool>* raised;
    };
    const Event events[] = {{TutorialStep::AwaitSight, &G::isTutCollide},
                            {TutorialStep::AwaitMoneyCollider, &G::isTutMoneyCollider},
                            {TutorialStep::AwaitMoneyTaken, &money_found::isMoneyTook}};
    for (size_t i = 0; i < std::size(events); ++i) {
        if (tutorialStep_ != events[i].awaited) continue;
        bool later = false;
        for (size_t j = i + 1; j < std::size(events); ++j) later = later || *events[j].raised;
        if (!*events[i].raised && !later) return;
        const bool skipped = !*events[i].raised;
        *events[i].raised = false;
        switch (events[i].awaited) {
            case TutorialStep::AwaitSight:
                if (skipped) {
                    tutorialStep_ = TutorialStep::AwaitMoneyCollider;
                    continue;
                }
                setAnimatorEnabled(CcCamera_tut.get(), true);
                showCard("tut_vision");
                tutorialStep_ = TutorialStep::Sight;
                return;
            case TutorialStep::AwaitMoneyCollider:
                if (skipped) {
                    tutorialStep_ = TutorialStep::AwaitMoneyTaken;
                    continue;
                }
                showCard("tut_collectMoney");
                tutorialStep_ = TutorialStep::Money;
                return;
            default:
                showCard("tut_collectKey");
                setActive(collider_tut_key, false);
                tutorialStep_ = TutorialStep::Key;
                return;
        }
    }
}

bool level_controller::runPowerCardEvent(TutorialStep awaited, Shared<bool>& used, bool running,
                                         const char* card, const char* next, TutorialStep then) {
    // A use before the card asks for it (a power bought in the shop) moves no card.
    if (tutorialStep_ != awaited) {
        used = false;
        return false;
    }
    if (!used && !running) return false;
    used = false;
    hideCard(card);
    showCard(next);
    tutorialStep_ = then;
    return true;
}

// A power card of the later tutorials: after `wait`, the powers button shows, one more of the
// power is given, and its card asks for it.
Routine level_controller::powerCardAfter(float wait, const char* stockKey, Shared<int>& mirror,
                                         const char* card, TutorialStep then) {
    co_await WaitSeconds{wait};
    setActive(powers, true);
    grantPower(stockKey, mirror);
    showCard(card);
    tutorialStep_ = then;
}

// First tutorial

void level_controller::tut_welcom_btn() {
    if (tutorialStep_ != TutorialStep::Welcome) return;
    hideCard("tut_welcome");
    showCard("tut_description");
    tutorialStep_ = TutorialStep::Description;
}

void level_controller::tut_description_btn() {
    if (tutorialStep_ != TutorialStep::Description) return;
    hideCard("tut_description");
    if (Prefs().getFlag(key::isJoystick))
        setText(childOf(Panel_tutorial, "tut_touch/lbl"), kMovementJoystickText);
    showCard("tut_touch");
    tutorialStep_ = TutorialStep::Movement;
}

void level_controller::tut_movement_btn() {
    if (tutorialStep_ != TutorialStep::Movement) return;
    hideCard("tut_touch");
    tutorialStep_ = TutorialStep::AwaitSight;
}

void level_controller::tut_vision_btn() {
    if (tutorialStep_ != TutorialStep::Sight) return;
    setAnimatorEnabled(CcCamera_tut.get(), false);
    hideCard("tut_vision");
    tutorialStep_ = TutorialStep::AwaitMoneyCollider;
}

void level_controller::tut_money_btn() {
    if (tutorialStep_ != TutorialStep::Money) return;
    hideCard("tut_collectMoney");
    tutorialStep_ = TutorialStep::AwaitMoneyTaken;
}

void level_controller::tut_key_btn() {
    if (tutorialStep_ != TutorialStep::Key) return;
    hideCard("tut_collectKey");
    finishTutorial(key::isTutorial, G::isTutorial);
}

// Second tutorial

Routine level_controller::camera_power_tut_routine() {
    return powerCardAfter(2.f, key::invisiblePowerValue, G::invisiblePowerValue,
                          "tut_level2_vision", TutorialStep::Invisible);
}

void level_controller::cameraPowerTime_btn() {
    if (tutorialStep_ != TutorialStep::InvisibleTime) return;
    engine().setTimeScale(1.f);
    hideCard("tut_level2_vision_time");
    tutorialStep_ = TutorialStep::AwaitShieldCard;
    startRoutine("camera_laser_tut_routine", camera_laser_tut_routine());
}

Routine level_controller::camera_laser_tut_routine() {
    return powerCardAfter(3.f, key::shieldPowerValue, G::shieldPowerValue, "tut_level2_laser",
                          TutorialStep::Shield);
}

void level_controller::camera_laser_tut_btn() {
    if (tutorialStep_ != TutorialStep::Shield) return;
    hideCard("tut_level2_laser");
    // Closing the card ends the tutorial: left pending, its flag would keep the powers button and
    // the back key dead in every later level.
    finishTutorial(key::isTutorial_level2, G::isTutorial_level2);
}

void level_controller::laser_time_prompt() {
    if (tutorialStep_ != TutorialStep::ShieldTime) return;
    hideCard("tut_level2_laser_time");
    finishTutorial(key::isTutorial_level2, G::isTutorial_level2);
}

// Third tutorial

Routine level_controller::noiseDect_tut_routine() {
    return powerCardAfter(3.f, key::noisePowerValue, G::noisePowerValue, "tut_level3_noiseDect",
                          TutorialStep::Noise);
}

void level_controller::noise_time_prompt() {
    if (tutorialStep_ != TutorialStep::NoiseTime) return;
    hideCard("tut_level3_noise_time");
    tutorialStep_ = TutorialStep::AwaitGlueCard;
    startRoutine("both_power_tut_routine", both_power_tut_routine());
}

Routine level_controller::both_power_tut_routine() {
    return powerCardAfter(2.f, key::gluePowerValue, G::gluePowerValue, "tut_level3_both",
                          TutorialStep::Glue);
}

void level_controller::both_power_time_btn() {
    if (tutorialStep_ != TutorialStep::GlueTime) return;
    hideCard("tut_level3_both_time");
    tutorialStep_ = TutorialStep::AwaitFreezeCard;
    startRoutine("freeze_power_tut_routine", freeze_power_tut_routine());
}

Routine level_controller::freeze_power_tut_routine() {
    return powerCardAfter(2.f, key::allFreezePowerValue, G::allFreezePowerValue,
                          "tut_level3_freeze", TutorialStep::Freeze);
}

void level_controller::freeze_power_time_btn() {
    if (tutorialStep_ != TutorialStep::FreezeTime) return;
    hideCard("tut_level3_freeze_time");
    showCard("tut_level3_time");
    tutorialStep_ = TutorialStep::ExtraTime;
}

void level_controller::time_power_btn() {
    if (tutorialStep_ != TutorialStep::ExtraTime) return;
    hideCard("tut_level3_time");
    finishTutorial(key::isTutorial_level3, G::isTutorial_level3);
}

// Computer tutorial

void level_controller::computer_tutorial_btn() {
    hideCard("tut_mode3_computer_tut");
}

// ---- each frame

void level_controller::update() {
    PrefStore& p = Prefs();
    G::setWorldHeld(kHoldSelectControl, isActive(Panel_selectControl));
    setColliderEnabled(moreBtn.get(),
                       !p.getFlag(key::isTutorial_level2) && !p.getFlag(key::isTutorial_level3));
    handleBackKey();
    pauseOnFocusLoss();
    const int t = labelInt(textOf(TimerLabel));
    setAnimatorEnabled(timer_icon.get(), t >= 1 && t <= 10);
    if (G::iskeyFound) {
        G::iskeyFound = false;
        if (GameObject* icon = isKeyCollected_img.get()) {
            setAnimatorEnabled(icon, true);
            if (auto* s = icon->getComponent<Sprite>()) s->sprite = keyFound_img;
        }
    }
    runTutorialEvents();
    createContentOnFirstFrames();
    if (levelLoadFailed_) return;
    checkLevelFailed();
    checkLevelCompleted();
}

void level_controller::createContentOnFirstFrames() {
    // The content is made once per scene, whichever path asks first: a replay or next button
    // clicked at this level's end must not make a second copy before the scene reloads.
    const std::string& btn = Ui::BtnName;
    if ((btn == "reload_btn" || btn == "nxt_btn") && once == 1) {
        once = 0;
        if (!createLevelContent()) return;
        findJoystickObjects();
        setActive(rightPad, false);
        setActive(rightJoy, false);
        if (btn == "nxt_btn") {
            const bool tutorialNext =
                load_levels::current_mode == 1 &&
                ((load_levels::currentLevel == 2 && Prefs().getFlag(key::isTutorial_level2)) ||
                 (load_levels::currentLevel == 3 && Prefs().getFlag(key::isTutorial_level3)));
            if (tutorialNext) {
                showJoystickForScheme();
                startRoutine("start_levels", start_levels());
            } else {
                setActive(startingBlackScreen, true);
                G::holdWorld(kHoldIntro);
                startRoutine("disable_base", disable_base());
            }
        } else {
            showJoystickForScheme();
            setActive(startingBlackScreen, false);
            G::releaseWorld(kHoldIntro);
            startRoutine("start_levels", start_levels());
        }
    }
    if (load_levels::isLevelBtnPressed_mode1) {
        load_levels::isLevelBtnPressed_mode1 = false;
        if (once == 0) return;
        once = 0;
        if (!createLevelContent()) return;
        findJoystickObjects();
        showJoystickForScheme();
        if (pendingTutorialLevel()) {
            startRoutine("start_levels", start_levels());
        } else {
            startRoutine("disable_base", disable_base());
            G::holdWorld(kHoldIntro);
            setActive(startingBlackScreen, true);
            setAnimatorEnabled(startingBlackScreen.get(), false);
        }
    }
}

bool level_controller::createLevelContent() {
    const std::string resource =
        levelResourcePath(load_levels::current_mode, load_levels::currentLevel);
    GameObject* content = engine().instantiate(resource);
    if (!content) {
        showLevelError(resource);
        return false;
    }
    current_loadedLevel = content;
    setUpTutorialColliders();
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
    if (message.find(resource) == std::string::npos)
        message = "The level " + resource + " could not be loaded.";
    Log("Level " + resource + " not started: " + message);
    levelLoadFailed_ = true;
    // A safe screen: the world stays frozen and the level cannot end; home or retry leave it.
    G::holdWorld(kHoldLevelError);
    stopRoutine("counter_co");
    setActive(Panel_selectControl, false);
    setActive(startingBlackScreen, false);
    setActive(rightPad, false);
    setActive(rightJoy, false);
    setActive(bg_black, true);
    setActive(level_error_panel, true);
    // On screen the message starts at the level's own name, without the folder it lives in.
    setText(childOf(level_error_panel, "message"), message.substr(message.find(resource)));
}

// ---- level end

void level_controller::showStoredCash() {
    setText(childOf(total_money_bg, "total_money"),
            std::to_string(Prefs().getInt(key::Total_cash)));
}

void level_controller::checkLevelFailed() {
    const bool outOfTime = textOf(TimerLabel) == "0" && !G::islevelCompleted;
    if (!G::isLevelOver && !outOfTime) return;
    // A level ends once: a catch after the completion began (or a time-out read from its frozen
    // timer) opens no second panel and banks nothing twice.
    if (levelEnded_) {
        G::isLevelOver = false;
        return;
    }
    if (!G::isLevelOver) catchBurglar(CaughtBy::Time, nullptr);
    levelEnded_ = true;
    AdEngine::get().UnHide_Ads();
    setActive(Panel_tutorial, false);
    setActive(rightPad, false);
    setActive(rightJoy, false);
    setAnimatorEnabled(timer_icon.get(), false);
    setText(TimerLabel.get(), "00");  // the check cannot fire again
    if (GameObject* cam = Camera1.get())
        if (auto* music = cam->getComponent<AudioSource>()) music->mute = true;
    setActive(bg_black, true);
    setActive(total_money_bg, true);
    // The money collected is banked even though the level failed
    G::Total_cash =
        G::cappedSum(Prefs().getInt(key::Total_cash), G::currentGamePlayMoney, G::kMaxCash);
    Prefs().setInt(key::Total_cash, G::Total_cash);
    showStoredCash();
    G::holdWorld(kHoldLevelEnd);
    G::isLevelOver = false;
    startRoutine("levelFailed_cooroutine", levelFailed_cooroutine());
    playEffect(&SoundController::PlaylevelFail);
    stopRoutine("counter_co");
}

void level_controller::checkLevelCompleted() {
    if (!G::islevelCompleted) return;
    // Reaching the exit in the frame the burglar was caught completes nothing: the failure began.
    if (levelEnded_) {
        G::islevelCompleted = false;
        return;
    }
    levelEnded_ = true;
    PrefStore& p = Prefs();
    AdEngine::get().UnHide_Ads();
    setAnimatorEnabled(timer_icon.get(), false);
    if (GameObject* cam = Camera1.get())
        if (auto* music = cam->getComponent<AudioSource>()) music->mute = true;
    playEffect(&SoundController::PlaylevelCompleted);
    G::holdWorld(kHoldLevelEnd);
    G::islevelCompleted = false;
    setActive(bg_black, true);
    setActive(total_money_bg, true);
    showStoredCash();
    const int level = load_levels::currentLevel;
    const int mode = load_levels::current_mode;
    level_money_achieved = levelScore(level, labelInt(textOf(TimerLabel)), G::currentGamePlayMoney,
                                      G::noOfTimePowerCollected);
    // The tables in memory must hold the saved unlocks before a whole table is saved
    load_levels::ensureTablesLoaded();
    if (auto* unlock = load_levels::unlockTable(mode)) {
        if (level >= 1 && level < kLevelsPerMode) {
            (*unlock)[level] = true;
            p.setFlagArray(load_levels::unlockKey(mode),
                           std::vector<bool>(unlock->begin(), unlock->end()));
        } else if (level == kLevelsPerMode && mode < kModeCount) {
            auto& next = *load_levels::unlockTable(mode + 1);
            next[0] = true;
            p.setFlagArray(load_levels::unlockKey(mode + 1),
                           std::vector<bool>(next.begin(), next.end()));
        }
    }
    current_levelStars = levelStars(G::currentGamePlayMoney, G::level_target);
    saveBestStars();
    stopRoutine("counter_co");
    startRoutine("level_complete_coroutine", level_complete_coroutine());
}

void level_controller::saveBestStars() {
    const int mode = load_levels::current_mode;
    const int i = load_levels::currentLevel - 1;
    auto* stars = load_levels::starTable(mode);
    if (!stars || i < 0 || i >= kLevelsPerMode || (*stars)[i] >= current_levelStars) return;
    // The table in memory may be behind the store; the stored best counts, so stars never go
    // down.
    load_levels::readStoredStars(mode);
    if ((*stars)[i] >= current_levelStars) return;
    (*stars)[i] = current_levelStars;
    Prefs().setIntArray(load_levels::starKey(mode), std::vector<int>(stars->begin(), stars->end()));
}

void level_controller::showEndButton(const std::string& name) {
    GameObject* b = childOf(levelComplete_prompt, "btns/" + name);
    if (!b) return;
    // Shown, but not clickable before the award is banked.
    b->setActive(true);
    setColliderEnabled(b, false);
}

void level_controller::showStar(int n) {
    playEffect(&SoundController::PlayStar);
    if (GameObject* s = childOf(levelComplete_prompt, "star" + std::to_string(n) + "/star"))
        s->setActive(true);
}

// ---- routines

Routine level_controller::counter_co() {
    for (;;) {
        co_await WaitSeconds{1.f};
        ++temp;
        setText(counter.get(), std::to_string(temp));
    }
}

Routine level_controller::disable_base() {
    co_await WaitSeconds{1.f};
    setAnimatorEnabled(startingBlackScreen.get(), true);
    co_await WaitSeconds{1.5f};
    hidePlayerBase(engine());
    showJoystickForScheme();
    setActive(startingBlackScreen, false);
    G::releaseWorld(kHoldIntro);
}

Routine level_controller::start_levels() {
    co_await WaitSeconds{2.f};
    hidePlayerBase(engine());
}

Routine level_controller::levelFailed_cooroutine() {
    GameObject* heart = childOf(Panel_failPrompt, "Heart");
    setActive(Panel_failPrompt, true);
    AdEngine::get().fullAd();
    if (heart) heart->setActive(false);
    if (GameObject* lbl = childOf(Panel_failPrompt, "level_failed_lbl")) lbl->setActive(true);
    co_await WaitSeconds{0.2f};
    if (heart) heart->setActive(true);
    co_await WaitSeconds{0.7f};
    if (heart)
        if (auto* s = heart->getComponent<Sprite>()) s->sprite = level_fail_close;
    co_await WaitSeconds{0.2f};
    if (GameObject* lbl = childOf(Panel_failPrompt, "level_failed_lbl")) lbl->setActive(true);
    if (GameObject* home = childOf(Panel_failPrompt, "home_btn")) home->setActive(true);
    co_await WaitSeconds{0.1f};
    if (GameObject* reload = childOf(Panel_failPrompt, "reload_btn")) reload->setActive(true);
}

Routine level_controller::level_complete_coroutine() {
    const int s = current_levelStars;
    setActive(rightPad, false);
    setActive(rightJoy, false);
    setActive(levelComplete_prompt, true);
    AdEngine::get().fullAd();
    co_await WaitSeconds{0.6f};
    // 1 .. 3
    showEndButton("home_btn");
    co_await WaitSeconds{0.1f};
    showEndButton("reload_btn");
    co_await WaitSeconds{0.1f};
    showEndButton("nxt_btn");
    co_await WaitSeconds{0.6f};
    showStar(1);
    co_await WaitSeconds{0.17f};
    setExit(home_btnAnim);
    if (s < 2) {
        co_await WaitSeconds{1.f};
    } else {
        co_await WaitSeconds{0.2f};
        showStar(2);
        co_await WaitSeconds{0.12f};
        setExit(nxt_btnAnim);
        if (s == 3) {
            co_await WaitSeconds{0.2f};
            showStar(3);
            co_await WaitSeconds{0.12f};
            setExit(reload_btnAnim);
        }
        co_await WaitSeconds{1.f};
    }
    setActive(level_score_lbl, true);
    co_await WaitSeconds{0.5f};
    setActive(level_score, true);
    int c = 0;
    co_await NextFrame{};
    // 12: one step per frame, showing 2, 5, 8, ... 20
    for (;;) {
        c += 2;
        setText(level_score.get(), std::to_string(c));
        c += 1;
        if (c >= 21) break;
        co_await NextFrame{};
    }
    // Finish
    PrefStore& p = Prefs();
    setText(level_score.get(), std::to_string(level_money_achieved));
    G::Total_cash = G::cappedSum(p.getInt(key::Total_cash), level_money_achieved, G::kMaxCash);
    p.setInt(key::Total_cash, G::Total_cash);
    showStoredCash();
    for (const char* name : {"home_btn", "reload_btn", "nxt_btn"})
        setColliderEnabled(childOf(levelComplete_prompt, std::string("btns/") + name), true);
    if (level_money_achieved > p.getInt(key::ShowHighestScore)) {
        G::ShowHighestScore = level_money_achieved;
        p.setInt(key::ShowHighestScore, level_money_achieved);
        GameServices::get().reportScore(GPGSIds::id(GPGSIds::leaderboard_best_score),
                                        p.getInt(key::ShowHighestScore));
    }
    ++SceneFlags::rateUsCounter;
    if (rateus != 1 && SceneFlags::rateUsCounter >= 3) {
        SceneFlags::rateUsCounter = 0;
        setActive(Panel_rate_us, true);
    }
}

Routine level_controller::reload_btn_anim() {
    co_await WaitSeconds{0.4f};
    if (GameObject* content = current_loadedLevel.get()) engine().destroy(content);
    engine().loadScene(kGameplayScene);
}

Routine level_controller::next_btn_anim() {
    co_await WaitSeconds{0.4f};
    if (GameObject* content = current_loadedLevel.get()) engine().destroy(content);
    setActive(levelComplete_prompt, false);
    ++load_levels::currentLevel;
    const bool pastLastLevel = load_levels::currentLevel == kLevelsPerMode + 1;
    if (pastLastLevel && load_levels::current_mode == 1) {
        load_levels::currentLevel = 1;
        load_levels::current_mode = 2;
        SceneFlags::isNextModeOpen = true;
        engine().loadScene(kHomeScene);
    } else if (pastLastLevel && load_levels::current_mode == 2) {
        load_levels::currentLevel = 1;
        load_levels::current_mode = 3;
        SceneFlags::isNextModeOpen3 = true;
        engine().loadScene(kHomeScene);
    } else if (pastLastLevel && load_levels::current_mode == kModeCount) {
        engine().loadScene(kHomeScene);
    } else {
        engine().loadScene(kGameplayScene);
    }
}

Routine level_controller::home_btn_anim() {
    co_await WaitSeconds{0.4f};
    engine().loadScene(kHomeScene);
}

// ---- button handlers

void level_controller::reload_btn() {
    // A pause still on its way in must not stop the clock under the reload's wait.
    stopRoutine("pause_enter");
    engine().setTimeScale(1.f);
    playEffect(&SoundController::PlaypromptExit);
    setExit(levelCompleteAnim);
    setExit(levelFailAnim);
    setExit(pausePromptAnim);
    startRoutine("reload_btn_anim", reload_btn_anim());
}

void level_controller::next_btn() {
    engine().setTimeScale(1.f);
    playEffect(&SoundController::PlaypromptExit);
    setExit(levelCompleteAnim);
    startRoutine("next_btn_anim", next_btn_anim());
}

void level_controller::home_btn() {
    AdEngine::get().Hide_Ads();
    stopRoutine("pause_enter");  // as for the reload
    engine().setTimeScale(1.f);
    playEffect(&SoundController::PlaypromptExit);
    setExit(levelCompleteAnim);
    setExit(levelFailAnim);
    setExit(pausePromptAnim);
    setActive(bg_black, false);
    switch (load_levels::current_mode) {
        case 1:
            SceneFlags::isMainBtn = true;
            break;
        case 2:
            SceneFlags::isMainBtn2 = true;
            break;
        case 3:
            SceneFlags::isMainBtn3 = true;
            break;
        default:
            break;
    }
    startRoutine("home_btn_anim", home_btn_anim());
}

void level_controller::joystick_btn() {
    playEffect(&SoundController::Play_btnSound);
    G::isJoystick = true;
    Prefs().setFlag(key::isJoystick, true);
    setActive(Panel_selectControl, false);
    G::releaseWorld(kHoldSelectControl);
    setActive(rightPad, true);
    setActive(rightJoy, true);
}

void level_controller::touch_btn() {
    playEffect(&SoundController::Play_btnSound);
    G::isJoystick = false;
    Prefs().setFlag(key::isJoystick, false);
    setActive(Panel_selectControl, false);
    G::releaseWorld(kHoldSelectControl);
    setActive(rightPad, false);
    setActive(rightJoy, false);
}

void level_controller::ok_btn() {
    setActive(Panel_selectControl, false);
    G::releaseWorld(kHoldSelectControl);
}

void level_controller::Chk_btn_function() {
    GameObject* mark = childOf(chkBtn, "Checkmark");
    if (!mark) return;
    // A ticked box means the prompt is not shown again.
    const bool ticked = !mark->activeSelf();
    mark->setActive(ticked);
    G::isSelectionPrompt = !ticked;
    Prefs().setFlag(key::isSelectionPrompt, !ticked);
}

// ---- pause, settings and in-level menus

void level_controller::pause_btn() {
    AdEngine::get().UnHide_Ads();
    setActive(rightPad, false);
    setActive(rightJoy, false);
    setActive(total_money_bg, true);
    showStoredCash();
    if (GameObject* cam = Camera1.get())
        if (auto* music = cam->getComponent<AudioSource>()) music->mute = true;
    playEffect(&SoundController::PlaypromptCome);
    if (isActive(levelComplete_prompt) || isActive(Panel_failPrompt)) return;
    G::holdWorld(kHoldPause);
    setActive(Panel_pausePrompt, true);
    setActive(bg_black, true);
    startRoutine("pause_enter", pause_enter());
}

Routine level_controller::pause_enter() {
    co_await WaitSeconds{0.8f};
    engine().setTimeScale(0.f);
}

void level_controller::resume_btn() {
    AdEngine::get().Hide_Ads();
    setActive(total_money_bg, false);
    if (GameObject* cam = Camera1.get())
        if (auto* music = cam->getComponent<AudioSource>()) music->mute = false;
    playEffect(&SoundController::PlaypromptExit);
    // A pause still on its way in must not stop the clock after the resume.
    stopRoutine("pause_enter");
    engine().setTimeScale(1.f);
    setActive(bg_black, false);
    setExit(pausePromptAnim);
    startRoutine("pause_exit", pause_exit());
    showJoystickForScheme();
}

Routine level_controller::pause_exit() {
    co_await WaitSeconds{0.4f};
    G::releaseWorld(kHoldPause);
    setActive(Panel_pausePrompt, false);
}

void level_controller::setting_btn() {
    // A pause still on its way in must not stop the clock under the settings: their closing
    // animation runs on it. Closing them stops the clock as the pause would have.
    stopRoutine("pause_enter");
    engine().setTimeScale(1.f);
    G::holdWorld(kHoldSettings);
    setActive(settingPrompt, true);
}

void level_controller::setting_cross_btn() {
    setExit(setting_anim);
    startRoutine("setting_anim_coroutine", setting_anim_coroutine());
}

Routine level_controller::setting_anim_coroutine() {
    co_await WaitSeconds{0.5f};
    engine().setTimeScale(0.f);
    // The pause panel under the settings still holds the world.
    G::releaseWorld(kHoldSettings);
    setActive(settingPrompt, false);
}

void level_controller::store_btn_() {
    stopRoutine("pause_enter");  // as for the settings
    G::holdWorld(kHoldShop);
    engine().setTimeScale(1.f);
    setActive(store_panel, true);
}

void level_controller::store_back_btn() {
    G::releaseWorld(kHoldShop);
    engine().setTimeScale(0.f);
    setActive(store_panel, false);
    showStoredCash();  // what the shop spent shows on the pause panel at once
}

void level_controller::music_slider_btn() {
    auto* slider = music_slider ? music_slider->getComponent<Slider>() : nullptr;
    if (!slider) return;
    G::musicVolume = slider->value;
    Prefs().setFloat(key::musicVolume, slider->value);
    // The level's music follows the slider at once.
    if (GameObject* cam = Camera1.get())
        if (auto* music = cam->getComponent<AudioSource>()) music->volume = slider->value;
}

void level_controller::mute_btn() {
    if (!Prefs().getFlag(key::isMute)) {
        G::isMute = true;
        Prefs().setFlag(key::isMute, true);
    }
    setScaleX(childOf(settingPrompt, "sound_img"), 1.f);
}

void level_controller::sound_btn() {
    if (Prefs().getFlag(key::isMute)) {
        G::isMute = false;
        Prefs().setFlag(key::isMute, false);
    }
    setScaleX(childOf(settingPrompt, "sound_img"), -1.f);
}

void level_controller::setControlScheme(bool joystick) {
    G::holdWorld(kHoldSettings);
    playEffect(&SoundController::Play_btnSound);
    G::isJoystick = joystick;
    Prefs().setFlag(key::isJoystick, joystick);
    setScaleX(childOf(settingPrompt, "control_img"), joystick ? 1.f : -1.f);
}

void level_controller::more_btn() {
    setAnimatorEnabled(moreBtn.get(), true);
    startRoutine("more_anim", more_anim());
    if (!isActive(powers)) {
        G::isMoreBtnActive = true;
        setActive(powers, true);
    } else {
        G::isMoreBtnActive = false;
        setExit(powers_anim);
        startRoutine("powers_exit", powers_exit());
    }
}

Routine level_controller::more_anim() {
    co_await WaitSeconds{0.12f};
    setAnimatorEnabled(moreBtn.get(), false);
    if (GameObject* b = moreBtn.get()) b->transform().setLocalScale(Vec3(1.f));
}

Routine level_controller::powers_exit() {
    co_await WaitSeconds{0.2f};
    setActive(powers, false);
}

void level_controller::rate_Yes_btn() {
    // Whatever follows, the panel is not offered again after a level.
    Prefs().setInt(key::rateus, 1);
    rateus = 1;
    rate_.yes(childOf(Panel_rate_us, "rate_Yes_btn"));
}

void level_controller::handleBackKey() {
    if (!engine().input().backKeyDown()) return;
    if (isActive(level_error_panel)) return;
    if (isActive(Panel_pausePrompt)) {
        if (isActive(store_panel))
            store_back_btn();
        else if (isActive(settingPrompt))
            setting_cross_btn();
        return;
    }
    PrefStore& p = Prefs();
    if (p.getFlag(key::isTutorial) || p.getFlag(key::isTutorial_level2) ||
        p.getFlag(key::isTutorial_level3))
        return;
    if (isActive(levelComplete_prompt) || isActive(Panel_failPrompt)) return;
    pause_btn();
}

void level_controller::pauseOnFocusLoss() {
    if (!engine().input().focusLost() || levelLoadFailed_ || isActive(Panel_pausePrompt)) return;
    pause_btn();
}

}  // namespace qb
