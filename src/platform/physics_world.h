#pragma once
// Inside the physics world (physics*.cpp only): the world itself, Box2D's with the bodies, the
// ray index and the contacts waiting for delivery. Its parts are defined by what they do:
// physics_step.cpp (bodies and the step), physics_contacts.cpp (delivery), physics_ray_index.cpp
// (the index and the casts). What only one of them uses is inline there, so the step's and the
// casts' inner calls stay as cheap as in one file.
#include <memory>
#include <unordered_map>

#include "platform/physics_body.h"
#include "platform/physics_ray_index.h"

namespace qb {

using namespace phys;

struct Physics::Impl final : b2ContactListener {
    Impl() : world(b2Vec2(0.f, 0.f)) {
        world.SetContactListener(this);
        // Static bodies moved by scripts must still wake what they touch; nothing may sleep.
        world.SetAllowSleeping(false);
    }

    b2World world;
    // Creation order, so runs repeat exactly. A destroyed body leaves an empty slot until the next
    // pass over them compacts the list, so a teardown of many bodies stays linear.
    std::vector<std::unique_ptr<Body>> bodies;
    std::size_t emptySlots = 0;
    std::unordered_map<const GameObject*, Body*> byObject;
    // Enabled but left out of the world: in the UI layer, or with a shape that cannot be used.
    std::vector<Collider*> parked;
    std::vector<Event> events;  // waiting for delivery
    std::vector<SolidPair> touching;
    double accumulator = 0;
    std::uint64_t stepCount = 0;

    // The ray index: every fixture rays can hit (all but the "Ignore Raycast" layer's), listed in
    // the grid cells its box overlaps. Entries follow their bodies after every step.
    std::vector<RayEntry> entries;
    // The last ray that looked at each entry, so an entry listed in many cells is tested once.
    std::vector<std::uint32_t> lookedAt;
    std::vector<int> freeEntries;
    CellGrid rayCells;
    std::vector<int> wideEntries;
    std::uint64_t entriesMade = 0;
    std::uint32_t rays = 0;
    // A fan's candidates, kept from fan to fan so a frame allocates nothing.
    std::vector<CellItem> fanCandidates;
    // This step's dynamic bodies, and its kinematic bodies of triggers only (officers): the only
    // contacts the latter can have are with the former.
    std::vector<Body*> movers, triggerBodies;

    // ---- contact callbacks: inside Box2D, so they only record

    void BeginContact(b2Contact* contact) override { record(contact, true); }
    void EndContact(b2Contact* contact) override { record(contact, false); }

    void record(b2Contact* contact, bool begin);

    // ---- delivery (physics_contacts.cpp): outside the step; behaviours may switch anything off
    // while it runs

    inline void send(Kind kind, const Ref<Collider>& self, const Ref<Collider>& other);
    void deliverQueued();
    void deliverStays();
    void deliverExitsOf(const Collider& c);

    // ---- bodies and fixtures (physics_step.cpp)

    inline Body* createBody(GameObject& obj);
    inline void destroyBody(Body* b);
    void compactBodies();
    inline b2Fixture* createFixture(Body& b, Collider& c, const Geometry& g);
    inline void report(Collider& c, const std::string& problem);
    inline void reportPose(Body& b);
    bool tryAttach(Collider& c);
    void detach(Collider& c);
    inline void park(Collider& c);
    inline void setType(Body& b, BodyType type);

    // ---- one step (physics_step.cpp)

    static inline void keepInputs(Collider& c);
    static inline bool inputsChanged(const Collider& c);
    inline bool prepare(Body& b);
    inline bool reshape(Body& b, bool* reshaped);
    inline void moveToward(Body& b, const Pose& target, BodyType type);
    inline void hold(Body& b);
    inline void keepTriggersApart();
    inline void finish(Body& b);
    void step();

    // ---- the ray index (physics_ray_index.cpp)

    // Whether rays can hit nothing at all.
    bool noEntries() const { return entries.size() == freeEntries.size(); }
    inline void list(int i);
    inline void unlist(int i);
    inline void rebox(int i);
    inline int holding(const b2Vec2& p, int* out, int room);
    inline void nextRay();
    inline bool firstMeeting(int i, std::uint32_t layerMask, const int* held, int heldCount,
                             const b2Vec2& from);
    inline void cast(const Ray& ray, std::uint32_t layerMask, const int* held, int heldCount,
                     Closest& closest);
    inline void gather(const b2AABB& bounds, std::uint32_t layerMask, const b2Vec2& from);
    static inline b2AABB rayBox(const b2Fixture& f);
    void index(Collider& c);
    void unindex(Collider& c);
    void follow(Body& b);
};

}  // namespace qb
