#pragma once
// Inside the physics world (physics*.cpp only): the body that follows each object with colliders,
// the shapes Box2D is given for them, and the contacts queued for delivery.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/physics.h"

namespace qb::phys {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// Box2D clamps a body's move to b2_maxTranslation per step; a longer sweep would silently fall
// short.
static_assert(Physics::kPlacementDistance <= b2_maxTranslation);

// Boxes and circles never get thinner than this: Box2D needs shapes with area.
constexpr float kMinExtent = b2_linearSlop;

constexpr const char* kLeftOut = "; it takes no part in physics until it is fixed";

inline b2Vec2 planar(const Vec3& v) {
    return {v.x, v.z};
}

inline bool finite(const b2Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Box2D angle of a rotation. A positive yaw turns +z (Box2D +y) toward +x, clockwise seen from
// above, while Box2D angles run anticlockwise: the angle is the yaw negated.
inline float planarAngle(const Quat& q) {
    const Quat yaw = yawOnly(q);
    return -2.f * steadyAtan2(yaw.y, yaw.w);
}

struct Pose {
    b2Vec2 p{0.f, 0.f};
    float angle = 0.f;
    bool operator==(const Pose& o) const {
        return p.x == o.p.x && p.y == o.p.y && angle == o.angle;
    }
    bool finite() const { return phys::finite(p) && std::isfinite(angle); }
};

inline Pose poseOf(const Transform& t) {
    return {planar(t.position()), planarAngle(t.rotation())};
}

inline b2BodyType b2Type(BodyType t) {
    switch (t) {
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            return b2_dynamicBody;
        case BodyType::Static:
            break;
    }
    return b2_staticBody;
}

// A collider's shape in its body's frame: the object's world scale is applied, its rotation is the
// body's.
struct Geometry {
    bool isCircle = false;
    b2CircleShape circle;
    b2PolygonShape polygon;
    const b2Shape& shape() const {
        return isCircle ? static_cast<const b2Shape&>(circle)
                        : static_cast<const b2Shape&>(polygon);
    }
    bool sameAs(const b2Shape& s) const {
        if (isCircle) {
            const auto& c = static_cast<const b2CircleShape&>(s);
            return c.m_radius == circle.m_radius && c.m_p.x == circle.m_p.x &&
                   c.m_p.y == circle.m_p.y;
        }
        const auto& p = static_cast<const b2PolygonShape&>(s);
        if (p.m_count != polygon.m_count) return false;
        for (int i = 0; i < p.m_count; ++i)
            if (p.m_vertices[i].x != polygon.m_vertices[i].x ||
                p.m_vertices[i].y != polygon.m_vertices[i].y)
                return false;
        return true;
    }
};

// Builds the collider's shape. False when it cannot be used; `problem` then says why. A usable
// polygon that was not convex also sets `problem`.
bool geometryFor(const Collider& c, Geometry& g, std::string* problem);

std::string kindName(const Collider& c);

inline Collider* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

Rigidbody* liveRigidbody(const GameObject& obj, const Rigidbody* leaving);

inline bool inMask(int layer, std::uint32_t mask) {
    if (layer < 0 || layer >= 32) return mask == kAllLayers;
    return (mask >> layer) & 1u;
}

enum class Kind { TriggerEnter, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };

struct Event {
    Kind kind;
    Ref<Collider> a, b;
    const Collider* rawA;  // identity only, never dereferenced
    const Collider* rawB;
};

// A solid pair that touches now. Pairs leave this list in the end-contact callback, which Box2D
// also calls when a fixture or body is destroyed, so both colliders are alive while listed.
struct SolidPair {
    Collider* a;
    Collider* b;
    std::uint64_t since;  // the step in which it began
};

// The body of one object.
struct Body {
    // In blocks of their own kind, so the step's passes over every body read them in a row.
    static void* operator new(std::size_t size) {
        return object_memory::allocate(size, object_memory::kindOf<Body>());
    }
    static void operator delete(void* p) { object_memory::release(p); }
    GameObject* object = nullptr;
    std::size_t slot = 0;  // its index in Impl::bodies
    b2Body* body = nullptr;
    Ref<Rigidbody> rigidbody;
    std::vector<Collider*> colliders;  // in the order they were enabled
    Pose synced;                       // the transform's pose when last followed or written back
    b2Vec2 before{0.f, 0.f};           // body position before the current step
    b2Vec2 travelled{0.f, 0.f};        // moved in this frame's steps, placements left out
    bool moving = false;               // a script move is being carried out in the current step
    bool reportedPose = false;
    b2Transform indexed;   // the pose its ray entries were placed at
    bool reindex = false;  // a shape changed since: its ray entries need new boxes
    // Its transform, a collider's flag or shape, its layer or its rigidbody may have changed since
    // it was last prepared (set by the transform and by the hooks).
    bool stale = true;
    bool prepared = false;             // prepared anew in the current step
    BodyType type = BodyType::Static;  // as last prepared
    bool triggersOnly = false;         // every collider a trigger, as last prepared
    // Kept out of Box2D's broad phase (disabled there) while no dynamic body is near; the flag
    // saves the step a look into every Box2D body.
    bool keptOut = false;
    float extent = 0.f;  // how far its shapes reach from its position, as last prepared
};

// How far the body's shapes reach from its position.
float extentOf(const b2Body& body);

// Whether one of the body's contacts touches now.
bool touchesAnything(b2Body& body);

inline Body* bodyOf(b2Fixture* f) {
    return reinterpret_cast<Body*>(f->GetBody()->GetUserData().pointer);
}

}  // namespace qb::phys
