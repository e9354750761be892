/*
 * Takes a money pickup on the player's contact and animates the gain. The contact handler adds the
 * value to the level's money at once and starts the effects. A routine on the pickup itself then
 * counts the HUD label up and destroys the pickup at the end, so the object has to outlive its own
 * disappearance.
 */
#include "objects/money_found.h"

#include <string>

#include "objects/visual_effects.h"

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "state/GamePlayScript.h"
#include "state/SoundController.h"
#include "ui/label_number.h"
#include "ui/ui_style.h"

namespace qb {

namespace {
Label* labelOf(const Ref<GameObject>& obj) {
    return obj ? obj->getComponent<Label>() : nullptr;
}
// A missing label reads as 0, so a pickup without one is worth nothing and the HUD count starts
// from 0.
int shownInt(const Label* label) {
    return label ? labelInt(label->text) : 0;
}
}  // namespace

void money_found::start() {
    isMoneyTook = false;
    currentMoney = engine().find("currentMoney");
    coin_icon = engine().find("coin_icon");
}

int money_found::value() const {
    return shownInt(gameObject().getComponent<Label>());
}

void money_found::onCollisionEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // Taken once: the collider goes, so later contacts cannot count it again.
    if (auto* box = gameObject().getComponent<BoxCollider>()) box->setEnabled(false);
    if (effectsOn() && SoundController::_INSTANCE) SoundController::_INSTANCE->PlayCoinCollect();
    for (const char* child : {"img", "coin_particle"})
        if (Transform* t = transform().find(child)) t->gameObject().setActive(true);
    // Hides the picture but leaves the object active: a routine ends on an inactive object, and
    // money_counting still has to run here.
    if (auto* r = gameObject().getComponent<MeshRenderer>()) r->setEnabled(false);
    // A coin flies from here toward the HUD's money, above the walls.
    const Vec3 at = transform().position();
    engine().instantiate("dollar_fly", Vec3(at.x, 1.5f, at.z));
    popOverLevel(engine(), at, "+$" + std::to_string(value()), style::palette::kGold);
    GamePlayScript::currentGamePlayMoney += value();
    isMoneyTook = true;
    startRoutine("money_counting", money_counting());
}

Routine money_found::money_counting() {
    Animator* iconAnim = coin_icon ? coin_icon->getComponent<Animator>() : nullptr;
    if (iconAnim) iconAnim->setEnabled(true);
    co_await WaitSeconds{0.5f};
    // Another pickup may have counted on the same label meanwhile: start from what it shows.
    int v = shownInt(labelOf(currentMoney));
    // Eleven steps, one per frame, and the last is replaced by the true total. From 100 the label
    // shows 105, 110 and so on to 150, then currentGamePlayMoney, whatever the pickup was worth.
    int count = 0;
    for (;;) {
        v += 5;
        if (Label* l = labelOf(currentMoney)) l->setText(std::to_string(v));
        ++count;
        if (count > 10) {
            if (Label* l = labelOf(currentMoney))
                l->setText(std::to_string(GamePlayScript::currentGamePlayMoney));
            if (coin_icon) {
                if (auto* anim = coin_icon->getComponent<Animator>()) anim->setEnabled(false);
                // Set after the animator is off, so the icon ends at this mirrored 1.25 size
                // wherever the animation stopped.
                coin_icon->transform().setLocalScale(Vec3(-1.25f, 1.25f, 1.f));
            }
            engine().destroy(&gameObject());
            co_return;
        }
        co_await NextFrame{};
    }
}

}  // namespace qb
