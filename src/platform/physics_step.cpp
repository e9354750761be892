// The bodies of the world and its step: each body brought in line with its object before the
// step, placed or written back after it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics_world.h"

namespace qb {

Body* Physics::Impl::createBody(GameObject& obj) {
    auto b = std::make_unique<Body>();
    b->object = &obj;
    b->rigidbody = liveRigidbody(obj, nullptr);
    b->synced = poseOf(obj.transform());
    if (!b->synced.finite()) {
        reportPose(*b);
        b->synced = Pose{};
    }
    const BodyType type = b->rigidbody ? b->rigidbody->type : BodyType::Static;
    b2BodyDef def;
    def.type = b2Type(type);
    def.position = b->synced.p;
    def.angle = b->synced.angle;
    def.fixedRotation = true;
    def.bullet = type == BodyType::Dynamic;
    def.gravityScale = 0.f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(b.get());
    b->body = world.CreateBody(&def);
    b->indexed = b->body->GetTransform();
    obj.transform().moveFlag_ = &b->stale;
    Body* raw = b.get();
    raw->slot = bodies.size();
    bodies.push_back(std::move(b));
    byObject[&obj] = raw;
    return raw;
}

void Physics::Impl::destroyBody(Body* b) {
    b->object->transform().moveFlag_ = nullptr;
    world.DestroyBody(b->body);
    byObject.erase(b->object);
    bodies[b->slot].reset();
    ++emptySlots;
}

void Physics::Impl::compactBodies() {
    if (emptySlots == 0) return;
    std::erase(bodies, nullptr);
    for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->slot = i;
    emptySlots = 0;
}

b2Fixture* Physics::Impl::createFixture(Body& b, Collider& c, const Geometry& g) {
    b2FixtureDef def;
    def.shape = &g.shape();
    def.density = 1.f;
    def.friction = 0.f;  // the burglar slides along walls at full speed
    def.restitution = 0.f;
    def.isSensor = c.isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    return b.body->CreateFixture(&def);
}

// Logs a shape problem once, not every step; a different problem is logged again.
void Physics::Impl::report(Collider& c, const std::string& problem) {
    if (c.reported_ == problem) return;
    c.reported_ = problem;
    if (!problem.empty())
        logLine(kindName(c) + " on '" + c.gameObject().name() + "': " + problem + ".");
}

void Physics::Impl::reportPose(Body& b) {
    if (b.reportedPose) return;
    b.reportedPose = true;
    logLine("Physics: the position or rotation of '" + b.object->name() +
            "' is not a number; its body stays where it was.");
}

// Puts an enabled collider into the world if it can take part; false leaves it parked.
bool Physics::Impl::tryAttach(Collider& c) {
    GameObject& obj = c.gameObject();
    if (obj.layer() == kUiLayer) return false;
    Geometry g;
    std::string problem;
    const bool ok = geometryFor(c, g, &problem);
    report(c, ok ? problem : problem + kLeftOut);
    if (!ok) return false;
    Body* b = byObject.count(&obj) ? byObject[&obj] : createBody(obj);
    c.fixture_ = createFixture(*b, c, g);
    keepInputs(c);
    b->colliders.push_back(&c);
    b->stale = true;
    index(c);
    return true;
}

// Takes the collider's fixture out; Box2D reports the end of its contacts, which queues the
// exits. The body goes with its last fixture.
void Physics::Impl::detach(Collider& c) {
    auto* f = static_cast<b2Fixture*>(c.fixture_);
    Body* b = bodyOf(f);
    c.fixture_ = nullptr;
    unindex(c);
    b->body->DestroyFixture(f);
    std::erase(b->colliders, &c);
    b->stale = true;
    if (b->colliders.empty()) destroyBody(b);
}

void Physics::Impl::park(Collider& c) {
    if (c.fixture_) detach(c);
    parked.push_back(&c);
}

void Physics::Impl::setType(Body& b, BodyType type) {
    // Box2D ends the body's contacts here and finds them again in the next step.
    b.body->SetType(b2Type(type));
    b.body->SetBullet(type == BodyType::Dynamic);
    b.body->SetLinearVelocity(b2Vec2(0.f, 0.f));
    b.body->SetAngularVelocity(0.f);
}

// Remembers what the collider's shape was built from: its own values and its object's scale.
void Physics::Impl::keepInputs(Collider& c) {
    c.builtScale_ = c.transform().lossyScale();
    c.builtCenter_ = c.center;
    c.builtTrigger_ = c.isTrigger;
    switch (c.shape()) {
        case Collider::Shape::Box:
            c.builtSize_ = static_cast<const BoxCollider&>(c).size;
            break;
        case Collider::Shape::Circle:
            c.builtSize_ = Vec3(static_cast<const CircleCollider&>(c).radius, 0.f, 0.f);
            break;
        case Collider::Shape::Polygon:
            c.builtPoints_ = static_cast<const PolygonCollider&>(c).points;
            break;
        case Collider::Shape::Other:
            break;
    }
}

// Whether the collider's shape or trigger flag was changed since its shape was built.
bool Physics::Impl::inputsChanged(const Collider& c) {
    if (c.center != c.builtCenter_ || c.isTrigger != c.builtTrigger_) return true;
    switch (c.shape()) {
        case Collider::Shape::Box:
            return static_cast<const BoxCollider&>(c).size != c.builtSize_;
        case Collider::Shape::Circle:
            return static_cast<const CircleCollider&>(c).radius != c.builtSize_.x;
        case Collider::Shape::Polygon:
            return static_cast<const PolygonCollider&>(c).points != c.builtPoints_;
        case Collider::Shape::Other:
            break;
    }
    return false;
}

// Brings the body in line with its object: its shapes and flags, then its pose. Only a body
// whose object or colliders may have changed is looked at in full; the others keep what they
// had and only have the last step's velocities taken away. False when the body left the world.
bool Physics::Impl::prepare(Body& b) {
    const BodyType want = b.rigidbody ? b.rigidbody->type : BodyType::Static;
    b.prepared = b.stale || want != b.type ||
                 std::any_of(b.colliders.begin(), b.colliders.end(),
                             [](const Collider* c) { return inputsChanged(*c); });
    if (!b.prepared) {
        hold(b);
        return true;
    }
    b.stale = false;
    b.type = want;
    GameObject& obj = *b.object;
    if (obj.layer() == kUiLayer) {
        for (Collider* c : std::vector<Collider*>(b.colliders)) park(*c);
        return false;
    }
    if (b.body->GetType() != b2Type(want)) setType(b, want);

    bool reshaped = false;
    if (!reshape(b, &reshaped)) return false;

    const Pose target = poseOf(obj.transform());
    b2Body& body = *b.body;
    b.moving = false;
    if (!target.finite()) {
        reportPose(b);
        body.SetLinearVelocity(b2Vec2(0.f, 0.f));
        body.SetAngularVelocity(0.f);
        b.before = body.GetPosition();
        return true;
    }
    // Setting the pose also refreshes the broad-phase boxes of reshaped fixtures.
    if (reshaped) body.SetTransform(body.GetPosition(), body.GetAngle());
    moveToward(b, target, want);
    return true;
}

// Builds the body's shapes again from its colliders, parking those that cannot be used; sets
// *reshaped when a shape changed. False when no collider is left, and the body with it.
bool Physics::Impl::reshape(Body& b, bool* reshaped) {
    std::vector<Collider*> unusable;
    for (Collider* c : b.colliders) {
        // Built from the same values, the shape would come out the same: only the body moved.
        if (!inputsChanged(*c) && c->transform().lossyScale() == c->builtScale_) continue;
        auto* f = static_cast<b2Fixture*>(c->fixture_);
        Geometry g;
        std::string problem;
        const bool ok = geometryFor(*c, g, &problem);
        report(*c, ok ? problem : problem + kLeftOut);
        if (!ok) {
            unusable.push_back(c);
            continue;
        }
        keepInputs(*c);
        if (c->isTrigger != f->IsSensor()) {
            // A new fixture, so the pair ends as one kind of contact and begins as the other.
            c->fixture_ = nullptr;
            b.body->DestroyFixture(f);
            c->fixture_ = createFixture(b, *c, g);
            index(*c);
            b.reindex = true;
            continue;
        }
        if (!g.sameAs(*f->GetShape())) {
            if (g.isCircle)
                *static_cast<b2CircleShape*>(f->GetShape()) = g.circle;
            else
                *static_cast<b2PolygonShape*>(f->GetShape()) = g.polygon;
            *reshaped = true;
        }
    }
    if (*reshaped) {
        b.body->ResetMassData();
        b.reindex = true;
    }
    b.extent = extentOf(*b.body);
    if (!unusable.empty()) {
        const std::size_t left = b.colliders.size() - unusable.size();
        for (Collider* c : unusable) park(*c);
        if (left == 0) return false;
    }
    return true;
}

// Sets the body on its way to the transform's pose over the coming step, as its type moves it.
void Physics::Impl::moveToward(Body& b, const Pose& target, BodyType want) {
    b2Body& body = *b.body;
    constexpr float inv = 1.f / kStep;
    switch (want) {
        case BodyType::Static:
            if (!(target == b.synced)) body.SetTransform(target.p, target.angle);
            break;
        case BodyType::Kinematic: {
            // A body of triggers only pushes nothing, so sweeping it buys nothing: it sleeps,
            // which keeps it out of the solver, and finish() places it where it is going.
            const bool triggersOnly = b.triggersOnly =
                std::all_of(b.colliders.begin(), b.colliders.end(),
                            [](const Collider* c) { return c->isTrigger; });
            if (body.IsAwake() == triggersOnly) body.SetAwake(!triggersOnly);
            body.SetLinearVelocity(b2Vec2(0.f, 0.f));
            body.SetAngularVelocity(0.f);
            if (target == b.synced) break;
            const b2Vec2 d = target.p - body.GetPosition();
            if (d.Length() > kPlacementDistance) {
                body.SetTransform(target.p, target.angle);
                break;
            }
            if (triggersOnly) {
                b.moving = true;
                break;
            }
            body.SetLinearVelocity(inv * d);
            body.SetAngularVelocity(std::remainder(target.angle - body.GetAngle(), 2.f * b2_pi) *
                                    inv);
            b.moving = true;
            break;
        }
        case BodyType::Dynamic: {
            const b2Vec2 d = target.p - b.synced.p;
            if (target.angle != b.synced.angle) body.SetTransform(body.GetPosition(), target.angle);
            body.SetAngularVelocity(0.f);
            if (d.Length() > kPlacementDistance) {
                body.SetTransform(target.p, target.angle);
                body.SetLinearVelocity(b2Vec2(0.f, 0.f));
            } else {
                body.SetLinearVelocity(inv * d);
            }
            b.moving = d.x != 0.f || d.y != 0.f;
            break;
        }
    }
    b.synced = target;
    b.before = body.GetPosition();
}

// A step of a body that did not change: it stays where it is, as prepare() would leave it.
void Physics::Impl::hold(Body& b) {
    b.moving = false;
    if (b.type == BodyType::Static) return;
    b2Body& body = *b.body;
    // A contact that begins or ends wakes a sleeping body; one of triggers only goes back to
    // sleep.
    if (b.type == BodyType::Kinematic && body.IsAwake() == b.triggersOnly)
        body.SetAwake(!b.triggersOnly);
    body.SetLinearVelocity(b2Vec2(0.f, 0.f));
    body.SetAngularVelocity(0.f);
    b.before = body.GetPosition();
}

// A kinematic body of triggers only can touch nothing but a dynamic body, so while none is
// near it stays out of Box2D's broad phase: placing it then moves no proxy and finds no pairs.
// It goes back in before a dynamic body comes close enough to touch it, so its contacts begin
// in the same step as they would have; it leaves again only once they are far apart and none
// of its contacts touches.
void Physics::Impl::keepTriggersApart() {
    constexpr float kNear = 1.f, kFar = 2.f;  // gaps between the shapes' reaches
    for (Body* t : triggerBodies) {
        b2Body& body = *t->body;
        float gap = std::numeric_limits<float>::infinity();
        for (const Body* m : movers)
            gap = std::min(gap, b2Distance(t->before, m->before) - t->extent - m->extent);
        if (gap < kNear && t->keptOut) {
            body.SetEnabled(true);
            t->keptOut = false;
        } else if (gap > kFar && !t->keptOut && !touchesAnything(body)) {
            body.SetEnabled(false);
            t->keptOut = true;
        }
    }
}

void Physics::Impl::finish(Body& b) {
    if (b.type == BodyType::Static) return;
    b2Body& body = *b.body;
    switch (body.GetType()) {
        case b2_staticBody:
            return;
        case b2_kinematicBody:
            if (b.moving) {
                body.SetTransform(b.synced.p, b.synced.angle);
                body.SetLinearVelocity(b2Vec2(0.f, 0.f));
                body.SetAngularVelocity(0.f);
            }
            break;
        case b2_dynamicBody: {
            const b2Vec2 now = body.GetPosition();
            if (b.moving || now.x != b.before.x || now.y != b.before.y) {
                Transform& t = b.object->transform();
                t.setPosition(Vec3(now.x, t.position().y, now.y));
                b.synced.p = planar(t.position());
            }
            break;
        }
    }
    b.travelled += body.GetPosition() - b.before;
}

void Physics::Impl::step() {
    ++stepCount;
    for (std::size_t i = 0; i < parked.size();) {
        Collider* c = parked[i];
        if (tryAttach(*c))
            parked.erase(parked.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    compactBodies();
    // A body may leave the world while it is prepared; bodies made meanwhile are prepared too.
    movers.clear();
    triggerBodies.clear();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Body* b = bodies[i].get();
        if (!b || !prepare(*b) || !bodies[i]) continue;
        if (b->type == BodyType::Kinematic && b->triggersOnly) {
            triggerBodies.push_back(b);
            continue;
        }
        if (b->type == BodyType::Dynamic) movers.push_back(b);
        // Kept out while it was of triggers only; now it can touch more than dynamic bodies.
        if (b->keptOut) {
            b->body->SetEnabled(true);
            b->keptOut = false;
        }
    }
    keepTriggersApart();
    world.Step(kStep, kVelocityIterations, kPositionIterations);
    compactBodies();
    for (auto& b : bodies) {
        finish(*b);
        follow(*b);  // before the contacts are delivered: their scripts may cast rays
    }
    deliverQueued();
    deliverStays();
}

}  // namespace qb
