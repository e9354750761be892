#include "objects/object_prefabs.h"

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
    // Extra time taken: a shower of green sparks over the middle of the level. Whoever makes it
    // decides how long it stays.
    engine.registerPrefab("ScoreEffect", [](Engine& e) {
        GameObject* obj = e.createObject("ScoreEffect");
        auto* burst = obj->addComponent<ParticleBurst>();
        burst->count = 30;
        burst->lifetime = 1.2f;
        burst->speed = 3.f;
        burst->size = 0.18f;
        burst->color = Color{0.45f, 1.f, 0.55f, 1.f};
        return obj;
    });
}

}  // namespace qb
