#include "platform/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace qb {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Box2D clamps a body's move to b2_maxTranslation per step; a longer sweep would silently fall
// short.
static_assert(Physics::kPlacementDistance <= b2_maxTranslation);
// Boxes and circles never get thinner than this: Box2D needs shapes with area.
constexpr float kMinExtent = b2_linearSlop;
constexpr const char* kLeftOut = "; it takes no part in physics until it is fixed";
// Rays are cut to this length (the levels are far smaller); Box2D needs a finite segment.
constexpr float kMaxRayLength = 1e4f;
// The ray index keeps each shape's box this much larger than the shape, so rounding in a shape's
// own ray test never puts a hit outside its box.
constexpr float kRayBoxMargin = b2_linearSlop;
// The ray index's cells: about a sight fan's size, so a fan looks at a few cells. A box over more
// than kMaxEntryCells of them is kept in a list of its own that every query looks at.
constexpr float kRayCell = 4.f;
constexpr int kMaxEntryCells = 64;
// Cell numbers are held to this, far beyond any level, so no float turns into an int out of range.
constexpr float kMaxCell = 1 << 24;

b2Vec2 planar(const Vec3& v) {
    return {v.x, v.z};
}
bool finite(const b2Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Box2D angle of a rotation. A positive yaw turns +z (Box2D +y) toward +x, clockwise seen from
// above, while Box2D angles run anticlockwise: the angle is the yaw negated.
float planarAngle(const Quat& q) {
    const Quat yaw = yawOnly(q);
    return -2.f * steadyAtan2(yaw.y, yaw.w);
}

struct Pose {
    b2Vec2 p{0.f, 0.f};
    float angle = 0.f;
    bool operator==(const Pose& o) const {
        return p.x == o.p.x && p.y == o.p.y && angle == o.angle;
    }
    bool finite() const { return qb::finite(p) && std::isfinite(angle); }
};

Pose poseOf(const Transform& t) {
    return {planar(t.position()), planarAngle(t.rotation())};
}

b2BodyType b2Type(BodyType t) {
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

// Whether some three of the points make a triangle whose every height is at least two linear slops.
// Box2D welds points closer than half a slop and asserts on a hull without area, so this is checked
// first.
bool hasArea(const b2Vec2* p, int n) {
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                const float area2 = std::abs(b2Cross(p[j] - p[i], p[k] - p[i]));
                const float longest = std::max(
                    {b2Distance(p[i], p[j]), b2Distance(p[j], p[k]), b2Distance(p[k], p[i])});
                if (longest > 0.f && area2 / longest >= 2.f * b2_linearSlop) return true;
            }
    return false;
}

// Builds the collider's shape. False when it cannot be used; `problem` then says why. A usable
// polygon that was not convex also sets `problem`.
bool geometryFor(const Collider& c, Geometry& g, std::string* problem) {
    auto fail = [&](std::string why) {
        if (problem) *problem = std::move(why);
        return false;
    };
    const Vec3 s = c.transform().lossyScale();
    const b2Vec2 centre(c.center.x * s.x, c.center.z * s.z);
    if (!finite(centre) || !std::isfinite(s.x) || !std::isfinite(s.z))
        return fail("its centre or scale is not a number");
    const Collider::Shape shape = c.shape();
    if (shape == Collider::Shape::Box) {
        const auto* box = static_cast<const BoxCollider*>(&c);
        const float hx = std::abs(box->size.x * s.x) * 0.5f;
        const float hz = std::abs(box->size.z * s.z) * 0.5f;
        if (!std::isfinite(hx) || !std::isfinite(hz)) return fail("its size is not a number");
        g.isCircle = false;
        g.polygon.SetAsBox(std::max(hx, kMinExtent), std::max(hz, kMinExtent), centre, 0.f);
        return true;
    }
    if (shape == Collider::Shape::Circle) {
        const auto* circle = static_cast<const CircleCollider*>(&c);
        const float r = std::abs(circle->radius) * std::max(std::abs(s.x), std::abs(s.z));
        if (!std::isfinite(r)) return fail("its radius is not a number");
        g.isCircle = true;
        g.circle.m_p = centre;
        g.circle.m_radius = std::max(r, kMinExtent);
        return true;
    }
    if (shape == Collider::Shape::Polygon) {
        const auto* poly = static_cast<const PolygonCollider*>(&c);
        const int n = static_cast<int>(poly->points.size());
        if (n < 3 || n > b2_maxPolygonVertices)
            return fail("it has " + std::to_string(n) + " points; a polygon needs 3 to " +
                        std::to_string(b2_maxPolygonVertices));
        b2Vec2 pts[b2_maxPolygonVertices];
        for (int i = 0; i < n; ++i) {
            const Vec2& p = poly->points[i];
            pts[i].Set((p.x + c.center.x) * s.x, (p.y + c.center.z) * s.z);
            if (!finite(pts[i])) return fail("point " + std::to_string(i) + " is not a number");
        }
        if (!hasArea(pts, n)) return fail("its points enclose no area");
        g.isCircle = false;
        g.polygon.Set(pts, n);
        if (g.polygon.m_count != n && problem)
            *problem = "its points are not convex (or repeat); their convex hull is used";
        return true;
    }
    return fail("it is not a box, circle or polygon collider");
}

std::string kindName(const Collider& c) {
    if (dynamic_cast<const BoxCollider*>(&c)) return "BoxCollider";
    if (dynamic_cast<const CircleCollider*>(&c)) return "CircleCollider";
    if (dynamic_cast<const PolygonCollider*>(&c)) return "PolygonCollider";
    return "Collider";
}

Collider* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

Rigidbody* liveRigidbody(const GameObject& obj, const Rigidbody* leaving) {
    for (Rigidbody* rb : obj.getComponents<Rigidbody>())
        if (rb != leaving && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

bool inMask(int layer, std::uint32_t mask) {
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
    float extent = 0.f;  // how far its shapes reach from its position, as last prepared
};

// How far the body's shapes reach from its position.
float extentOf(const b2Body& body) {
    float reach = 0.f;
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* s = f->GetShape();
        if (s->GetType() == b2Shape::e_circle) {
            const auto* c = static_cast<const b2CircleShape*>(s);
            reach = std::max(reach, c->m_p.Length() + c->m_radius);
        } else if (s->GetType() == b2Shape::e_polygon) {
            const auto* p = static_cast<const b2PolygonShape*>(s);
            for (int i = 0; i < p->m_count; ++i)
                reach = std::max(reach, p->m_vertices[i].Length() + p->m_radius);
        }
    }
    return reach;
}

// Whether one of the body's contacts touches now.
bool touchesAnything(b2Body& body) {
    for (b2ContactEdge* e = body.GetContactList(); e; e = e->next)
        if (e->contact->IsTouching()) return true;
    return false;
}

Body* bodyOf(b2Fixture* f) {
    return reinterpret_cast<Body*>(f->GetBody()->GetUserData().pointer);
}

// A ray as raycast() casts it: None when it can hit nothing.
struct Ray {
    b2RayCastInput input;
    float reach = 0.f;
    b2Vec2 span{0.f, 0.f};     // p2 - p1
    b2Vec2 inverse{0.f, 0.f};  // 1 / span on each axis where it is not 0
};
std::optional<Ray> rayFor(const b2Vec2& from, const Vec3& direction, float maxDistance) {
    b2Vec2 dir = planar(direction);
    const float len = dir.Length();
    if (!(len > 1e-12f) || !finite(dir) || !finite(from) || !(maxDistance > 0.f))
        return std::nullopt;
    Ray r;
    r.reach = std::min(maxDistance, kMaxRayLength);
    dir *= 1.f / len;
    r.input.p1 = from;
    r.input.p2 = from + r.reach * dir;
    r.input.maxFraction = 1.f;
    r.span = r.input.p2 - r.input.p1;
    r.inverse.x = r.span.x != 0.f ? 1.f / r.span.x : 0.f;
    r.inverse.y = r.span.y != 0.f ? 1.f / r.span.y : 0.f;
    return r;
}

// Narrows [t0, t1], the fractions of a ray p + t * d, to those inside lo..hi on one axis (`inv` is
// 1 / d unless d is 0). False when none are.
inline bool clipToSlab(float p, float d, float inv, float lo, float hi, float& t0, float& t1) {
    if (d == 0.f) return p >= lo && p <= hi;
    float a = (lo - p) * inv, b = (hi - p) * inv;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
}

// The cells a box overlaps, inclusive; `wide` when they are too many to list it in each.
struct Cells {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool wide = false;
    bool operator==(const Cells&) const = default;
    std::int64_t count() const { return std::int64_t(x1 - x0 + 1) * std::int64_t(y1 - y0 + 1); }
};
// The floor of a cell coordinate, held to kMaxCell, without a call into the maths library.
int cellOf(float v) {
    const float c = std::clamp(v * (1.f / kRayCell), -kMaxCell, kMaxCell);
    const int i = static_cast<int>(c);
    return c < static_cast<float>(i) ? i - 1 : i;
}
Cells cellsOf(const b2AABB& box) {
    Cells c;
    if (!finite(box.lowerBound) || !finite(box.upperBound)) {
        c.wide = true;
        return c;
    }
    c.x0 = cellOf(box.lowerBound.x);
    c.y0 = cellOf(box.lowerBound.y);
    c.x1 = cellOf(box.upperBound.x);
    c.y1 = cellOf(box.upperBound.y);
    c.wide = c.count() > kMaxEntryCells;
    return c;
}

// What a cell keeps of each entry listed in it: the box a ray tests first, beside the entry's
// number, so walking a cell reads one flat array and nothing else until a box is crossed.
struct CellItem {
    b2AABB box;
    int entry;
};

// The ray index's cells in one array over the rectangle of cells in use, so finding a cell is an
// index, not a hash lookup. The rectangle grows, as a level is built, to take in new cells; boxes
// it cannot take without passing kMaxGridCells go to the list every ray looks at.
constexpr std::int64_t kMaxGridCells = 1 << 16;
class CellGrid {
  public:
    // Makes room for the cells; false when the grid would grow too large.
    bool take(const Cells& c) {
        if (w_ > 0 && c.x0 >= x0_ && c.y0 >= y0_ && c.x1 < x0_ + w_ && c.y1 < y0_ + h_) return true;
        const int nx0 = w_ > 0 ? std::min(x0_, c.x0) : c.x0;
        const int ny0 = w_ > 0 ? std::min(y0_, c.y0) : c.y0;
        const int nx1 = w_ > 0 ? std::max(x0_ + w_ - 1, c.x1) : c.x1;
        const int ny1 = w_ > 0 ? std::max(y0_ + h_ - 1, c.y1) : c.y1;
        const std::int64_t nw = std::int64_t(nx1) - nx0 + 1, nh = std::int64_t(ny1) - ny0 + 1;
        if (nw * nh > kMaxGridCells) return false;
        std::vector<std::vector<CellItem>> grown(static_cast<std::size_t>(nw * nh));
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                grown[static_cast<std::size_t>((y0_ + y - ny0) * nw + (x0_ + x - nx0))] =
                    std::move(cells_[static_cast<std::size_t>(y * w_ + x)]);
        cells_ = std::move(grown);
        x0_ = nx0;
        y0_ = ny0;
        w_ = static_cast<int>(nw);
        h_ = static_cast<int>(nh);
        return true;
    }
    // The cell, or null outside the grid.
    std::vector<CellItem>* find(int x, int y) {
        if (x < x0_ || y < y0_ || x >= x0_ + w_ || y >= y0_ + h_) return nullptr;
        return &at(x, y);
    }
    // A cell inside the grid.
    std::vector<CellItem>& at(int x, int y) {
        return cells_[static_cast<std::size_t>((y - y0_) * w_ + (x - x0_))];
    }
    // Calls fn(list) for each cell of the range that lies inside the grid.
    template <class Fn>
    void forEach(const Cells& range, Fn&& fn) {
        const int xa = std::max(range.x0, x0_), xb = std::min(range.x1, x0_ + w_ - 1);
        const int ya = std::max(range.y0, y0_), yb = std::min(range.y1, y0_ + h_ - 1);
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x) fn(at(x, y));
    }

    // Calls visit(cell) for each cell the ray crosses, in order along it, for as long as visit
    // returns the fraction of the ray still worth looking at (1 for all of it): the walk stops at
    // the first cell that begins beyond it. `slack` is the fraction by which a cell boundary may be
    // rounded; a cell beginning that close past the limit is still visited.
    template <class Visit>
    void walk(const Ray& ray, float slack, Visit&& visit) {
        if (w_ == 0) return;
        const b2Vec2 p = ray.input.p1, d = ray.span, inv = ray.inverse;
        // The part of the ray over the grid's rectangle.
        const b2Vec2 lo(x0_ * kRayCell, y0_ * kRayCell);
        const b2Vec2 hi((x0_ + w_) * kRayCell, (y0_ + h_) * kRayCell);
        float t0 = 0.f, t1 = 1.f;
        if (!clipToSlab(p.x, d.x, inv.x, lo.x, hi.x, t0, t1) ||
            !clipToSlab(p.y, d.y, inv.y, lo.y, hi.y, t0, t1) || t0 > t1 + slack)
            return;
        const b2Vec2 start = p + t0 * d;
        int x = std::clamp(cellOf(start.x), x0_, x0_ + w_ - 1);
        int y = std::clamp(cellOf(start.y), y0_, y0_ + h_ - 1);
        const int sx = d.x > 0.f ? 1 : (d.x < 0.f ? -1 : 0);
        const int sy = d.y > 0.f ? 1 : (d.y < 0.f ? -1 : 0);
        constexpr float kNever = std::numeric_limits<float>::infinity();
        // The fraction at which the ray crosses the cell's next boundary on each axis, and the
        // fraction one cell takes.
        float nx = sx == 0 ? kNever : ((sx > 0 ? x + 1 : x) * kRayCell - p.x) * inv.x;
        float ny = sy == 0 ? kNever : ((sy > 0 ? y + 1 : y) * kRayCell - p.y) * inv.y;
        const float dx = sx == 0 ? kNever : kRayCell * std::abs(inv.x);
        const float dy = sy == 0 ? kNever : kRayCell * std::abs(inv.y);
        for (;;) {
            const float limit = std::min(visit(at(x, y)), t1) + slack;
            if (nx <= ny) {
                if (nx > limit) return;
                x += sx;
                nx += dx;
                if (x < x0_ || x >= x0_ + w_) return;
            } else {
                if (ny > limit) return;
                y += sy;
                ny += dy;
                if (y < y0_ || y >= y0_ + h_) return;
            }
        }
    }

  private:
    int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;
    std::vector<std::vector<CellItem>> cells_;
};

// A fixture rays can hit, with what a ray reads of it once its box is crossed.
struct RayEntry {
    b2AABB box;                    // its shape where its body is now, widened by kRayBoxMargin
    b2Fixture* fixture = nullptr;  // null for a free entry
    Collider* collider = nullptr;
    int layer = 0;
    Cells cells;
    std::uint64_t order = 0;  // when it joined the index
};

// Whether the entry's shape contains the point; the shape is asked only when the box does.
bool holds(const RayEntry& e, const b2Vec2& p) {
    const b2AABB& b = e.box;
    return p.x >= b.lowerBound.x && p.x <= b.upperBound.x && p.y >= b.lowerBound.y &&
           p.y <= b.upperBound.y && e.fixture->TestPoint(p);
}

// The closest hit of one ray so far. Every shape is tested against the whole ray, and of two hits
// at the same fraction the entry that joined the index first wins, so the answer does not depend
// on the order the candidates come in: a fan and a single ray agree to the bit.
class Closest {
  public:
    explicit Closest(const Ray& r) : ray_(r) {}

    // Whether the part of the ray a closer (or equal) hit must lie on crosses the box. Boxes carry
    // kRayBoxMargin, so a shape the ray hits always passes.
    bool reaches(const b2AABB& box) const {
        const b2Vec2& p = ray_.input.p1;
        float t0 = 0.f, t1 = limit();
        return clipToSlab(p.x, ray_.span.x, ray_.inverse.x, box.lowerBound.x, box.upperBound.x, t0,
                          t1) &&
               clipToSlab(p.y, ray_.span.y, ray_.inverse.y, box.lowerBound.y, box.upperBound.y, t0,
                          t1);
    }

    // Keeps the entry if the ray hits its shape closer than the hit so far. Entries holding the
    // ray's start are left out before they get here.
    void test(const RayEntry& e) {
        b2RayCastOutput o;
        // Boxes, circles and polygons are shapes of one child.
        if (!e.fixture->RayCast(&o, ray_.input, 0)) return;
        if (entry &&
            (o.fraction > out.fraction || (o.fraction == out.fraction && e.order > entry->order)))
            return;
        entry = &e;
        out = o;
    }

    // The fraction of the ray a closer (or equal) hit must lie within.
    float limit() const { return entry ? out.fraction : 1.f; }

    const RayEntry* entry = nullptr;
    b2RayCastOutput out{b2Vec2(0.f, 0.f), 0.f};

  private:
    const Ray& ray_;
};

// The hit as the world's own ray cast reports it, the point worked out the same way.
void fillHit(RaycastHit* hit, const Ray& r, const Closest& c, float y) {
    if (!hit) return;
    const float f = c.out.fraction;
    const b2Vec2 point = (1.f - f) * r.input.p1 + f * r.input.p2;
    hit->collider = c.entry->collider;
    hit->gameObject = &c.entry->collider->gameObject();
    hit->point = Vec3(point.x, y, point.y);
    hit->normal = Vec3(c.out.normal.x, 0.f, c.out.normal.y);
    hit->distance = f * r.reach;
}

}  // namespace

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

    void record(b2Contact* contact, bool begin) {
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

    // ---- delivery: outside the step; behaviours may switch anything off while it runs

    void send(Kind kind, const Ref<Collider>& self, const Ref<Collider>& other) {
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
    void deliverQueued() {
        const std::vector<Event> batch = std::exchange(events, {});
        for (const Event& e : batch) {
            send(e.kind, e.a, e.b);
            send(e.kind, e.b, e.a);
        }
    }

    void deliverStays() {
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
    void deliverExitsOf(const Collider& c) {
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

    // ---- bodies and fixtures

    Body* createBody(GameObject& obj) {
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

    void destroyBody(Body* b) {
        b->object->transform().moveFlag_ = nullptr;
        world.DestroyBody(b->body);
        byObject.erase(b->object);
        bodies[b->slot].reset();
        ++emptySlots;
    }

    void compactBodies() {
        if (emptySlots == 0) return;
        std::erase(bodies, nullptr);
        for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->slot = i;
        emptySlots = 0;
    }

    b2Fixture* createFixture(Body& b, Collider& c, const Geometry& g) {
        b2FixtureDef def;
        def.shape = &g.shape();
        def.density = 1.f;
        def.friction = 0.f;  // the burglar slides along walls at full speed
        def.restitution = 0.f;
        def.isSensor = c.isTrigger;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        return b.body->CreateFixture(&def);
    }

    // ---- the ray index

    void list(int i) {
        RayEntry& e = entries[i];
        e.cells = cellsOf(e.box);
        if (e.cells.wide || !rayCells.take(e.cells)) {
            e.cells.wide = true;
            wideEntries.push_back(i);
            return;
        }
        rayCells.forEach(e.cells, [&](std::vector<CellItem>& cell) { cell.push_back({e.box, i}); });
    }

    void unlist(int i) {
        const Cells& c = entries[i].cells;
        if (c.wide) {
            auto it = std::find(wideEntries.begin(), wideEntries.end(), i);
            *it = wideEntries.back();
            wideEntries.pop_back();
            return;
        }
        rayCells.forEach(c, [i](std::vector<CellItem>& cell) {
            auto it = std::find_if(cell.begin(), cell.end(),
                                   [i](const CellItem& item) { return item.entry == i; });
            *it = cell.back();
            cell.pop_back();
        });
    }

    // Gives the cells' copies of the entry's box its new value; its cells are the same.
    void rebox(int i) {
        const RayEntry& e = entries[i];
        if (e.cells.wide) return;
        rayCells.forEach(e.cells, [&](std::vector<CellItem>& cell) {
            for (CellItem& item : cell)
                if (item.entry == i) item.box = e.box;
        });
    }

    // The entries whose shape holds the point (rays starting there never hit them), `room` of
    // them at most; a ray's start lies in one cell, so only that cell and the wide entries can
    // hold it. Returns how many, or -1 when there are more.
    int holding(const b2Vec2& p, int* out, int room) {
        int n = 0;
        auto check = [&](int i) {
            if (n < 0 || !holds(entries[i], p)) return;
            n = n < room ? n + 1 : -1;
            if (n > 0) out[n - 1] = i;
        };
        for (int i : wideEntries) check(i);
        if (std::vector<CellItem>* cell = rayCells.find(cellOf(p.x), cellOf(p.y)))
            for (const CellItem& item : *cell) check(item.entry);
        return n;
    }

    // Whether rays can hit nothing at all.
    bool noEntries() const { return entries.size() == freeEntries.size(); }

    // A new ray (or fan): every entry is unseen again.
    void nextRay() {
        if (++rays == 0) {
            // The count wrapped: no entry may look already seen.
            std::fill(lookedAt.begin(), lookedAt.end(), 0u);
            rays = 1;
        }
    }

    // Whether a ray may hit the entry: the first time the current ray meets it, in `layerMask`
    // and not one of the `held` ones holding the ray's start (with heldCount -1, each entry is
    // asked whether it holds `from`).
    bool firstMeeting(int i, std::uint32_t layerMask, const int* held, int heldCount,
                      const b2Vec2& from) {
        if (lookedAt[i] == rays) return false;
        lookedAt[i] = rays;
        const RayEntry& e = entries[i];
        if (!inMask(e.layer, layerMask)) return false;
        if (heldCount < 0) return !holds(e, from);
        for (int h = 0; h < heldCount; ++h)
            if (held[h] == i) return false;
        return true;
    }

    // The closest hit of one ray among the entries it may hit: the cells along the ray are
    // walked from its start, and the walk ends at the first cell beyond the closest hit so far.
    void cast(const Ray& ray, std::uint32_t layerMask, const int* held, int heldCount,
              Closest& closest) {
        nextRay();
        const b2Vec2& from = ray.input.p1;
        const auto consider = [&](const b2AABB& box, int i) {
            if (closest.reaches(box) && firstMeeting(i, layerMask, held, heldCount, from))
                closest.test(entries[i]);
        };
        for (int i : wideEntries) consider(entries[i].box, i);
        // A cell boundary rounded by a little still finds every hit: each box carries
        // kRayBoxMargin, so it is listed in every cell a hit on its shape can round into.
        rayCells.walk(ray, kRayBoxMargin / ray.reach, [&](const std::vector<CellItem>& cell) {
            for (const CellItem& item : cell) consider(item.box, item.entry);
            return closest.limit();
        });
    }

    // The entries a fan from `from` within `bounds` may hit, once each, into fanCandidates. The
    // rays of a fan are close together, so they share one look at the cells under the fan instead
    // of each walking the same cells.
    void gather(const b2AABB& bounds, std::uint32_t layerMask, const b2Vec2& from) {
        nextRay();
        fanCandidates.clear();
        const auto offer = [&](const b2AABB& box, int i) {
            if (b2TestOverlap(box, bounds) && firstMeeting(i, layerMask, nullptr, -1, from))
                fanCandidates.push_back({box, i});
        };
        for (int i : wideEntries) offer(entries[i].box, i);
        const Cells range = cellsOf(bounds);
        if (range.wide) {
            for (int i = 0; i < static_cast<int>(entries.size()); ++i)
                if (entries[i].fixture) offer(entries[i].box, i);
            return;
        }
        rayCells.forEach(range, [&](const std::vector<CellItem>& cell) {
            for (const CellItem& item : cell) offer(item.box, item.entry);
        });
    }

    static b2AABB rayBox(const b2Fixture& f) {
        b2AABB box;
        f.GetShape()->ComputeAABB(&box, f.GetBody()->GetTransform(), 0);
        const b2Vec2 margin(kRayBoxMargin, kRayBoxMargin);
        box.lowerBound -= margin;
        box.upperBound += margin;
        return box;
    }

    // Brings the collider's ray entry in line with its fixture and its object's layer.
    void index(Collider& c) {
        auto* f = static_cast<b2Fixture*>(c.fixture_);
        const int layer = c.gameObject().layer();
        if (!f || layer == kIgnoreRaycastLayer) {
            unindex(c);
            return;
        }
        if (c.rayEntry_ >= 0) {
            RayEntry& e = entries[c.rayEntry_];
            e.fixture = f;
            e.layer = layer;
            return;
        }
        int i;
        if (freeEntries.empty()) {
            i = static_cast<int>(entries.size());
            entries.emplace_back();
            lookedAt.push_back(0);
        } else {
            i = freeEntries.back();
            freeEntries.pop_back();
        }
        RayEntry& e = entries[i];
        e.box = rayBox(*f);
        e.fixture = f;
        e.collider = &c;
        e.layer = layer;
        e.order = entriesMade++;
        lookedAt[i] = 0;
        list(i);
        c.rayEntry_ = i;
    }

    void unindex(Collider& c) {
        if (c.rayEntry_ < 0) return;
        unlist(c.rayEntry_);
        entries[c.rayEntry_] = RayEntry{};
        freeEntries.push_back(c.rayEntry_);
        c.rayEntry_ = -1;
    }

    // Moves the body's ray entries to where the body is now, if it moved or changed shape. Only
    // a prepare moves a static body.
    void follow(Body& b) {
        if (b.type == BodyType::Static && !b.prepared) return;
        const b2Transform& now = b.body->GetTransform();
        if (!b.reindex && now.p.x == b.indexed.p.x && now.p.y == b.indexed.p.y &&
            now.q.s == b.indexed.q.s && now.q.c == b.indexed.q.c)
            return;
        for (Collider* c : b.colliders) {
            if (c->rayEntry_ < 0) continue;
            RayEntry& e = entries[c->rayEntry_];
            e.box = rayBox(*e.fixture);
            if (!e.cells.wide && cellsOf(e.box) == e.cells) {
                rebox(c->rayEntry_);
                continue;
            }
            unlist(c->rayEntry_);
            list(c->rayEntry_);
        }
        b.indexed = now;
        b.reindex = false;
    }

    // Logs a shape problem once, not every step; a different problem is logged again.
    void report(Collider& c, const std::string& problem) {
        if (c.reported_ == problem) return;
        c.reported_ = problem;
        if (!problem.empty())
            logLine(kindName(c) + " on '" + c.gameObject().name() + "': " + problem + ".");
    }

    void reportPose(Body& b) {
        if (b.reportedPose) return;
        b.reportedPose = true;
        logLine("Physics: the position or rotation of '" + b.object->name() +
                "' is not a number; its body stays where it was.");
    }

    // Puts an enabled collider into the world if it can take part; false leaves it parked.
    bool tryAttach(Collider& c) {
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
    void detach(Collider& c) {
        auto* f = static_cast<b2Fixture*>(c.fixture_);
        Body* b = bodyOf(f);
        c.fixture_ = nullptr;
        unindex(c);
        b->body->DestroyFixture(f);
        std::erase(b->colliders, &c);
        b->stale = true;
        if (b->colliders.empty()) destroyBody(b);
    }

    void park(Collider& c) {
        if (c.fixture_) detach(c);
        parked.push_back(&c);
    }

    void setType(Body& b, BodyType type) {
        // Box2D ends the body's contacts here and finds them again in the next step.
        b.body->SetType(b2Type(type));
        b.body->SetBullet(type == BodyType::Dynamic);
        b.body->SetLinearVelocity(b2Vec2(0.f, 0.f));
        b.body->SetAngularVelocity(0.f);
    }

    // ---- one step

    // Remembers what the collider's shape was built from.
    static void keepInputs(Collider& c) {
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
    static bool inputsChanged(const Collider& c) {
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
    bool prepare(Body& b) {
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
        std::vector<Collider*> unusable;
        for (Collider* c : b.colliders) {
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
                reshaped = true;
            }
        }
        if (reshaped) {
            b.body->ResetMassData();
            b.reindex = true;
        }
        b.extent = extentOf(*b.body);
        if (!unusable.empty()) {
            const std::size_t left = b.colliders.size() - unusable.size();
            for (Collider* c : unusable) park(*c);
            if (left == 0) return false;
        }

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
                body.SetAngularVelocity(
                    std::remainder(target.angle - body.GetAngle(), 2.f * b2_pi) * inv);
                b.moving = true;
                break;
            }
            case BodyType::Dynamic: {
                const b2Vec2 d = target.p - b.synced.p;
                if (target.angle != b.synced.angle)
                    body.SetTransform(body.GetPosition(), target.angle);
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
        return true;
    }

    // A step of a body that did not change: it stays where it is, as prepare() would leave it.
    void hold(Body& b) {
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
    void keepTriggersApart() {
        constexpr float kNear = 1.f, kFar = 2.f;  // gaps between the shapes' reaches
        for (Body* t : triggerBodies) {
            b2Body& body = *t->body;
            float gap = std::numeric_limits<float>::infinity();
            for (const Body* m : movers)
                gap = std::min(gap, b2Distance(t->before, m->before) - t->extent - m->extent);
            if (gap < kNear && !body.IsEnabled())
                body.SetEnabled(true);
            else if (gap > kFar && body.IsEnabled() && !touchesAnything(body))
                body.SetEnabled(false);
        }
    }

    void finish(Body& b) {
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

    void step() {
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
            if (!b->body->IsEnabled()) b->body->SetEnabled(true);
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
};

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

// Colliders a ray's start lies in at the same time: more are not looked for (the levels overlap two
// or three at most).
constexpr int kMaxHolding = 8;

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                      std::uint32_t layerMask) const {
    if (impl_->noEntries()) return false;
    const std::optional<Ray> ray = rayFor(planar(origin), direction, maxDistance);
    if (!ray) return false;
    int held[kMaxHolding];
    const int heldCount = impl_->holding(ray->input.p1, held, kMaxHolding);
    Closest closest(*ray);
    impl_->cast(*ray, layerMask, held, heldCount, closest);
    if (!closest.entry) return false;
    fillHit(hit, *ray, closest, origin.y);
    return true;
}

int Physics::raycastFan(const Vec3& origin, const Vec3* directions, int count, float maxDistance,
                        RaycastHit* hits, std::uint32_t layerMask) const {
    count = std::clamp(count, 0, kMaxFanRays);
    if (impl_->noEntries()) {
        std::fill(hits, hits + count, RaycastHit{});
        return 0;
    }
    const b2Vec2 from = planar(origin);
    std::optional<Ray> rays[kMaxFanRays];
    b2AABB bounds{from, from};
    bool any = false;
    for (int i = 0; i < count; ++i) {
        hits[i] = RaycastHit{};
        rays[i] = rayFor(from, directions[i], maxDistance);
        if (!rays[i]) continue;
        any = true;
        bounds.lowerBound = b2Min(bounds.lowerBound, rays[i]->input.p2);
        bounds.upperBound = b2Max(bounds.upperBound, rays[i]->input.p2);
    }
    if (!any) return 0;
    Impl& m = *impl_;
    m.gather(bounds, layerMask, from);
    if (m.fanCandidates.empty()) return 0;  // a watcher facing open floor: the usual case
    int hitCount = 0;
    for (int i = 0; i < count; ++i) {
        if (!rays[i]) continue;
        Closest closest(*rays[i]);
        for (const CellItem& c : m.fanCandidates)
            if (closest.reaches(c.box)) closest.test(m.entries[c.entry]);
        if (!closest.entry) continue;
        ++hitCount;
        fillHit(&hits[i], *rays[i], closest, origin.y);
    }
    return hitCount;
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
