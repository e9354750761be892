/*
 * Colours the screen anew each frame from the computer's tag, the hack power and where the player
 * stands. start() looks up the script and the renderer, and update() tries hacked, then hacking,
 * then idle.
 */
#include "objects/ComputerScreen.h"

#include <cmath>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "state/GamePlayScript.h"

namespace qb {

namespace {
constexpr Color kIdle{0.25f, 0.45f, 0.9f, 1.f};
constexpr Color kHacking{1.f, 0.7f, 0.2f, 1.f};
constexpr Color kHacked{0.3f, 1.f, 0.45f, 1.f};

// The share of the hacking bar that is filled, 0 while there is no bar.
float hackProgress(Engine& e) {
    GameObject* fill = e.find("UI Root/BaseBar/BarToFill");
    const Sprite* s = fill ? fill->getComponent<Sprite>() : nullptr;
    return s ? s->fillAmount : 0.f;
}
}  // namespace

void ComputerScreen::start() {
    gps = GamePlayScript::onUiRoot(engine());
    screen = gameObject().getComponent<MeshRenderer>();
}

void ComputerScreen::update() {
    MeshRenderer* r = screen.get();
    Transform* parent = transform().parent();
    if (!r || !parent) return;
    const GameObject& computer = parent->gameObject();
    const GamePlayScript* state = gps.get();
    const float t = engine().clock().time;
    // Tested first, so a computer whose tag has changed stays green even while the power runs next
    // to it.
    if (!computer.compareTag("ComputerHack")) {
        state_ = State::Hacked;
        r->material.color = kHacked;
        return;
    }
    // The hacking bar belongs to the computer whose zone the burglar stands in.
    bool near = false;
    // Only trigger colliders count as the zone; with no player, near stays false.
    if (GameObject* player = engine().findWithTag("Player"))
        for (const Collider* c : computer.getComponents<Collider>())
            near = near || (c->isTrigger && c->containsPoint(player->transform().position()));
    if (state && state->isComputerHackPowerValueStart && near) {
        state_ = State::Hacking;
        // An empty bar gives a rate of 4, a half-full one 10 and a full one 16. The flicker then
        // swings between 0.5 and 1.
        const float rate = 4.f + 12.f * hackProgress(engine());
        const float flicker = 0.75f + 0.25f * std::sin(t * rate);
        r->material.color = Color{kHacking.r * flicker, kHacking.g * flicker, kHacking.b, 1.f};
        return;
    }
    state_ = State::Idle;
    // On for the first half of each second: a time of 3.2 is bright, 3.7 dim.
    const bool cursor = std::fmod(t, 1.f) < 0.5f;
    r->material.color = cursor ? kIdle : Color{kIdle.r * 0.7f, kIdle.g * 0.7f, kIdle.b * 0.8f, 1.f};
}

}  // namespace qb
