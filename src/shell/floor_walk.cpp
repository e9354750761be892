/*
 * Turns box colliders into rectangles on the floor, marks the grid cells a burglar cannot stand
 * on, and measures walks over the rest. A caller builds a FloorGrid, blocks the walls, and only
 * then asks for distances, since a path search sees the blocks made so far. The distances from one
 * place, reduced by nearest over the cells touching another, can serve as the legs that
 * shortestWalk puts in order. The order matters beyond length, because a key already picked up can
 * change what a later leg costs.
 */
#include "shell/floor_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>

#include "platform/engine.h"

namespace qb {

namespace {

// Grid cells of the path search, in world units: fine enough for a doorway a little wider than
// the burglar. A map so large that it would take more than kMaxCells gets coarser cells.
constexpr float kCell = 0.1f;
constexpr float kMaxCells = 2e6f;
// Pickups up to this many get the exact walk (by subsets), more the best order found by
// nearest-next and reversals of parts of it.
constexpr int kExactPickups = 16;

}  // namespace

FloorBox floorBoxOf(const BoxCollider& c) {
    const Transform& t = c.transform();
    const Vec3 scale = t.lossyScale();
    const Quat q = t.rotation();
    // The collider's offset is in its own space, so it is scaled first, then turned, then moved to
    // the object's position.
    const Vec3 centre = t.position() + q * (c.center * scale);
    const Vec3 ax = q * kRight, az = q * kForward;
    FloorBox b;
    b.centre = Vec2(centre.x, centre.z);
    // Dropping the height shortens a tilted axis, so it is brought back to unit length, which
    // distanceTo relies on. Neither axis may point straight up, as nothing would be left to
    // normalize.
    b.axisX = glm::normalize(Vec2(ax.x, ax.z));
    b.axisZ = glm::normalize(Vec2(az.x, az.z));
    // A mirrored object has a negative scale; the absolute value keeps the half sizes positive.
    b.half = glm::abs(Vec2(c.size.x * scale.x, c.size.z * scale.z)) * 0.5f;
    return b;
}

std::vector<FloorBox> floorBoxes(GameObject* g, bool withTriggers) {
    std::vector<FloorBox> out;
    if (!g) return out;
    // A std::function rather than auto, so that the lambda can call itself for the children.
    std::function<void(Transform&)> walk = [&](Transform& t) {
        for (BoxCollider* c : t.gameObject().getComponents<BoxCollider>())
            if (c->enabled() && (withTriggers || !c->isTrigger)) out.push_back(floorBoxOf(*c));
        for (int i = 0; i < t.childCount(); ++i) walk(*t.child(i));
    };
    walk(g->transform());
    return out;
}

FloorGrid::FloorGrid(Vec2 lo, Vec2 hi) : origin_(lo) {
    // An empty or reversed area still gets a span of one cell, so the grid has at least one cell
    // to index.
    const Vec2 span = glm::max(hi - lo, Vec2(kCell));
    // The cell size that would give kMaxCells cells over the area, if that is coarser than kCell.
    // An area of 200 by 400 gives sqrt(80000 / 2000000) = 0.2, so 1000 by 2000 cells; one of 20 by
    // 20 gives 0.014 and keeps 0.1.
    cell_ = std::max(kCell, std::sqrt(span.x * span.y / kMaxCells));
    nx_ = std::max(1, static_cast<int>(std::ceil(span.x / cell_)));
    nz_ = std::max(1, static_cast<int>(std::ceil(span.y / cell_)));
    blocked_.assign(static_cast<std::size_t>(nx_) * nz_, 0);
}

template <class F>
void FloorGrid::forCellsNear(const FloorBox& b, float margin, F&& f) const {
    // Visits the cells under the world-aligned box around the rectangle, a superset that callers
    // narrow down with distanceTo. The range is cut to the grid; for a box wholly outside, the
    // first index passes the last and nothing is visited.
    const Vec2 lo = b.centre - b.extent() - Vec2(margin), hi = b.centre + b.extent() + Vec2(margin);
    const int i0 = std::max(0, static_cast<int>(std::floor((lo.x - origin_.x) / cell_)));
    const int k0 = std::max(0, static_cast<int>(std::floor((lo.y - origin_.y) / cell_)));
    const int i1 = std::min(nx_ - 1, static_cast<int>(std::floor((hi.x - origin_.x) / cell_)));
    const int k1 = std::min(nz_ - 1, static_cast<int>(std::floor((hi.y - origin_.y) / cell_)));
    for (int k = k0; k <= k1; ++k)
        for (int i = i0; i <= i1; ++i) f(k * nx_ + i);
}

// Tests the cell's centre alone. A centre exactly `radius` away stays free, so a burglar may touch
// a wall but not overlap it.
void FloorGrid::block(const FloorBox& b, float radius) {
    forCellsNear(b, radius, [&](int cell) {
        if (b.distanceTo(centre(cell)) < radius) blocked_[cell] = 1;
    });
}

int FloorGrid::cellAt(Vec2 p) const {
    // Rounds down instead of cutting off the fraction: a point 0.05 before the origin gives -1 and
    // counts as outside, where a plain cast would give cell 0.
    const int i = static_cast<int>(std::floor((p.x - origin_.x) / cell_));
    const int k = static_cast<int>(std::floor((p.y - origin_.y) / cell_));
    return (i < 0 || k < 0 || i >= nx_ || k >= nz_) ? -1 : k * nx_ + i;
}

std::vector<int> FloorGrid::touching(const FloorBox& b, float radius) const {
    std::vector<int> out;
    // One cell of slack: around a solid box the cells nearer than the radius are blocked, so the
    // closest free centre may lie a little beyond it.
    forCellsNear(b, radius + cell_, [&](int cell) {
        if (free(cell) && b.distanceTo(centre(cell)) <= radius + cell_) out.push_back(cell);
    });
    return out;
}

// Moves go to the 16 cells around (straight, diagonal and knight's moves) through free cells
// only, which keeps a path within 3% of the straight line.
std::vector<float> FloorGrid::distances(const std::vector<int>& sources) const {
    struct Move {
        int di, dk;
        float length;
        int via[2][2];  // cells the move sweeps past, relative to the start
    };
    std::vector<Move> moves;
    for (int si : {-1, 1})
        for (int sk : {-1, 1}) {
            moves.push_back({si, 0, cell_, {{si, 0}, {si, 0}}});
            moves.push_back({0, sk, cell_, {{0, sk}, {0, sk}}});
            // A diagonal needs both cells beside it free, so a path cannot cut a wall's corner. A
            // knight's move likewise checks the two cells between its ends.
            moves.push_back({si, sk, cell_ * std::sqrt(2.f), {{si, 0}, {0, sk}}});
            moves.push_back({2 * si, sk, cell_ * std::sqrt(5.f), {{si, 0}, {si, sk}}});
            moves.push_back({si, 2 * sk, cell_ * std::sqrt(5.f), {{0, sk}, {si, sk}}});
        }
    std::vector<float> dist(size(), kNoWalk);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    // Blocked sources and the -1 that cellAt gives off the grid are passed over. With no usable
    // source, every distance stays kNoWalk.
    for (int s : sources)
        if (s >= 0 && free(s)) {
            dist[s] = 0.f;
            open.emplace(0.f, s);
        }
    auto freeAt = [&](int i, int k) {
        return i >= 0 && k >= 0 && i < nx_ && k < nz_ && free(k * nx_ + i);
    };
    while (!open.empty()) {
        const auto [d, cell] = open.top();
        open.pop();
        // A cell is queued again whenever a shorter way to it is found, and its older entries stay
        // in the queue. This drops them when they surface.
        if (d > dist[cell]) continue;
        const int i = cell % nx_, k = cell / nx_;
        for (const Move& m : moves) {
            if (!freeAt(i + m.di, k + m.dk) || !freeAt(i + m.via[0][0], k + m.via[0][1]) ||
                !freeAt(i + m.via[1][0], k + m.via[1][1]))
                continue;
            const int next = (k + m.dk) * nx_ + i + m.di;
            if (d + m.length < dist[next]) {
                dist[next] = d + m.length;
                open.emplace(dist[next], next);
            }
        }
    }
    return dist;
}

float nearest(const std::vector<float>& dist, const std::vector<int>& cells) {
    float best = kNoWalk;
    for (int c : cells) best = std::min(best, dist[c]);
    return best;
}

float shortestWalk(const std::vector<bool>& isKey, const std::function<float(int, int, bool)>& leg,
                   bool* exact) {
    const int n = static_cast<int>(isKey.size());
    // best[mask * n + last] is the shortest walk that has visited the pickups in `mask` and stands
    // at `last`. With n = 3, having visited 0 and 2 and standing at 2 is mask 5, entry 5 * 3 + 2 =
    // 17. At 16 pickups the table has 65536 * 16 entries, and each further pickup more than
    // doubles it.
    if (n <= kExactPickups) {
        *exact = true;
        std::uint32_t keyMask = 0;
        for (int i = 0; i < n; ++i)
            if (isKey[i]) keyMask |= 1u << i;
        const std::uint32_t full = (1u << n) - 1;
        std::vector<float> best(static_cast<std::size_t>(full + 1) * n, kNoWalk);
        for (int j = 0; j < n; ++j) best[(1u << j) * n + j] = leg(-1, j, false);
        // Adding a pickup makes the mask a larger number, so going upwards reads an entry only
        // once it is final.
        for (std::uint32_t mask = 1; mask <= full; ++mask)
            for (int last = 0; last < n; ++last) {
                const float here = best[mask * n + last];
                if (!(mask & (1u << last)) || here == kNoWalk) continue;
                // The set visited decides whether a key is held, whatever the order, so the table
                // needs no separate key state.
                const bool keyHeld = (mask & keyMask) != 0;
                for (int j = 0; j < n; ++j) {
                    if (mask & (1u << j)) continue;
                    float& to = best[(mask | (1u << j)) * n + j];
                    to = std::min(to, here + leg(last, j, keyHeld));
                }
            }
        float walk = kNoWalk;
        for (int last = 0; last < n; ++last)
            walk = std::min(walk, best[full * n + last] + leg(last, -1, true));
        return walk;
    }
    *exact = false;
    // Adds up a whole order leg by leg, carrying the key along. A leg before the first key is
    // costed with the doors shut.
    auto cost = [&](const std::vector<int>& order) {
        float sum = 0.f;
        int at = -1;
        bool keyHeld = false;
        for (int j : order) {
            sum += leg(at, j, keyHeld);
            keyHeld = keyHeld || isKey[j];
            at = j;
        }
        return sum + leg(at, -1, keyHeld);
    };
    std::vector<int> order;
    std::vector<bool> taken(n, false);
    int at = -1;
    bool keyHeld = false;
    for (int step = 0; step < n; ++step) {
        int pick = -1;
        float pickLeg = kNoWalk;
        for (int j = 0; j < n; ++j)
            if (!taken[j] && leg(at, j, keyHeld) < pickLeg) pickLeg = leg(at, j, keyHeld), pick = j;
        // No pickup left can be reached from here, so the search gives up without a walk.
        if (pick < 0) return kNoWalk;
        taken[pick] = true;
        order.push_back(pick);
        keyHeld = keyHeld || isKey[pick];
        at = pick;
    }
    float walk = cost(order);
    for (bool better = true; better;) {
        better = false;
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b) {
                // Turns the stretch from a to b around: 0 1 2 3 with a = 1 and b = 2 becomes 0 2 1
                // 3. The whole order is costed again, since the turn can change when a key is
                // picked up and so the legs after it.
                std::reverse(order.begin() + a, order.begin() + b + 1);
                // The gain must exceed a small margin, or rounding could keep the loop swapping
                // equal orders for ever. From an infinite walk, any finite order counts as better.
                if (const float c = cost(order); c < walk - 1e-4f) {
                    walk = c;
                    better = true;
                } else {
                    std::reverse(order.begin() + a, order.begin() + b + 1);
                }
            }
    }
    return walk;
}

}  // namespace qb
