// The physics world's face to the engine: colliders and rigidbodies joining and leaving it, and the
// frame's steps. The world's parts live beside it: physics_step.cpp, physics_contacts.cpp,
// physics_ray_index.cpp and physics_shapes.cpp.
#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/physics_world.h"

namespace qb {

// ---- Physics

Physics::Physics(Engine&) : impl_(std::make_unique<Impl>()) {}

Physics::~Physics() {
    // Colliders outlive the world only when the engine goes: they must not reach back into it.
    impl_->compactBodies();
    for (auto& b : impl_->bodies) {
        b->object->transform().moveFlag_ = nullptr;
        for (Collider* c : b->colliders) {
            c->physics_ = nullptr;
            c->fixture_ = nullptr;
            c->rayEntry_ = -1;
        }
    }
    for (Collider* c : impl_->parked) c->physics_ = nullptr;
}

int Physics::bodyCount() const {
    return impl_->world.GetBodyCount();
}

void Physics::add(Collider& c) {
    if (c.physics_) return;
    c.physics_ = this;
    c.reported_.clear();
    if (!impl_->tryAttach(c)) impl_->parked.push_back(&c);
}

void Physics::remove(Collider& c, bool deliverNow) {
    if (c.physics_ == this) {
        c.physics_ = nullptr;
        if (c.fixture_)
            impl_->detach(c);
        else
            std::erase(impl_->parked, &c);
    }
    if (deliverNow) impl_->deliverExitsOf(c);
}

void Physics::rigidbodyChanged(Rigidbody& rb, bool leaving) {
    auto it = impl_->byObject.find(&rb.gameObject());
    if (it != impl_->byObject.end()) {
        it->second->rigidbody = liveRigidbody(rb.gameObject(), leaving ? &rb : nullptr);
        it->second->stale = true;
    }
}

void Physics::layerChanged(GameObject& obj) {
    if (auto it = impl_->byObject.find(&obj); it != impl_->byObject.end()) it->second->stale = true;
    for (const auto& component : obj.components())
        if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->physics_ == this)
            impl_->index(*c);
}

void Physics::frame(float scaledDt) {
    Impl& m = *impl_;
    m.deliverQueued();  // exits of colliders switched off since the last frame
    if (std::isfinite(scaledDt) && scaledDt > 0.f) m.accumulator += scaledDt;
    int steps = 0;
    // The tolerance keeps a frame of exactly kStep worth one step despite rounding.
    while (m.accumulator + 1e-6 >= kStep && steps < kMaxStepsPerFrame) {
        m.accumulator = std::max(0.0, m.accumulator - kStep);
        ++steps;
    }
    if (m.accumulator >= kStep) m.accumulator = 0;  // too far behind: drop the rest
    if (steps == 0) return;
    m.compactBodies();
    for (auto& b : m.bodies) b->travelled = b2Vec2(0.f, 0.f);
    for (int i = 0; i < steps; ++i) m.step();
    const float perSecond = 1.f / (static_cast<float>(steps) * kStep);
    m.compactBodies();  // contacts delivered after the last step may have ended bodies
    for (auto& b : m.bodies)
        if (Rigidbody* rb = b->rigidbody.get())
            rb->velocity_ = Vec3(b->travelled.x, 0.f, b->travelled.y) * perSecond;
}

// ---- Collider and Rigidbody hooks

Collider::~Collider() {
    // The engine destroys colliders through handleDestroy; this covers any other way out.
    if (physics_) physics_->remove(*this, false);
}

void Collider::handleEnable() {
    engine().physics().add(*this);
}

void Collider::handleDisable(bool deactivated) {
    // A deactivation is seen after the object went inactive. Switched off while still active, and
    // not marked for destruction, the object is going with a scene unload or with the engine.
    const GameObject& o = gameObject();
    tornDown_ = deactivated && o.activeInHierarchy() && !o.destroyPending();
    engine().physics().remove(*this, false);
}

void Collider::handleDestroy() {
    // Destroyed on its own or with its object: the other sides hear of it now, while it exists.
    const GameObject& o = gameObject();
    const bool tellOthers = o.destroyPending() || (o.activeInHierarchy() && !tornDown_);
    engine().physics().remove(*this, tellOthers);
}

bool Collider::containsPoint(const Vec3& world) const {
    Geometry g;
    if (!geometryFor(*this, g, nullptr)) return false;
    const Pose pose = poseOf(transform());
    return g.shape().TestPoint(b2Transform(pose.p, b2Rot(pose.angle)), planar(world));
}

void Rigidbody::handleEnable() {
    engine().physics().rigidbodyChanged(*this, false);
}
void Rigidbody::handleDisable(bool deactivated) {
    engine().physics().rigidbodyChanged(*this, true);
}
void Rigidbody::handleDestroy() {
    engine().physics().rigidbodyChanged(*this, true);
}

}  // namespace qb
