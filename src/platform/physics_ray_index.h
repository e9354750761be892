#pragma once
// Inside the physics world (physics*.cpp only): the index rays search, a grid of cells over the
// boxes of the colliders rays can hit, and the closest hit of one ray.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/physics_body.h"

namespace qb::phys {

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

// A ray as raycast() casts it: None when it can hit nothing.
struct Ray {
    b2RayCastInput input;
    float reach = 0.f;
    b2Vec2 span{0.f, 0.f};     // p2 - p1
    b2Vec2 inverse{0.f, 0.f};  // 1 / span on each axis where it is not 0
};

inline std::optional<Ray> rayFor(const b2Vec2& from, const Vec3& direction, float maxDistance);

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
inline int cellOf(float v) {
    const float c = std::clamp(v * (1.f / kRayCell), -kMaxCell, kMaxCell);
    const int i = static_cast<int>(c);
    return c < static_cast<float>(i) ? i - 1 : i;
}

inline Cells cellsOf(const b2AABB& box);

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
inline bool holds(const RayEntry& e, const b2Vec2& p) {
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
inline void fillHit(RaycastHit* hit, const Ray& r, const Closest& c, float y);

}  // namespace qb::phys
