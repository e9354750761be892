// The ray index and the casts that search it.
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine.h"
#include "platform/physics_world.h"

namespace qb {

namespace phys {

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

}  // namespace phys

void Physics::Impl::list(int i) {
    RayEntry& e = entries[i];
    e.cells = cellsOf(e.box);
    if (e.cells.wide || !rayCells.take(e.cells)) {
        e.cells.wide = true;
        wideEntries.push_back(i);
        return;
    }
    rayCells.forEach(e.cells, [&](std::vector<CellItem>& cell) { cell.push_back({e.box, i}); });
}

void Physics::Impl::unlist(int i) {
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
void Physics::Impl::rebox(int i) {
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
int Physics::Impl::holding(const b2Vec2& p, int* out, int room) {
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

// A new ray (or fan): every entry is unseen again.
void Physics::Impl::nextRay() {
    if (++rays == 0) {
        // The count wrapped: no entry may look already seen.
        std::fill(lookedAt.begin(), lookedAt.end(), 0u);
        rays = 1;
    }
}

// Whether a ray may hit the entry: the first time the current ray meets it, in `layerMask`
// and not one of the `held` ones holding the ray's start (with heldCount -1, each entry is
// asked whether it holds `from`).
bool Physics::Impl::firstMeeting(int i, std::uint32_t layerMask, const int* held, int heldCount,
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
void Physics::Impl::cast(const Ray& ray, std::uint32_t layerMask, const int* held, int heldCount,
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
void Physics::Impl::gather(const b2AABB& bounds, std::uint32_t layerMask, const b2Vec2& from) {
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

b2AABB Physics::Impl::rayBox(const b2Fixture& f) {
    b2AABB box;
    f.GetShape()->ComputeAABB(&box, f.GetBody()->GetTransform(), 0);
    const b2Vec2 margin(kRayBoxMargin, kRayBoxMargin);
    box.lowerBound -= margin;
    box.upperBound += margin;
    return box;
}

// Brings the collider's ray entry in line with its fixture and its object's layer.
void Physics::Impl::index(Collider& c) {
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

void Physics::Impl::unindex(Collider& c) {
    if (c.rayEntry_ < 0) return;
    unlist(c.rayEntry_);
    entries[c.rayEntry_] = RayEntry{};
    freeEntries.push_back(c.rayEntry_);
    c.rayEntry_ = -1;
}

// Moves the body's ray entries to where the body is now, if it moved or changed shape. Only
// a prepare moves a static body.
void Physics::Impl::follow(Body& b) {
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

// ---- casts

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

}  // namespace qb
