#pragma once
// Planar physics on the floor plane (world x, z) over Box2D. Heights are for drawing only.
//
// An object's colliders form one body: static unless the object carries a Rigidbody, which makes it
// kinematic (scripts move it: officers, press wings, gates) or dynamic (the burglar, bullets: fixed
// rotation, no gravity). Colliders on objects in the "UI" layer are the UI toolkit's hit boxes and take no
// part in physics.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/object.h"

namespace qb {

class Engine;

enum class BodyType { Static, Kinematic, Dynamic };

class Rigidbody : public Component {
public:
    BodyType type = BodyType::Dynamic;
    // Velocity the body had in the last step, in world units per second (x, 0, z).
    Vec3 velocity() const { return velocity_; }

private:
    friend class Physics;
    Vec3 velocity_{0.f};
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0.f};  // offset in the object's local space (x, z used)
    // Whether a world point (x, z) lies inside this collider's shape.
    bool containsPoint(const Vec3& world) const;

protected:
    void handleEnable() override;
    void handleDisable(bool deactivated) override;
    void handleDestroy() override;

private:
    friend class Physics;
    void* fixture_ = nullptr;  // owned by the physics world
};

// A box of `size` (x and z used), scaled by the object's scale, turned with its yaw.
class BoxCollider : public Collider {
public:
    Vec3 size{1.f};
};

class CircleCollider : public Collider {
public:
    float radius = 0.5f;  // scaled by the larger of the object's x and z scale
};

// A convex polygon of up to 8 points (x, z) in the object's local space.
class PolygonCollider : public Collider {
public:
    std::vector<Vec2> points;
};

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
};

inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

class Physics {
public:
    explicit Physics(Engine& engine);
    ~Physics();

    static constexpr float kStep = 1.f / 60.f;

    // Runs the physics steps that `scaledDt` of game time calls for (0..N steps of kStep) and delivers the
    // contacts of each step after it. Exits of colliders switched off since the last call are delivered
    // here too, even when no step runs.
    void frame(float scaledDt);

    // The single closest hit along the ray within `maxDistance` (y ignored). Skips the "Ignore Raycast" layer
    // and layers outside `layerMask`, hits triggers, and never hits a collider that contains the ray's start.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                 std::uint32_t layerMask = kAllLayers) const;

    int bodyCount() const;

private:
    friend class Collider;
    void add(Collider& c);
    void remove(Collider& c, bool deliverExits);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qb
