// Contacts: recorded inside the step by Box2D's callbacks, delivered to the behaviours after it.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/behaviour.h"
#include "platform/physics_world.h"

namespace qb {

void Physics::Impl::record(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider* a = colliderOf(fa);
    Collider* b = colliderOf(fb);
    const bool trigger = fa->IsSensor() || fb->IsSensor();
    Kind kind;
    if (trigger) {
        kind = begin ? Kind::TriggerEnter : Kind::TriggerExit;
    } else {
        kind = begin ? Kind::CollisionEnter : Kind::CollisionExit;
        if (begin)
            touching.push_back({a, b, stepCount});
        else
            std::erase_if(touching, [&](const SolidPair& t) {
                return (t.a == a && t.b == b) || (t.a == b && t.b == a);
            });
    }
    events.push_back({kind, Ref<Collider>(a), Ref<Collider>(b), a, b});
}

void Physics::Impl::send(Kind kind, const Ref<Collider>& self, const Ref<Collider>& other) {
    Collider* s = self.get();
    if (!s || !other) return;
    GameObject& obj = s->gameObject();
    if (!obj.activeInHierarchy() || obj.destroyPending()) return;
    std::vector<Ref<Behaviour>> targets;
    for (Behaviour* b : obj.getComponents<Behaviour>()) targets.emplace_back(b);
    for (const Ref<Behaviour>& t : targets) {
        Collider* o = other.get();
        if (!self || !o || !obj.activeInHierarchy()) return;
        Behaviour* b = t.get();
        if (!b) continue;
        switch (kind) {
            case Kind::TriggerEnter:
                b->onTriggerEnter(*o);
                break;
            case Kind::TriggerExit:
                b->onTriggerExit(*o);
                break;
            case Kind::CollisionEnter:
                b->onCollisionEnter(*o);
                break;
            case Kind::CollisionStay:
                b->onCollisionStay(*o);
                break;
            case Kind::CollisionExit:
                b->onCollisionExit(*o);
                break;
        }
    }
}

// Delivers what is queued. What the callbacks cause (exits of colliders they switch off) is
// queued for the next delivery.
void Physics::Impl::deliverQueued() {
    const std::vector<Event> batch = std::exchange(events, {});
    for (const Event& e : batch) {
        send(e.kind, e.a, e.b);
        send(e.kind, e.b, e.a);
    }
}

void Physics::Impl::deliverStays() {
    struct Stay {
        Ref<Collider> a, b;
        const Collider* rawA;
        const Collider* rawB;
    };
    std::vector<Stay> stays;
    for (const SolidPair& t : touching)
        if (t.since < stepCount) stays.push_back({t.a, t.b, t.a, t.b});
    auto stillTouching = [&](const Stay& s) {
        return std::any_of(touching.begin(), touching.end(), [&](const SolidPair& t) {
            return t.a == s.rawA && t.b == s.rawB && t.since < stepCount;
        });
    };
    for (const Stay& s : stays) {
        if (stillTouching(s)) send(Kind::CollisionStay, s.a, s.b);
        if (stillTouching(s)) send(Kind::CollisionStay, s.b, s.a);
    }
}

// A collider that is being destroyed hands its queued exits to the other side now: next frame
// it is gone. Its own object is going or has lost it, so it hears nothing.
void Physics::Impl::deliverExitsOf(const Collider& c) {
    std::vector<Event> mine;
    std::erase_if(events, [&](Event& e) {
        if (e.rawA != &c && e.rawB != &c) return false;
        mine.push_back(std::move(e));
        return true;
    });
    for (const Event& e : mine) {
        if (e.rawA != &c) send(e.kind, e.a, e.b);
        if (e.rawB != &c) send(e.kind, e.b, e.a);
    }
}

}  // namespace qb
