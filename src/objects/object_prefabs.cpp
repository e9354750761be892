#include "objects/object_prefabs.h"

#include "objects/visual_effects.h"
#include "platform/components.h"
#include "platform/engine.h"

namespace qb {

void DestroyAfter::start() {
    startRoutine("life", life());
}

Routine DestroyAfter::life() {
    co_await WaitSeconds{seconds};
    engine().destroy(&gameObject());
}

void registerObjectPrefabs(Engine& engine) {
    engine.registerPrefab("key_particle", [](Engine& e) {
        GameObject* obj = e.createObject("key_particle");
        auto* burst = obj->addComponent<ParticleBurst>();
        burst->count = 16;
        burst->lifetime = 0.8f;
        burst->speed = 1.5f;
        burst->color = Color{1.f, 0.85f, 0.2f, 1.f};
        obj->addComponent<DestroyAfter>()->seconds = 1.f;
        return obj;
    });
    // A coin that flies from a taken pickup toward the HUD's money ("dollar") and vanishes.
    engine.registerPrefab("dollar_fly", [](Engine& e) {
        GameObject* obj = e.createObject("dollar_fly");
        obj->transform().setLocalScale(Vec3(0.85f, 1.f, 0.85f));
        auto* r = obj->addComponent<MeshRenderer>();
        r->mesh = Mesh::Quad;
        r->material.texture = "coin_icon";
        r->material.transparent = true;
        r->material.unlit = true;
        obj->addComponent<dollarAnimation>();
        obj->addComponent<roller_rotation>();  // it flips over and over on the way
        return obj;
    });
    // Extra time taken: a shower of green sparks under a spinning ring. Whoever makes it decides
    // how long it stays.
    engine.registerPrefab("ScoreEffect", [](Engine& e) {
        GameObject* obj = e.createObject("ScoreEffect");
        auto* burst = obj->addComponent<ParticleBurst>();
        burst->count = 30;
        burst->lifetime = 1.2f;
        burst->speed = 3.f;
        burst->size = 0.18f;
        burst->color = Color{0.45f, 1.f, 0.55f, 1.f};
        obj->addComponent<ScoreEffect>();
        GameObject* ring = e.createObject("ring", obj);
        ring->transform().setLocalPosition(Vec3(0.f, 1.5f, 0.f));
        ring->transform().setLocalScale(Vec3(1.6f, 1.f, 1.6f));
        auto* look = ring->addComponent<MeshRenderer>();
        look->mesh = Mesh::Disc;
        look->material.texture = "base";
        look->material.color = Color{0.45f, 1.f, 0.55f, 1.f};
        look->material.transparent = true;
        look->material.unlit = true;
        ring->addComponent<Rotate>();
        return obj;
    });
}

}  // namespace qb
