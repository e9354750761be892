/*
 * Builds the money and key objects of a level from their entries in the level file. Registration
 * ties each type name to its properties and its builder, which places the object and adds its
 * look, collider and behaviour. Both lie flat as quads, with the footprint's second number scaling
 * z.
 */
#include "objects/pickup_types.h"

#include <string>

#include "levelfile/level_build.h"
#include "levelfile/level_format.h"
#include "objects/KeyRotator.h"
#include "objects/money_found.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace qb {

namespace {

GameObject* buildMoney(LevelBuild& b, const LevelObject& o) {
    const int value = o.getInt("value");
    const Vec2 s = levelFootprint(o, Vec2(0.6f));
    GameObject* g = placeLevelObject(b, o, "money", 0.05f);
    g->transform().setLocalScale(Vec3(s.x, 1.f, s.y));
    auto* r = addRenderer(g, Mesh::Quad, "money");
    r->material.transparent = true;
    g->addComponent<BoxCollider>();  // solid: the burglar's collision takes it
    g->addComponent<Label>()->text = std::to_string(value);  // the value, as data
    g->addComponent<money_found>();

    // money_found looks up this child and "coin_particle" by name and activates them on contact,
    // so the names must match there. Both stay inactive until then.
    GameObject* pop = b.engine().createObject("img", g);  // the "+value" pop
    pop->transform().setLocalPosition(Vec3(0.f, 0.6f, 0.f));
    auto* popR = addRenderer(pop, Mesh::Quad, "money_pop");
    popR->material.transparent = true;
    popR->material.unlit = true;
    auto* popA = pop->addComponent<Animator>();
    popA->clip = AnimClip::PopIn;
    popA->duration = 0.25f;
    // Runs on game time, so the pop stands still while the clock is stopped.
    popA->unscaledTime = false;
    pop->setActive(false);

    GameObject* coins = b.engine().createObject("coin_particle", g);
    auto* burst = coins->addComponent<ParticleBurst>();
    burst->count = 12;
    burst->lifetime = 0.5f;
    burst->color = Color{1.f, 0.8f, 0.1f, 1.f};
    coins->setActive(false);
    return g;
}

GameObject* buildKey(LevelBuild& b, const LevelObject& o) {
    const Vec2 s = levelFootprint(o, Vec2(0.6f));
    GameObject* g = placeLevelObject(b, o, "key", 0.3f);
    g->setTag("key");
    g->transform().setLocalScale(Vec3(s.x, 1.f, s.y));
    auto* r = addRenderer(g, Mesh::Quad, "key");
    r->material.transparent = true;
    // A trigger, unlike the money's solid box: the burglar passes through the key and gets a
    // trigger contact, not a collision.
    g->addComponent<BoxCollider>()->isTrigger = true;
    g->addComponent<KeyRotator>();
    return g;
}

}  // namespace

void registerPickupTypes() {
    registerLevelObjectType("money", {{requiredIntProp("value", above(0, 100000))}, buildMoney});
    registerLevelObjectType("key", {{}, buildKey, true});
}

}  // namespace qb
