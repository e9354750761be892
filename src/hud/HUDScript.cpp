/*
 * Runs the level countdown, spends the player's saved powers and shows both on screen. A click
 * reaches its handler by name, and the five timed powers then share one path: take one from the
 * saved stock, raise the power's flag on the game state, put its bar in a free slot and start a
 * routine that drains its timer until endPower lowers the flag and frees the slot. The same flag
 * refuses a second use while the first runs. Each frame, update redraws the stocks from the store
 * and moves the hacking bar.
 */
#include "hud/HUDScript.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "objects/object_prefabs.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "state/GamePlayScript.h"
#include "state/SoundController.h"
#include "state/saved_keys.h"
#include "ui/label_number.h"

namespace qb {

using G = GamePlayScript;

// What tells one timed power from another: its saved stock and use count with their in-memory
// mirrors, its flag on the game state, its timer, button, bar and routine, and the tutorial hook
// it raises while its tutorial is pending.
struct HUDScript::TimedPower {
    const char* stockKey;
    Shared<int>* stock;
    const char* countKey;
    Shared<int>* count;
    // Pointers to members: a row says which field to use and the caller supplies the object
    // (state->*p.flag, this->*p.timer), so one constant table serves whichever HUD is running.
    bool GamePlayScript::*flag;
    float HUDScript::*timer;
    Ref<GameObject> HUDScript::*button;
    Ref<GameObject> HUDScript::*bar;
    const char* routine;
    float step;  // taken off the timer at each step
    const char* tutorialKey;
    Shared<bool>* tutorialHook;
};

// The rows must stay in the order of PowerIndex, which indexes them. The steps differ because the
// routines do: invisible takes 0.01 every 0.2 s, the others 0.05 every second, so both lose 0.05 a
// second and a full timer lasts about 20 seconds.
const std::array<HUDScript::TimedPower, 5> HUDScript::kTimedPowers{{
    {key::invisiblePowerValue, &G::invisiblePowerValue, key::invisible_power_count,
     &G::invisible_power_count, &G::isInvisiblePowerValueStart, &HUDScript::InvisibleTimer,
     &HUDScript::InvisiblePowerButton, &HUDScript::InvisiblePower_bar, "Wait_Start_Invisible",
     0.01f, key::isTutorial_level2, &HUDScript::isVisionTimePrompt},
    {key::allFreezePowerValue, &G::allFreezePowerValue, key::freeze_power_count,
     &G::freeze_power_count, &G::isAllFreezePowerValueStart, &HUDScript::FreezeTimer,
     &HUDScript::FreezePowerButton, &HUDScript::FreezePower_bar, "Wait_Start_Freeze", 0.05f,
     key::isTutorial_level3, &HUDScript::isFreezePower},
    {key::shieldPowerValue, &G::shieldPowerValue, key::shield_power_count, &G::shield_power_count,
     &G::isShieldPowerValueStart, &HUDScript::ShieldTimer, &HUDScript::ShieldPowerButton,
     &HUDScript::ShieldPower_bar, "Wait_Start_Shield", 0.05f, key::isTutorial_level2,
     &HUDScript::isLaserPrompt},
    {key::gluePowerValue, &G::gluePowerValue, key::glue_power_count, &G::glue_power_count,
     &G::isGluePowerValueStart, &HUDScript::GlueTimer, &HUDScript::GluePowerButton,
     &HUDScript::GluePower_bar, "Wait_Start_Glue", 0.05f, key::isTutorial_level3,
     &HUDScript::isBothPower},
    {key::noisePowerValue, &G::noisePowerValue, key::noise_power_count, &G::noise_power_count,
     &G::isNoisePowerValueStart, &HUDScript::NoiseTimer, &HUDScript::NoisePowerButton,
     &HUDScript::NoisePower_bar, "Wait_Start_Noise", 0.05f, key::isTutorial_level3,
     &HUDScript::isNoisePower},
}};

namespace {

enum PowerIndex { kInvisible, kFreeze, kShield, kGlue, kNoise };

// Gives null when the parent is gone or the path leads nowhere, so callers can hand the result
// straight to setText or test it once.
GameObject* childOf(const Ref<GameObject>& parent, const std::string& path) {
    GameObject* p = parent.get();
    Transform* t = p ? p->transform().find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

void setText(GameObject* obj, const std::string& text) {
    if (!obj) return;
    if (auto* l = obj->getComponent<Label>()) l->setText(text);
}

// The sprite that shows a bar's share: its child "fill", or the bar itself.
Sprite* fillOf(const Ref<GameObject>& bar) {
    if (GameObject* f = childOf(bar, "fill"))
        if (auto* s = f->getComponent<Sprite>()) return s;
    GameObject* b = bar.get();
    return b ? b->getComponent<Sprite>() : nullptr;
}

// The clamp matters at the end of a power, when the last step can leave the timer slightly below
// 0.
void setFill(const Ref<GameObject>& bar, float amount) {
    if (Sprite* s = fillOf(bar)) s->fillAmount = std::clamp(amount, 0.f, 1.f);
}

// A UI element's local position is its offset from its anchor.
Vec3 localPositionOf(const Ref<GameObject>& obj) {
    GameObject* o = obj.get();
    auto* w = o ? o->getComponent<Widget>() : nullptr;
    return w ? Vec3(w->offset.x, w->offset.y, 0.f) : Vec3(0.f);
}

void setLocalPositionOf(const Ref<GameObject>& obj, const Vec3& p) {
    GameObject* o = obj.get();
    if (auto* w = o ? o->getComponent<Widget>() : nullptr) w->offset = Vec2(p.x, p.y);
}

// Silent when effects are switched off or no sound controller exists.
void playPowerUp() {
    if (effectsOn() && SoundController::_INSTANCE) SoundController::_INSTANCE->PlaypowerUpCollect();
}

}  // namespace

void HUDScript::awake() {
    // The buttons are built with these strings as their click methods, so a name changed here must
    // change there too.
    defineMethod("OnInvisiblePowerClick", [this] { OnInvisiblePowerClick(); });
    defineMethod("OnTimerPowerClick", [this] { OnTimerPowerClick(); });
    defineMethod("OnFreezePowerClick", [this] { OnFreezePowerClick(); });
    defineMethod("OnShieldPowerClick", [this] { OnShieldPowerClick(); });
    defineMethod("OnGluePowerClick", [this] { OnGluePowerClick(); });
    defineMethod("OnNoisePowerClick", [this] { OnNoisePowerClick(); });
    // A keypad button's click names the button; it passes itself.
    defineMethod("OnPasswordClick", [this] {
        if (GameObject* key = childOf(PasswordSystemManager, Ui::BtnName)) OnPasswordClick(*key);
    });
}

// Gathers what the handlers and routines work on, then hides the panel and bars and shows the
// stocks. Reading the time limit has to come before the countdown starts, since the routine counts
// TimerCounter down.
void HUDScript::start() {
    // The hooks are static and outlive the HUD, so a value left by an earlier level would
    // otherwise still be set here.
    isVisionTimePrompt = isLaserPrompt = isNoisePower = false;
    currentBar = nullptr;
    gps = gameObject().getComponent<GamePlayScript>();
    _player = engine().find("_Player");
    render.clear();
    renderAlpha.clear();
    ghostOutline = _player ? _player->getComponent<LineRenderer>() : nullptr;
    if (GameObject* p = _player.get()) {
        // Walks the player's whole tree with a stack, since his renderers may sit on any
        // descendant. Both vectors grow together: renderAlpha[i] belongs to render[i], and
        // setGhost relies on that.
        std::vector<GameObject*> todo{p};
        while (!todo.empty()) {
            GameObject* o = todo.back();
            todo.pop_back();
            for (MeshRenderer* r : o->getComponents<MeshRenderer>()) {
                render.emplace_back(r);
                renderAlpha.push_back(r->material.color.a);
            }
            for (int i = 0; i < o->transform().childCount(); ++i)
                todo.push_back(&o->transform().child(i)->gameObject());
        }
    }
    G::allPowerInOnceCount = 0;

    // The level controller wrote the level's time limit into the label before enabling the HUD.
    TimerLabel = engine().find("TimerLabel");
    Label* label = TimerLabel ? TimerLabel->getComponent<Label>() : nullptr;
    // Without a label the count is 0, and the countdown routine ends at its first check.
    TimerCounter = label ? labelInt(label->text) : 0;
    startRoutine("Wait_Timer_Start", Wait_Timer_Start());

    // The bar is hidden until a hack begins; a path under a known object finds it all the same.
    BaseBar = childOf(Ref<GameObject>(&gameObject()), "BaseBar");
    BarToFill = childOf(BaseBar, "BarToFill");
    if (GameObject* f = BarToFill.get())
        if (auto* s = f->getComponent<Sprite>()) s->fillAmount = 0.f;
    // The panel and its labels are looked up by name while the panel is still active; hiding it
    // comes last.
    PasswordSystemManager = engine().find("PasswordSystemManager");
    PasswordLabel_0 = engine().find("PasswordLabel_0");
    PasswordLabel_1 = engine().find("PasswordLabel_1");
    PasswordLabel_2 = engine().find("PasswordLabel_2");
    PasswordLabel_3 = engine().find("PasswordLabel_3");
    if (GameObject* panel = PasswordSystemManager.get()) panel->setActive(false);

    for (const TimedPower& p : kTimedPowers)
        if (GameObject* bar = (this->*p.bar).get()) bar->setActive(false);
    showStocks();
}

void HUDScript::showStocks() {
    PrefStore& prefs = prefStore();
    const std::pair<Ref<GameObject> HUDScript::*, const char*> buttons[] = {
        {&HUDScript::InvisiblePowerButton, key::invisiblePowerValue},
        {&HUDScript::ShieldPowerButton, key::shieldPowerValue},
        {&HUDScript::NoisePowerButton, key::noisePowerValue},
        {&HUDScript::GluePowerButton, key::gluePowerValue},
        {&HUDScript::timePowerButton, key::extraLifeValue},
        {&HUDScript::FreezePowerButton, key::allFreezePowerValue}};
    for (const auto& [button, key] : buttons) {
        // Reads the store rather than the in-memory mirrors, so a stock changed anywhere in the
        // game shows on the next frame.
        const int stock = prefs.getInt(key);
        setText(childOf(this->*button, "value"), std::to_string(stock));
        if (GameObject* off = childOf(this->*button, "disable")) off->setActive(stock <= 0);
    }
}

void HUDScript::update() {
    if (GamePlayScript* state = gps.get()) ComputerHackingBar(state->isComputerHackPowerValueStart);
    // Six uses in one level earn the achievement; the store is written once, not every frame.
    if (G::allPowerInOnceCount == 6 && prefStore().getInt(key::allPowerInOnceCount) != 6)
        prefStore().setInt(key::allPowerInOnceCount, 6);
    showStocks();
}

// ---- powers

void HUDScript::OnInvisiblePowerClick() {
    onTimedPowerClick(kTimedPowers[kInvisible]);
}
void HUDScript::OnFreezePowerClick() {
    onTimedPowerClick(kTimedPowers[kFreeze]);
}
void HUDScript::OnShieldPowerClick() {
    onTimedPowerClick(kTimedPowers[kShield]);
}
void HUDScript::OnGluePowerClick() {
    onTimedPowerClick(kTimedPowers[kGlue]);
}
void HUDScript::OnNoisePowerClick() {
    logLine("OnNoisePowerCliuck");
    onTimedPowerClick(kTimedPowers[kNoise]);
}

// Expects a row of kTimedPowers itself, not a copy: the freeze and invisible cases below are told
// apart by address, and the routine keeps the reference across its waits.
void HUDScript::onTimedPowerClick(const TimedPower& p) {
    playPowerUp();  // every press sounds, even one that is refused
    GamePlayScript* state = gps.get();
    PrefStore& prefs = prefStore();
    // Refused while this power already runs or with no stock left; nothing has been spent or
    // counted by then.
    if (!state || state->*p.flag || prefs.getInt(p.stockKey) < 1) return;
    *p.stock = prefs.getInt(p.stockKey) - 1;
    prefs.setInt(p.stockKey, *p.stock);
    *p.count = G::cappedSum(prefs.getInt(p.countKey), 1, G::kMaxCount);
    prefs.setInt(p.countKey, *p.count);
    ++G::allPowerInOnceCount;
    setText(childOf(this->*p.button, "value"), std::to_string(*p.stock));
    // Must be raised before the routine starts, as the routine stops after any step that finds it
    // down.
    state->*p.flag = true;
    // Freeze starts from a full timer whatever was left in it; the others count on endPower having
    // put theirs back to 1.
    if (&p == &kTimedPowers[kFreeze]) FreezeTimer = 1.f;
    // Leaves the chosen slot's position in bar_position, which the next line gives to the bar.
    chk_position();
    setLocalPositionOf(this->*p.bar, bar_position);
    if (GameObject* bar = (this->*p.bar).get()) bar->setActive(true);
    if (&p == &kTimedPowers[kInvisible])
        startRoutine(p.routine, Wait_Start_Invisible());
    else
        startRoutine(p.routine, timedPowerSteps(p));
    if (prefs.getFlag(p.tutorialKey)) *p.tutorialHook = true;
}

void HUDScript::endPower(const TimedPower& p) {
    if (GamePlayScript* state = gps.get()) state->*p.flag = false;
    this->*p.timer = 1.f;
    setFill(this->*p.bar, 1.f);
    // chk_empty finds the slot through currentBar's position, so this comes first and the bar must
    // not have moved since it started.
    currentBar = this->*p.bar;
    chk_empty();
    if (GameObject* bar = (this->*p.bar).get()) bar->setActive(false);
    playPowerUp();
}

Routine HUDScript::timedPowerSteps(const TimedPower& p) {
    // A reference to the HUD's own field, so the 1 that endPower writes is the value the next use
    // starts from.
    float& timer = this->*p.timer;
    for (;;) {
        setFill(this->*p.bar, timer);
        co_await WaitSeconds{1.f};
        // The end comes one step after the timer runs out: the step that reaches 0 only empties
        // the bar, which stays up for another second before endPower runs.
        if (timer > 0.f) {
            // A frozen world (a panel, a card, pause) holds the timer.
            if (!G::levelCompleted_stop_movement) timer -= p.step;
        } else {
            endPower(p);
        }
        // Looked up again after every wait, because the game state may have gone meanwhile. After
        // endPower the flag is down, so this is also the normal way out.
        GamePlayScript* state = gps.get();
        if (!state || !(state->*p.flag)) co_return;
    }
}

void HUDScript::setGhost(float share) {
    // Scales the stored opacity, not the current one, so repeated calls don't compound: a part at
    // 0.8 goes to 0.44 for a share of 0.55 and back to exactly 0.8 for 1. A renderer destroyed
    // since start is skipped.
    for (std::size_t i = 0; i < render.size(); ++i)
        if (MeshRenderer* m = render[i].get()) m->material.color.a = renderAlpha[i] * share;
    if (LineRenderer* outline = ghostOutline.get()) outline->setEnabled(share < 1.f);
}

Routine HUDScript::Wait_Start_Invisible() {
    // The burglar blinks between two faint looks, outlined, so the player always sees him and sees
    // that the watchers do not.
    constexpr float kGhost = 0.55f, kGhostFaint = 0.3f;
    const TimedPower& p = kTimedPowers[kInvisible];
    setGhost(kGhost);
    for (;;) {
        setFill(InvisiblePower_bar, InvisibleTimer);
        // Two waits of 0.1 s make one blink, and the timer moves once per blink.
        co_await WaitSeconds{0.1f};
        setGhost(kGhostFaint);
        co_await WaitSeconds{0.1f};
        setGhost(kGhost);
        if (InvisibleTimer > 0.f) {
            if (!G::levelCompleted_stop_movement) InvisibleTimer -= p.step;
        } else {
            endPower(p);
        }
        GamePlayScript* state = gps.get();
        if (!state || !state->isInvisiblePowerValueStart) break;
    }
    co_await WaitSeconds{0.1f};
    // Runs after the loop however it ended, so the burglar gets his own opacity back and loses the
    // outline.
    setGhost(1.f);
}

void HUDScript::OnTimerPowerClick() {
    playPowerUp();
    PrefStore& prefs = prefStore();
    if (prefs.getInt(key::extraLifeValue) < 1) return;
    // Once the countdown has run out, the time is up: seconds added now would sit on a label that
    // no routine counts down any more, and the level could never time out.
    if (TimerCounter <= 0 || !isRoutineRunning("Wait_Timer_Start")) return;
    G::extraLifeValue = prefs.getInt(key::extraLifeValue) - 1;
    prefs.setInt(key::extraLifeValue, G::extraLifeValue);
    G::extra_time_count = G::cappedSum(prefs.getInt(key::extra_time_count), 1, G::kMaxCount);
    prefs.setInt(key::extra_time_count, G::extra_time_count);
    ++G::allPowerInOnceCount;
    setText(childOf(timePowerButton, "value"), std::to_string(G::extraLifeValue));
    ++G::noOfTimePowerCollected;
    // The count and the label change together: with 7 seconds left the label reads 17 at once,
    // without waiting for the countdown's next tick.
    TimerCounter += 10;
    if (GameObject* fx = engine().instantiate("ScoreEffect", Vec3(0.f)))
        fx->addComponent<DestroyAfter>()->seconds = 2.f;
    setText(TimerLabel.get(), std::to_string(TimerCounter));
}

Routine HUDScript::Wait_Timer_Start() {
    for (;;) {
        co_await WaitSeconds{1.f};
        // Tested before the decrement, so the count stops at 0: the tick from 1 writes "0", and
        // the next one ends the routine. OnTimerPowerClick uses that end to refuse late seconds.
        if (TimerCounter <= 0) co_return;
        // A frozen world holds the count; the label is still rewritten with the same value.
        if (!G::levelCompleted_stop_movement) --TimerCounter;
        setText(TimerLabel.get(), std::to_string(TimerCounter));
    }
}

// ---- bar slots

void HUDScript::chk_position() {
    // A slot's tag is the only record of its use. Five powers that each run once at a time need at
    // most five slots; if none is tagged "empty", the position stays at the origin.
    bar_position = Vec3(0.f);
    for (Ref<GameObject> HUDScript::*slot :
         {&HUDScript::first, &HUDScript::second, &HUDScript::third, &HUDScript::forth,
          &HUDScript::fifth}) {
        GameObject* s = (this->*slot).get();
        if (!s || !s->compareTag("empty")) continue;
        bar_position = localPositionOf(this->*slot);
        s->setTag("filled");
        return;
    }
}

void HUDScript::chk_empty() {
    const Vec3 at = localPositionOf(currentBar);
    for (Ref<GameObject> HUDScript::*slot :
         {&HUDScript::first, &HUDScript::second, &HUDScript::third, &HUDScript::forth,
          &HUDScript::fifth}) {
        GameObject* s = (this->*slot).get();
        if (!s) continue;
        const Vec3 d = localPositionOf(this->*slot) - at;
        // Compares squared distance, so a match means within 0.00001 units. The bar was given the
        // slot's exact offset and the slots lie 54 apart, so at most one can match.
        if (glm::dot(d, d) < 1e-10f) {
            s->setTag("empty");
            return;
        }
    }
}

// ---- hacking and the password

void HUDScript::ComputerHackingBar(bool isActivate) {
    GameObject* fillObj = BarToFill.get();
    Sprite* fill = fillObj ? fillObj->getComponent<Sprite>() : nullptr;
    if (!fill) return;
    if (isActivate) {
        if (GameObject* base = BaseBar.get()) base->setActive(true);
        // Fills in about 100 frames and drains in about 20. The clamp makes both ends exact, which
        // the comparisons with 1 and 0 depend on.
        fill->fillAmount = std::clamp(fill->fillAmount + 0.01f, 0.f, 1.f);
        if (fill->fillAmount == 1.f)
            if (GamePlayScript* state = gps.get()) state->isComputerHackPowerAmount = 1.f;
    } else if (fill->fillAmount > 0.f) {
        fill->fillAmount = std::clamp(fill->fillAmount - 0.05f, 0.f, 1.f);
        if (fill->fillAmount == 0.f)
            if (GameObject* base = BaseBar.get()) base->setActive(false);
    }
}

// Shows the digit in the label for this press: "key_7" gives "7", as substr stops at the end of
// the name, and "key_7_x" would give "7" too, cut at the second underscore. A name without an
// underscore enters an empty text.
void HUDScript::OnPasswordClick(GameObject& ga) {
    const std::string& name = ga.name();
    const std::size_t cut = name.find('_');
    std::string entered;
    if (cut != std::string::npos) entered = name.substr(cut + 1, name.find('_', cut + 1) - cut - 1);
    // Counts every press, but only the first four have a label to write to; later ones change
    // nothing on the display.
    const int press = PasswordCounter++;
    const Ref<GameObject>* labels[] = {&PasswordLabel_0, &PasswordLabel_1, &PasswordLabel_2,
                                       &PasswordLabel_3};
    if (press >= 0 && press < 4) setText(labels[press]->get(), entered);
}

}  // namespace qb
