#pragma once
// Planar physics on the floor plane (world x, z) over Box2D. Heights are for drawing only.
//
// An object's colliders form one body: static unless the object carries a Rigidbody, which makes it
// kinematic (scripts move it: officers, press wings, gates) or dynamic (the burglar, bullets: fixed
// rotation, no gravity). Colliders on objects in the "UI" layer are the UI toolkit's hit boxes and
// take no part in physics.
//
// Bodies. Every object with enabled colliders has its own body, also a child of a moving parent:
// its type comes from a Rigidbody on that object itself, and a child without one is a static body
// that follows its parent. Box2D makes no contacts between two bodies that are both static or
// kinematic, so an officer (kinematic) never touches a wall or a static trigger; only dynamic
// bodies (burglar, bullets) do.
//
// Moves. Before each step the world follows the transforms: static bodies are set to their
// transform's pose; kinematic and dynamic bodies are moved toward it as a velocity over the step,
// so contacts happen on the way. A dynamic body is stopped by walls and slides along them, and the
// position it reached is written back to its transform (height and rotation are kept). A script's
// move is used up by the first step of a frame. A move longer than kPlacementDistance in one step
// (Box2D's own limit for one step, 2 units) is a placement, a respawn say: the body is set there
// directly instead of being swept. A kinematic body whose colliders are all triggers pushes
// nothing, so it is not swept: it sleeps, out of Box2D's solver, and is placed at its transform's
// pose after each step (an officer's contacts come out at the same steps either way).
//
// Contacts are collected inside the step and delivered after it to every behaviour of the
// collider's object (enabled or not, as long as the object is active). Stay comes once per step for
// every touching solid pair, from the step after its enter. Switching a collider off (disabling it,
// deactivating its object) queues its exits for the next delivery; a collider that is destroyed
// delivers its pending exits to the other side at once, while it still exists.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/object.h"

namespace qb {

class Engine;
class Physics;

enum class BodyType { Static, Kinematic, Dynamic };

class Rigidbody : public Component {
  public:
    BodyType type = BodyType::Dynamic;
    // Velocity the body had over the last frame's steps, in world units per second (x, 0, z).
    Vec3 velocity() const { return velocity_; }

  protected:
    void handleEnable() override;
    void handleDisable(bool deactivated) override;
    void handleDestroy() override;

  private:
    friend class Physics;
    Vec3 velocity_{0.f};
};

class Collider : public Component {
  public:
    ~Collider() override;
    bool isTrigger = false;
    Vec3 center{0.f};  // offset in the object's local space (x, z used), scaled with the object
    // Whether a world point (x, z) lies inside this collider's shape where its transform is now.
    bool containsPoint(const Vec3& world) const;

    // Which of the shapes below this is, so every step's shape check needs no type probing.
    enum class Shape { Other, Box, Circle, Polygon };
    Shape shape() const { return shape_; }

  protected:
    Collider() = default;
    explicit Collider(Shape s) : shape_(s) {}
    void handleEnable() override;
    void handleDisable(bool deactivated) override;
    void handleDestroy() override;

  private:
    friend class Physics;
    Shape shape_ = Shape::Other;
    Physics* physics_ = nullptr;  // the world it is registered with, from enable to disable
    void* fixture_ = nullptr;     // its fixture there (owned by the world); null while left out
    int rayEntry_ = -1;           // its entry in the world's ray index; -1 while rays skip it
    // What its shape in the world was last built from (size holds a circle's radius in x), so a
    // step builds it again only after one of them changed.
    Vec3 builtScale_{0.f};
    Vec3 builtCenter_{0.f};
    Vec3 builtSize_{0.f};
    std::vector<Vec2> builtPoints_;
    bool builtTrigger_ = false;
    std::string reported_;   // the last problem with its shape that was logged
    bool tornDown_ = false;  // going with a scene unload or with the engine
};

// A box of `size` (x and z used), scaled by the object's scale, turned with its yaw.
class BoxCollider : public Collider {
  public:
    BoxCollider() : Collider(Shape::Box) {}
    Vec3 size{1.f};
};

class CircleCollider : public Collider {
  public:
    CircleCollider() : Collider(Shape::Circle) {}
    float radius = 0.5f;  // scaled by the larger of the object's x and z scale
};

// A convex polygon of 3 to 8 points (x, z) in the object's local space. Points that are not convex
// are replaced by their convex hull (with a log line); fewer than 3, more than 8 or points without
// area log an error and leave the collider out of the world until they are fixed.
class PolygonCollider : public Collider {
  public:
    PolygonCollider() : Collider(Shape::Polygon) {}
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
    // At most this many steps run in one frame; the rest of a longer frame is dropped.
    static constexpr int kMaxStepsPerFrame = 8;
    // A script move longer than this within one step places the body instead of sweeping it.
    static constexpr float kPlacementDistance = 2.f;
    // The most rays one raycastFan() call casts; more are left out.
    static constexpr int kMaxFanRays = 16;

    // Runs the physics steps that `scaledDt` of game time calls for (0..N steps of kStep) and
    // delivers the contacts of each step after it. Exits of colliders switched off since the last
    // call are delivered here too, even when no step runs.
    void frame(float scaledDt);

    // The single closest hit along the ray within `maxDistance` (y ignored). Skips the "Ignore
    // Raycast" layer and layers outside `layerMask`, hits triggers, and never hits a collider that
    // contains the ray's start. The direction need not be unit length; a zero direction hits
    // nothing. Rays see the bodies where the last step left them (and colliders enabled since,
    // where they were enabled). Of two hits at exactly the same distance, the collider that joined
    // the world first is the one reported.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                 std::uint32_t layerMask = kAllLayers) const;

    // The closest hit of each ray of a fan sharing one origin, as raycast() finds it for each ray
    // on its own, with one query of the ray index for the whole fan: colliders rays skip are
    // dropped before any shape is tested, and the start is tested once per collider, not once per
    // hit. hits[i] is cleared when ray i hits nothing. Returns how many rays hit.
    int raycastFan(const Vec3& origin, const Vec3* directions, int count, float maxDistance,
                   RaycastHit* hits, std::uint32_t layerMask = kAllLayers) const;

    int bodyCount() const;

  private:
    friend class Collider;
    friend class Rigidbody;
    friend class GameObject;
    void add(Collider& c);
    // Takes the collider out of the world; its exits are queued. With `deliverNow` (it is being
    // destroyed) they are delivered at once to the other side.
    void remove(Collider& c, bool deliverNow);
    void rigidbodyChanged(Rigidbody& rb, bool leaving);
    // The object's layer was set: rays see its colliders under the new layer from now on.
    void layerChanged(GameObject& obj);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qb
