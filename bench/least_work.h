#pragma once
// The least work that answers the benchmarks' ray questions: the same shapes and rays, answered by
// a bare walk over a grid of cells whose boxes sit in one flat array, stopping at the first cell
// past the closest hit. No engine, no Box2D, no objects around it. The ray benchmarks run it beside
// the engine, check that it gives the same hits, and print how many times its time the engine's
// takes (`x_least_work`), so every run shows how far the engine is from the least work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace qb::least {

// A box (turned by its unit axis u) or, with radius > 0, a circle, on the floor plane (x, z).
struct Shape {
    float cx = 0.f, cz = 0.f;
    float ux = 1.f, uz = 0.f;  // the box's own x axis in the world
    float hx = 0.f, hz = 0.f;  // half extents along its own axes
    float radius = 0.f;
};

struct Ray {
    float ox, oz;  // start
    float dx, dz;  // unit direction
    float length;
};

struct Hit {
    int shape = -1;  // index into the shapes, -1 for none
    float distance = 0.f;
};

// The distance along the ray to the shape's edge, or a negative number when the ray misses it or
// starts inside it (rays never hit what they start in).
inline float distanceTo(const Shape& s, const Ray& r) {
    const float px = r.ox - s.cx, pz = r.oz - s.cz;
    if (s.radius > 0.f) {
        const float b = px * r.dx + pz * r.dz;
        const float c = px * px + pz * pz - s.radius * s.radius;
        const float disc = b * b - c;
        if (c <= 0.f || disc < 0.f) return -1.f;
        return -b - std::sqrt(disc);
    }
    // Into the box's own frame, then one slab per axis.
    const float lx = px * s.ux + pz * s.uz, lz = pz * s.ux - px * s.uz;
    const float vx = r.dx * s.ux + r.dz * s.uz, vz = r.dz * s.ux - r.dx * s.uz;
    float t0 = -std::numeric_limits<float>::infinity(), t1 = -t0;
    auto slab = [&](float p, float v, float h) {
        if (v == 0.f) return p >= -h && p <= h;
        float a = (-h - p) / v, b = (h - p) / v;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        return t0 <= t1;
    };
    if (!slab(lx, vx, s.hx) || !slab(lz, vz, s.hz) || t0 < 0.f) return -1.f;
    return t0;
}

// Shapes in a grid of square cells; each cell's boxes in one stretch of one flat array.
class Grid {
  public:
    Grid(std::vector<Shape> shapes, float cell) : shapes_(std::move(shapes)), cell_(cell) {
        std::vector<Item> boxes;
        float x0 = 0.f, z0 = 0.f, x1 = 1.f, z1 = 1.f;
        for (std::size_t i = 0; i < shapes_.size(); ++i) {
            const Shape& s = shapes_[i];
            const float ex =
                s.radius > 0.f ? s.radius : std::abs(s.ux) * s.hx + std::abs(s.uz) * s.hz;
            const float ez =
                s.radius > 0.f ? s.radius : std::abs(s.uz) * s.hx + std::abs(s.ux) * s.hz;
            constexpr float kMargin = 1e-3f;
            boxes.push_back({s.cx - ex - kMargin, s.cz - ez - kMargin, s.cx + ex + kMargin,
                             s.cz + ez + kMargin, static_cast<int>(i)});
            const Item& b = boxes.back();
            if (i == 0) x0 = b.x0, z0 = b.z0, x1 = b.x1, z1 = b.z1;
            x0 = std::min(x0, b.x0), z0 = std::min(z0, b.z0);
            x1 = std::max(x1, b.x1), z1 = std::max(z1, b.z1);
        }
        gx_ = static_cast<int>(std::floor(x0 / cell_));
        gz_ = static_cast<int>(std::floor(z0 / cell_));
        w_ = static_cast<int>(std::floor(x1 / cell_)) - gx_ + 1;
        h_ = static_cast<int>(std::floor(z1 / cell_)) - gz_ + 1;
        std::vector<std::vector<Item>> cells(static_cast<std::size_t>(w_ * h_));
        for (const Item& b : boxes)
            for (int z = cellOf(b.z0, gz_); z <= cellOf(b.z1, gz_); ++z)
                for (int x = cellOf(b.x0, gx_); x <= cellOf(b.x1, gx_); ++x)
                    cells[static_cast<std::size_t>(z * w_ + x)].push_back(b);
        start_.push_back(0);
        for (const auto& c : cells) {
            items_.insert(items_.end(), c.begin(), c.end());
            start_.push_back(static_cast<int>(items_.size()));
        }
    }

    // The closest hit; of two at the same distance the shape listed first.
    Hit cast(const Ray& r) const {
        Hit best;
        if (items_.empty()) return best;
        float limit = r.length;
        const float inf = std::numeric_limits<float>::infinity();
        const float ix = r.dx != 0.f ? 1.f / r.dx : inf, iz = r.dz != 0.f ? 1.f / r.dz : inf;
        int x = cellOf(r.ox, gx_), z = cellOf(r.oz, gz_);
        const int sx = r.dx > 0.f ? 1 : -1, sz = r.dz > 0.f ? 1 : -1;
        float nx = r.dx == 0.f ? inf : ((gx_ + x + (sx > 0)) * cell_ - r.ox) * ix;
        float nz = r.dz == 0.f ? inf : ((gz_ + z + (sz > 0)) * cell_ - r.oz) * iz;
        const float stepX = cell_ * std::abs(ix), stepZ = cell_ * std::abs(iz);
        for (;;) {
            if (x >= 0 && z >= 0 && x < w_ && z < h_) {
                const int c = z * w_ + x;
                for (int k = start_[c]; k < start_[c + 1]; ++k) {
                    const Item& b = items_[k];
                    // The box against the part of the ray still in play.
                    float t0 = 0.f, t1 = limit;
                    float a = (b.x0 - r.ox) * ix, e = (b.x1 - r.ox) * ix;
                    if (r.dx == 0.f ? (r.ox < b.x0 || r.ox > b.x1) : false) continue;
                    if (r.dx != 0.f)
                        t0 = std::max(t0, std::min(a, e)), t1 = std::min(t1, std::max(a, e));
                    a = (b.z0 - r.oz) * iz, e = (b.z1 - r.oz) * iz;
                    if (r.dz == 0.f ? (r.oz < b.z0 || r.oz > b.z1) : false) continue;
                    if (r.dz != 0.f)
                        t0 = std::max(t0, std::min(a, e)), t1 = std::min(t1, std::max(a, e));
                    if (t0 > t1) continue;
                    const float d = distanceTo(shapes_[b.shape], r);
                    if (d < 0.f || d > limit ||
                        (d == limit && best.shape >= 0 && b.shape > best.shape))
                        continue;
                    best = {b.shape, d};
                    limit = d;
                }
            }
            const float next = std::min(nx, nz);
            if (next > limit) return best;
            if (nx <= nz) {
                x += sx;
                nx += stepX;
            } else {
                z += sz;
                nz += stepZ;
            }
            // Outside the grid and heading away from it: nothing more to find.
            if ((x < 0 && sx < 0) || (x >= w_ && sx > 0) || (z < 0 && sz < 0) ||
                (z >= h_ && sz > 0))
                return best;
        }
    }

  private:
    struct Item {
        float x0, z0, x1, z1;
        int shape;
    };
    int cellOf(float v, int origin) const {
        return static_cast<int>(std::floor(v / cell_)) - origin;
    }
    std::vector<Shape> shapes_;
    float cell_;
    int gx_ = 0, gz_ = 0, w_ = 0, h_ = 0;
    std::vector<int> start_;
    std::vector<Item> items_;
};

// Whether two answers are the same hit: the same shape, at the same distance give or take
// rounding (the engine's shape tests round differently).
inline bool sameHit(const Hit& a, const Hit& b) {
    return a.shape == b.shape && (a.shape < 0 || std::abs(a.distance - b.distance) < 1e-3f);
}

// The fastest of `runs` timings of fn(), in microseconds.
template <class Fn>
double fastestMicros(int runs, Fn&& fn) {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    return best;
}

// Prints the engine's fastest time beside the least work's, and their ratio.
inline void report(benchmark::State& state, double engineMicros, double leastMicros) {
    state.counters["engine_min_us"] = engineMicros;
    state.counters["least_work_us"] = leastMicros;
    state.counters["x_least_work"] = engineMicros / leastMicros;
}

}  // namespace qb::least
