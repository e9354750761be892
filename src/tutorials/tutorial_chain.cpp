#include "tutorials/tutorial_chain.h"

#include <iterator>
#include <string>
#include <vector>

#include "hud/HUDScript.h"
#include "menus/load_levels.h"
#include "objects/money_found.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "state/GamePlayScript.h"
#include "state/saved_keys.h"
#include "tutorials/tutorial_cards.h"
#include "ui/scene_objects.h"

namespace qb {

namespace {

using G = GamePlayScript;
using Step = TutorialStep;

constexpr const char* kMovementJoystickText = "Touch on Joystick to move in any direction.";

// A tutorial flag is pending while it holds 1, and on a store that has not been given its
// defaults yet, since a new player has every tutorial to come.
bool tutorialFlag(const char* flagKey) {
    PrefStore& p = prefStore();
    return !p.hasKey(flagKey) || p.getFlag(flagKey);
}

// The saved flag and its mirror of each of the three tutorials.
struct TutorialFlag {
    const char* key;
    Shared<bool>* mirror;
};
const TutorialFlag kTutorials[] = {{key::isTutorial, &G::isTutorial},
                                   {key::isTutorial_level2, &G::isTutorial_level2},
                                   {key::isTutorial_level3, &G::isTutorial_level3}};

}  // namespace

bool tutorialPending(int level) {
    if (load_levels::current_mode != 1 || load_levels::currentLevel != level) return false;
    if (level < 1 || level > static_cast<int>(std::size(kTutorials))) return false;
    return tutorialFlag(kTutorials[level - 1].key);
}

// ---- the tables

// A power card of the later tutorials: `wait` seconds after the step before, the powers menu
// shows, one more of the power is given, and the card asks for it.
struct TutorialChain::PowerCard {
    const char* routine;
    float wait;
    const char* stockKey;
    Shared<int>* stock;
    const char* card;
    Step then;
};

// A card's button: pressed while the chain is at `at` (any step when `anyStep`), it hides `card`,
// shows `next` (if any) and moves to `then`; it may finish a tutorial (1..3) or start the power
// card after it.
struct TutorialChain::CardButton {
    const char* handler;
    Step at;
    const char* card;
    const char* next;
    Step then;
    int finishes = 0;
    const char* startsPowerCard = nullptr;
    bool anyStep = false;
};

// A power card waits for its power: used (or already running), the card gives way to the
// power's time card.
struct TutorialChain::PowerEvent {
    Step awaited;
    Shared<bool>* used;
    bool GamePlayScript::*running;
    const char* card;
    const char* next;
    Step then;
};

namespace {

using PowerCard = TutorialChain::PowerCard;

const PowerCard kPowerCards[] = {
    {"camera_power_tut_routine", 2.f, key::invisiblePowerValue, &G::invisiblePowerValue,
     "tut_level2_vision", Step::Invisible},
    {"camera_laser_tut_routine", 3.f, key::shieldPowerValue, &G::shieldPowerValue,
     "tut_level2_laser", Step::Shield},
    {"noiseDect_tut_routine", 3.f, key::noisePowerValue, &G::noisePowerValue,
     "tut_level3_noiseDect", Step::Noise},
    {"both_power_tut_routine", 2.f, key::gluePowerValue, &G::gluePowerValue, "tut_level3_both",
     Step::Glue},
    {"freeze_power_tut_routine", 2.f, key::allFreezePowerValue, &G::allFreezePowerValue,
     "tut_level3_freeze", Step::Freeze},
};

const PowerCard* powerCard(const char* routine) {
    for (const PowerCard& c : kPowerCards)
        if (std::string_view(c.routine) == routine) return &c;
    return nullptr;
}

using CardButton = TutorialChain::CardButton;

const CardButton kCardButtons[] = {
    // first tutorial
    {"tut_welcom_btn", Step::Welcome, "tut_welcome", "tut_description", Step::Description},
    {"tut_description_btn", Step::Description, "tut_description", "tut_touch", Step::Movement},
    {"tut_movement_btn", Step::Movement, "tut_touch", nullptr, Step::AwaitSight},
    {"tut_vision_btn", Step::Sight, "tut_vision", nullptr, Step::AwaitMoneyCollider},
    {"tut_money_btn", Step::Money, "tut_collectMoney", nullptr, Step::AwaitMoneyTaken},
    {"tut_key_btn", Step::Key, "tut_collectKey", nullptr, Step::Done, 1},
    // second tutorial; closing the shield card ends it too: left pending, its flag would keep
    // the powers button and the back key dead in every later level
    {"cameraPowerTime_btn", Step::InvisibleTime, "tut_level2_vision_time", nullptr,
     Step::AwaitShieldCard, 0, "camera_laser_tut_routine"},
    {"camera_laser_tut_btn", Step::Shield, "tut_level2_laser", nullptr, Step::Done, 2},
    {"laser_time_prompt", Step::ShieldTime, "tut_level2_laser_time", nullptr, Step::Done, 2},
    // third tutorial
    {"noise_time_prompt", Step::NoiseTime, "tut_level3_noise_time", nullptr, Step::AwaitGlueCard, 0,
     "both_power_tut_routine"},
    {"both_power_time_btn", Step::GlueTime, "tut_level3_both_time", nullptr, Step::AwaitFreezeCard,
     0, "freeze_power_tut_routine"},
    {"freeze_power_time_btn", Step::FreezeTime, "tut_level3_freeze_time", "tut_level3_time",
     Step::ExtraTime},
    {"time_power_btn", Step::ExtraTime, "tut_level3_time", nullptr, Step::Done, 3},
    // the computer card of mode 3 belongs to no chain
    {"computer_tutorial_btn", Step::None, "tut_mode3_computer_tut", nullptr, Step::None, 0, nullptr,
     true},
};

using PowerEvent = TutorialChain::PowerEvent;

const PowerEvent kPowerEvents[] = {
    {Step::Invisible, &HUDScript::isVisionTimePrompt, &G::isInvisiblePowerValueStart,
     "tut_level2_vision", "tut_level2_vision_time", Step::InvisibleTime},
    {Step::Shield, &HUDScript::isLaserPrompt, &G::isShieldPowerValueStart, "tut_level2_laser",
     "tut_level2_laser_time", Step::ShieldTime},
    {Step::Noise, &HUDScript::isNoisePower, &G::isNoisePowerValueStart, "tut_level3_noiseDect",
     "tut_level3_noise_time", Step::NoiseTime},
    {Step::Glue, &HUDScript::isBothPower, &G::isGluePowerValueStart, "tut_level3_both",
     "tut_level3_both_time", Step::GlueTime},
    {Step::Freeze, &HUDScript::isFreezePower, &G::isAllFreezePowerValueStart, "tut_level3_freeze",
     "tut_level3_freeze_time", Step::FreezeTime},
};

// The HUD control each card points at.
const std::pair<const char*, const char*> kHudTargets[] = {
    {"tut_level2_vision", "InvisiblePowerButton"}, {"tut_level2_vision_time", "InvisiblePower_bar"},
    {"tut_level2_laser", "ShieldPowerButton"},     {"tut_level2_laser_time", "ShieldPower_bar"},
    {"tut_level3_noiseDect", "NoisePowerButton"},  {"tut_level3_noise_time", "NoisePower_bar"},
    {"tut_level3_both", "GluePowerButton"},        {"tut_level3_both_time", "GluePower_bar"},
    {"tut_level3_freeze", "FreezePowerButton"},    {"tut_level3_freeze_time", "FreezePower_bar"},
    {"tut_level3_time", "timePowerButton"},        {"tut_welcome", "TimerLabel"}};

}  // namespace

std::vector<const char*> TutorialChain::cardHandlers() {
    std::vector<const char*> names;
    for (const CardButton& b : kCardButtons) names.push_back(b.handler);
    return names;
}

// ---- level start

void TutorialChain::setUp(Behaviour& host, const Hud& hud) {
    host_ = &host;
    hud_ = hud;
    step_ = Step::None;
    money_found::isMoneyTook = false;
    G::isTutCollide = G::isTutMoneyCollider = G::isComputerTutorial = false;
    HUDScript::isVisionTimePrompt = HUDScript::isLaserPrompt = false;
    HUDScript::isNoisePower = HUDScript::isBothPower = HUDScript::isFreezePower = false;
    if (tutorialPending(1)) {
        setActive(hud_.pauseBtn, false);
        if (hud_.closeSelectControl) hud_.closeSelectControl();
        showCard("tut_welcome");
        step_ = Step::Welcome;
        setActive(hud_.powers, false);
    } else if (tutorialPending(2) || tutorialPending(3)) {
        setActive(hud_.pauseBtn, false);
        setActive(hud_.powers, true);
        if (hud_.closeSelectControl) hud_.closeSelectControl();
        const bool second = tutorialPending(2);
        step_ = second ? Step::AwaitInvisibleCard : Step::AwaitNoiseCard;
        startPowerCard(*powerCard(second ? "camera_power_tut_routine" : "noiseDect_tut_routine"));
    } else {
        setActive(hud_.powers, false);
    }
}

void TutorialChain::setUpColliders(GameObject* content) {
    collider_tut_key = childAt(content, "collider_tut_key");
    CcCamera_tut = childAt(content, "CcCamera_tut");
    const bool first = tutorialPending(1);
    setActive(Ref<GameObject>(childAt(content, "collider_tut")), first);
    setActive(collider_tut_key, first);
    // The money card belongs to the first tutorial too; elsewhere its collider never stops the
    // burglar.
    setActive(Ref<GameObject>(childAt(content, "collider_tut_money")), first);
}

// ---- cards

void TutorialChain::showCard(const char* name) {
    GameObject* card = childOf(hud_.Panel_tutorial, name);
    if (!card) return;
    card->setActive(true);
    G::holdWorld(name);
    pointCard(name);
}

void TutorialChain::hideCard(const char* name) {
    if (GameObject* card = childOf(hud_.Panel_tutorial, name)) card->setActive(false);
    G::releaseWorld(name);
}

void TutorialChain::pointCard(const char* name) {
    GameObject* card = childOf(hud_.Panel_tutorial, name);
    if (!card) return;
    Engine& e = host_->engine();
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
        const float half = 0.5f * cam->viewRect().h / (2.f * cam->orthographicSize);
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
    bool pointed = false;
    for (const auto& [cardName, target] : kHudTargets)
        if (n == cardName) pointed = atWidget(e.find(target));
    // The coin sits in the row of the HUD's top left: the arrow comes from below it.
    if (n == "tut_description") pointed = atWidget(e.find("coin_icon"), true);
    if (n == "tut_touch")
        pointed = prefStore().getFlag(key::isJoystick) ? atWidget(e.find("Left Pad"))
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

void TutorialChain::grantPower(const char* stockKey, Shared<int>& mirror) {
    PrefStore& p = prefStore();
    const int stock = G::cappedSum(p.getInt(stockKey), 1, G::kMaxStock);
    p.setInt(stockKey, stock);
    mirror = stock;
}

void TutorialChain::finish(int tutorial) {
    const TutorialFlag& t = kTutorials[tutorial - 1];
    setActive(hud_.pauseBtn, true);
    *t.mirror = false;
    prefStore().setFlag(t.key, false);
    step_ = Step::Done;
}

// ---- the card buttons

void TutorialChain::press(const char* handler) {
    const CardButton* b = nullptr;
    for (const CardButton& row : kCardButtons)
        if (std::string_view(row.handler) == handler) b = &row;
    if (!b || (!b->anyStep && step_ != b->at)) return;
    // What a few cards do besides moving the chain on.
    if (b->at == Step::Sight) setAnimatorEnabled(CcCamera_tut.get(), false);
    if (b->at == Step::InvisibleTime) host_->engine().setTimeScale(1.f);
    hideCard(b->card);
    if (b->at == Step::Description && prefStore().getFlag(key::isJoystick))
        setText(childOf(hud_.Panel_tutorial, "tut_touch/lbl"), kMovementJoystickText);
    if (b->next) showCard(b->next);
    if (b->finishes) {
        finish(b->finishes);
        return;
    }
    if (!b->anyStep) step_ = b->then;
    if (b->startsPowerCard) startPowerCard(*powerCard(b->startsPowerCard));
}

void TutorialChain::startPowerCard(const PowerCard& card) {
    host_->startRoutine(card.routine, powerCardAfter(card));
}

Routine TutorialChain::powerCardAfter(const PowerCard& card) {
    co_await WaitSeconds{card.wait};
    setActive(hud_.powers, true);
    grantPower(card.stockKey, *card.stock);
    showCard(card.card);
    step_ = card.then;
}

// ---- the events

void TutorialChain::runEvents() {
    // The computer card, once per installation; a raised event is ignored once it was shown.
    if (G::isComputerTutorial && prefStore().getFlag(key::isTutorial_mode3)) {
        G::isComputerTutorial = false;
        showCard("tut_mode3_computer_tut");
        G::isTutorial_mode3 = false;
        prefStore().setFlag(key::isTutorial_mode3, false);
    }
    runFirstTutorialEvents();
    for (const PowerEvent& ev : kPowerEvents) {
        if (!runPowerEvent(ev)) continue;
        // The invisible power's time card also stops the clock, so the power waits with it; the
        // freeze card gives an extra time to use at the last card.
        if (ev.awaited == Step::Invisible) host_->engine().setTimeScale(0.f);
        if (ev.awaited == Step::Freeze) grantPower(key::extraLifeValue, G::extraLifeValue);
    }
}

bool TutorialChain::runPowerEvent(const PowerEvent& ev) {
    // A use before the card asks for it (a power bought in the shop) moves no card.
    if (step_ != ev.awaited) {
        *ev.used = false;
        return false;
    }
    const GamePlayScript* gps = GamePlayScript::onUiRoot(host_->engine());
    const bool running = gps && gps->*ev.running;
    if (!*ev.used && !running) return false;
    *ev.used = false;
    hideCard(ev.card);
    showCard(ev.next);
    step_ = ev.then;
    return true;
}

void TutorialChain::runFirstTutorialEvents() {
    // The chain follows the burglar: an event that comes before its turn waits for it, and one
    // that comes after a skipped one (a collider walked round) takes the chain past the skipped
    // card, so no walk can leave the key barrier standing.
    struct Event {
        Step awaited;
        Shared<bool>* raised;
        const char* card;
        Step shown;
    };
    const Event events[] = {
        {Step::AwaitSight, &G::isTutCollide, "tut_vision", Step::Sight},
        {Step::AwaitMoneyCollider, &G::isTutMoneyCollider, "tut_collectMoney", Step::Money},
        {Step::AwaitMoneyTaken, &money_found::isMoneyTook, "tut_collectKey", Step::Key}};
    for (size_t i = 0; i < std::size(events); ++i) {
        const Event& ev = events[i];
        if (step_ != ev.awaited) continue;
        bool later = false;
        for (size_t j = i + 1; j < std::size(events); ++j) later = later || *events[j].raised;
        if (!*ev.raised && !later) return;
        const bool skipped = !*ev.raised;
        *ev.raised = false;
        if (skipped && i + 1 < std::size(events)) {
            step_ = events[i + 1].awaited;
            continue;
        }
        if (ev.awaited == Step::AwaitSight) setAnimatorEnabled(CcCamera_tut.get(), true);
        showCard(ev.card);
        if (ev.awaited == Step::AwaitMoneyTaken) setActive(collider_tut_key, false);
        step_ = ev.shown;
        return;
    }
}

}  // namespace qb
