// Ray casts in a level-sized world: officers' sight lines, lasers and turrets cast many rays a
// frame. Each ray benchmark also answers its rays with the least work (least_work.h), checks the
// hits agree and prints the engine's time as a multiple of it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <unordered_map>
#include <vector>

#include "least_work.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace qb {
namespace {

std::uniform_real_distribution<float> across(0.f, 60.f), down(0.f, 40.f);
std::uniform_real_distribution<float> angle(0.f, 6.2831853f);

// The level the ray benchmarks cast in, as the engine and as the least work see it.
struct Level {
    Engine engine;
    std::vector<least::Shape> shapes;  // in the order the colliders joined
    std::unordered_map<const Collider*, int> shapeOf;
};

// 200 static wall boxes (a quarter of them turned) over a 60 x 40 level, and a burglar.
void buildLevel(Level& level, std::mt19937& gen) {
    std::uniform_real_distribution<float> len(0.5f, 6.f), thick(0.2f, 1.f);
    Engine& engine = level.engine;
    {
        Engine::BuildScope scope(engine);
        for (int i = 0; i < 200; ++i) {
            GameObject* wall = engine.createObject("wall");
            const Vec3 at{across(gen), 0.f, down(gen)};
            const bool turned = i % 4 == 0;
            wall->transform().setPosition(at);
            wall->transform().setEulerAngles({0.f, turned ? 45.f : 0.f, 0.f});
            auto* box = wall->addComponent<BoxCollider>();
            box->size = {len(gen), 1.f, thick(gen)};
            // A yaw of 45 turns the box's x axis from +x toward -z.
            const float c = turned ? std::sqrt(0.5f) : 1.f, s = turned ? -std::sqrt(0.5f) : 0.f;
            level.shapeOf[box] = static_cast<int>(level.shapes.size());
            level.shapes.push_back({at.x, at.z, c, s, box->size.x * 0.5f, box->size.z * 0.5f, 0.f});
        }
        GameObject* burglar = engine.createObject("burglar");
        burglar->transform().setPosition({30.f, 0.f, 20.f});
        auto* body = burglar->addComponent<CircleCollider>();
        body->radius = 0.25f;
        burglar->addComponent<Rigidbody>();
        level.shapeOf[body] = static_cast<int>(level.shapes.size());
        level.shapes.push_back({30.f, 20.f, 1.f, 0.f, 0.f, 0.f, 0.25f});
    }
    engine.step(Physics::kStep);
}

std::vector<least::Ray> randomRays(std::mt19937& gen, int n, float length) {
    std::vector<least::Ray> rays(static_cast<std::size_t>(n));
    for (least::Ray& r : rays) {
        r.ox = across(gen);
        r.oz = down(gen);
        const float a = angle(gen);
        r.dx = std::sin(a);
        r.dz = std::cos(a);
        r.length = length;
    }
    return rays;
}

least::Hit engineHit(const Level& level, bool any, const RaycastHit& hit) {
    if (!any) return {};
    auto it = level.shapeOf.find(hit.collider);
    return {it == level.shapeOf.end() ? -2 : it->second, hit.distance};
}

// Casts each frame's 1,000 rays of length 10 from random points in random directions, then steps
// a frame. `frameCount` sets of rays are cast in turn: 1 casts the same rays every frame, more
// give fresh rays each frame (drawn beforehand, so drawing them costs neither side anything).
void raycastsPerFrame(benchmark::State& state, int frameCount) {
    constexpr int kRays = 1000;
    Level level;
    std::mt19937 gen(7);
    buildLevel(level, gen);
    std::vector<std::vector<least::Ray>> frames;
    for (int f = 0; f < frameCount; ++f) frames.push_back(randomRays(gen, kRays, 10.f));
    const least::Grid least(level.shapes, 4.f);
    Physics& physics = level.engine.physics();

    // Both answer every ray alike, or the comparison means nothing.
    for (const auto& rays : frames)
        for (const least::Ray& r : rays) {
            RaycastHit hit;
            const bool any = physics.raycast({r.ox, 0.f, r.oz}, {r.dx, 0.f, r.dz}, r.length, &hit);
            if (!least::sameHit(engineHit(level, any, hit), least.cast(r))) {
                state.SkipWithError("the least work and the engine hit different shapes");
                return;
            }
        }

    std::int64_t hits = 0;
    std::size_t frame = 0;
    auto castFrame = [&] {
        const auto& rays = frames[frame];
        frame = (frame + 1) % frames.size();
        RaycastHit hit;
        for (const least::Ray& r : rays)
            if (physics.raycast({r.ox, 0.f, r.oz}, {r.dx, 0.f, r.dz}, r.length, &hit)) ++hits;
    };
    double engineMin = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        engineMin = std::min(engineMin, least::fastestMicros(1, castFrame));
        level.engine.step(Physics::kStep);
        benchmark::DoNotOptimize(hits);
    }
    frame = 0;
    std::int64_t leastHits = 0;
    const double leastMin = least::fastestMicros(static_cast<int>(state.iterations()), [&] {
        for (const least::Ray& r : frames[frame]) leastHits += least.cast(r).shape >= 0;
        frame = (frame + 1) % frames.size();
    });
    benchmark::DoNotOptimize(leastHits);
    state.SetItemsProcessed(state.iterations() * kRays);
    state.counters["hit_share"] = static_cast<double>(hits) / (state.iterations() * double(kRays));
    least::report(state, engineMin, leastMin);
}

void BM_RaycastsPerFrame(benchmark::State& state) {
    raycastsPerFrame(state, 1);
}
BENCHMARK(BM_RaycastsPerFrame)->Unit(benchmark::kMicrosecond);

void BM_FreshRaycastsPerFrame(benchmark::State& state) {
    raycastsPerFrame(state, 64);
}
BENCHMARK(BM_FreshRaycastsPerFrame)->Unit(benchmark::kMicrosecond);

// The least work alone for the same rays: 0 casts the same rays every frame, 1 fresh ones.
void BM_LeastWorkRaycasts(benchmark::State& state) {
    Level level;
    std::mt19937 gen(7);
    buildLevel(level, gen);
    std::vector<std::vector<least::Ray>> frames;
    for (int f = 0; f < (state.range(0) ? 64 : 1); ++f)
        frames.push_back(randomRays(gen, 1000, 10.f));
    const least::Grid least(level.shapes, 4.f);
    std::int64_t hits = 0;
    std::size_t frame = 0;
    for (auto _ : state) {
        for (const least::Ray& r : frames[frame]) hits += least.cast(r).shape >= 0;
        frame = (frame + 1) % frames.size();
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LeastWorkRaycasts)->ArgName("fresh")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Per iteration 1,000 sight fans of 5 rays of length 4, each from a camera mount in the "Ignore
// Raycast" layer (as the game's cameras stand), and one frame.
void BM_FansPerFrame(benchmark::State& state) {
    Level level;
    Engine& engine = level.engine;
    std::mt19937 gen(7);
    buildLevel(level, gen);
    std::vector<Vec3> origins(1000);
    std::vector<float> headings(1000);
    {
        Engine::BuildScope scope(engine);
        for (int i = 0; i < 1000; ++i) {
            origins[i] = {across(gen), 0.f, down(gen)};
            headings[i] = angle(gen);
            GameObject* mount = engine.createObject("mount");
            mount->transform().setPosition(origins[i]);
            mount->addComponent<BoxCollider>()->size = {0.4f, 1.f, 0.4f};
            mount->setLayer(kIgnoreRaycastLayer);
        }
    }
    engine.step(Physics::kStep);
    // The fans' directions, worked out once: both sides are given the same ones.
    std::vector<Vec3> fans(5000);
    for (int i = 0; i < 1000; ++i)
        for (int r = 0; r < 5; ++r) {
            const float a = headings[i] + 0.2f * static_cast<float>(r - 2);
            fans[static_cast<std::size_t>(i * 5 + r)] = {std::sin(a), 0.f, std::cos(a)};
        }
    const least::Grid least(level.shapes, 4.f);
    auto leastRay = [&](int i, int r) {
        const Vec3& d = fans[static_cast<std::size_t>(i * 5 + r)];
        return least::Ray{origins[i].x, origins[i].z, d.x, d.z, 4.f};
    };
    RaycastHit found[5];
    for (int i = 0; i < 1000; ++i) {
        engine.physics().raycastFan(origins[i], &fans[static_cast<std::size_t>(i * 5)], 5, 4.f,
                                    found);
        for (int r = 0; r < 5; ++r)
            if (!least::sameHit(engineHit(level, found[r].collider, found[r]),
                                least.cast(leastRay(i, r)))) {
                state.SkipWithError("the least work and the engine hit different shapes");
                return;
            }
    }
    std::int64_t hits = 0;
    double engineMin = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        engineMin =
            std::min(engineMin, least::fastestMicros(1, [&] {
                         for (int i = 0; i < 1000; ++i)
                             hits += engine.physics().raycastFan(
                                 origins[i], &fans[static_cast<std::size_t>(i * 5)], 5, 4.f, found);
                     }));
        engine.step(Physics::kStep);
        benchmark::DoNotOptimize(hits);
    }
    std::int64_t leastHits = 0;
    const double leastMin = least::fastestMicros(static_cast<int>(state.iterations()), [&] {
        for (int i = 0; i < 1000; ++i)
            for (int r = 0; r < 5; ++r) leastHits += least.cast(leastRay(i, r)).shape >= 0;
    });
    benchmark::DoNotOptimize(leastHits);
    state.SetItemsProcessed(state.iterations() * 5000);
    state.counters["hit_share"] = static_cast<double>(hits) / (state.iterations() * 5000.0);
    least::report(state, engineMin, leastMin);
}
BENCHMARK(BM_FansPerFrame)->Unit(benchmark::kMicrosecond);

// The same level's frame alone: every body follows its transform before the step.
void BM_LevelFrame(benchmark::State& state) {
    Level level;
    std::mt19937 gen(7);
    buildLevel(level, gen);
    for (auto _ : state) level.engine.step(Physics::kStep);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qb
