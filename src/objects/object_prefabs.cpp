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
}

}  // namespace qb
