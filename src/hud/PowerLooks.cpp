/*
 * Copies the power flags of the play state onto scene objects in update(). Until an object named
 * _Player exists, update() retries findWorld(), which then makes the discs and records the
 * original colours. From there the discs are switched through their active state, while freezing
 * blends material colours and thawing puts the recorded ones back.
 */
#include "hud/PowerLooks.h"

#include <cmath>

#include "hazards/CcCam.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "state/GamePlayScript.h"

namespace qb {

namespace {
constexpr Color kShield{0.35f, 0.65f, 1.f, 0.35f};
constexpr Color kIce{0.55f, 0.85f, 1.f, 1.f};
constexpr Color kGlue{1.f, 0.82f, 0.2f, 0.8f};
constexpr Color kHush{0.4f, 0.9f, 0.5f, 0.25f};
constexpr float kIceShare = 0.65f;  // how far a frozen part's colour goes toward ice

// A flat glowing disc under `parent`, hidden until a power shows it.
GameObject* disc(Engine& e, GameObject* parent, const char* name, float y, float size,
                 const Color& c) {
    GameObject* g = e.createObject(name, parent);
    // The height is relative to the parent: under an unscaled officer at height 0.5, a puddle gets
    // -0.46 and so lies at 0.04.
    g->transform().setLocalPosition(Vec3(0.f, y, 0.f));
    g->transform().setLocalScale(Vec3(size, 1.f, size));
    auto* r = g->addComponent<MeshRenderer>();
    r->mesh = Mesh::Disc;
    r->material.color = c;
    r->material.unlit = true;
    r->material.transparent = true;
    g->setActive(false);
    return g;
}

void collectRenderers(GameObject& obj, std::vector<MeshRenderer*>& out) {
    for (MeshRenderer* r : obj.getComponents<MeshRenderer>()) out.push_back(r);
    for (int i = 0; i < obj.transform().childCount(); ++i)
        collectRenderers(obj.transform().child(i)->gameObject(), out);
}
}  // namespace

void PowerLooks::findWorld() {
    // The level content is made on the first frame; the looks join it once the burglar is there.
    GameObject* p = engine().find("_Player");
    if (!p) return;
    // Set only past the check above, so a later update() tries again without a burglar but never
    // makes a second set of discs.
    found_ = true;
    gps = GamePlayScript::onUiRoot(engine());
    player = p;
    shield = disc(engine(), p, "shield_bubble", 0.3f, 1.3f, kShield);
    hush = disc(engine(), p, "silence_ring", -0.45f, 2.2f, kHush);
    std::vector<GameObject*> officers, frozenParts;
    engine().forEachObject([&](GameObject& o) {
        if (o.compareTag("police")) {
            officers.push_back(&o);
            frozenParts.push_back(&o);
            return;
        }
        // A camera under an officer is skipped below because the officer's own walk through its
        // children already reaches it; its renderers would be listed twice.
        if (!o.getComponent<CcCam>()) return;
        // An officer's flashlight is tinted with its officer.
        for (Transform* up = o.transform().parent(); up; up = up->parent())
            if (up->gameObject().compareTag("police")) return;
        frozenParts.push_back(&o);
    });
    // Puddles lie just above the floor, whatever height an officer's object stands at.
    for (GameObject* o : officers)
        puddles.emplace_back(
            disc(engine(), o, "glue_puddle", 0.04f - o->transform().position().y, 1.1f, kGlue));
    for (GameObject* o : frozenParts) {
        std::vector<MeshRenderer*> rs;
        collectRenderers(*o, rs);
        // Unlit parts without a texture are left out and keep their colour while frozen.
        for (MeshRenderer* r : rs)
            if (r->material.texture != "" || !r->material.unlit)
                tinted.push_back({Ref<MeshRenderer>(r), r->material.color});
    }
}

void PowerLooks::setFrozen(bool frozen) {
    if (frozen == frozen_) return;
    frozen_ = frozen;
    for (Tinted& t : tinted) {
        MeshRenderer* r = t.renderer.get();
        if (!r) continue;
        // Blending starts from the recorded colour, not the current one, so repeated freezes don't
        // drift. A white part's red becomes 1 + (0.55 - 1) * 0.65 = 0.7075; alpha stays as
        // recorded.
        const Color& o = t.original;
        r->material.color =
            frozen ? Color{o.r + (kIce.r - o.r) * kIceShare, o.g + (kIce.g - o.g) * kIceShare,
                           o.b + (kIce.b - o.b) * kIceShare, o.a}
                   : o;
    }
}

void PowerLooks::update() {
    if (!found_) findWorld();
    const GamePlayScript* state = gps.get();
    if (!state) return;
    const float t = engine().clock().time;
    if (GameObject* s = shield.get()) {
        s->setActive(state->isShieldPowerValueStart);
        // The bubble's alpha swings between 0.23 and 0.47, about once every 1.26 time units.
        if (auto* r = s->getComponent<MeshRenderer>())
            r->material.color.a = kShield.a + 0.12f * std::sin(t * 5.f);
    }
    if (GameObject* h = hush.get()) h->setActive(state->isNoisePowerValueStart);
    for (const Ref<GameObject>& p : puddles)
        if (GameObject* g = p.get()) g->setActive(state->isGluePowerValueStart);
    setFrozen(state->isAllFreezePowerValueStart);
}

bool PowerLooks::shieldShown() const {
    const GameObject* s = shield.get();
    return s && s->activeSelf();
}

int PowerLooks::gluePuddles() const {
    int n = 0;
    // Adds one per active puddle; references that yield no object count as none.
    for (const Ref<GameObject>& p : puddles)
        if (const GameObject* g = p.get()) n += g->activeSelf();
    return n;
}

}  // namespace qb
