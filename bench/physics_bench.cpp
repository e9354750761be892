// Ray casts in a level-sized world: officers' sight lines, lasers and turrets cast many rays a
// frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

namespace qb {
namespace {

std::uniform_real_distribution<float> across(0.f, 60.f), down(0.f, 40.f);

// 200 static wall boxes (a quarter of them turned) over a 60 x 40 level, and a burglar.
void buildLevel(Engine& engine, std::mt19937& gen) {
    std::uniform_real_distribution<float> len(0.5f, 6.f), thick(0.2f, 1.f);
    {
        Engine::BuildScope scope(engine);
        for (int i = 0; i < 200; ++i) {
            GameObject* wall = engine.createObject("wall");
            wall->transform().setPosition({across(gen), 0.f, down(gen)});
            wall->transform().setEulerAngles({0.f, i % 4 == 0 ? 45.f : 0.f, 0.f});
            wall->addComponent<BoxCollider>()->size = {len(gen), 1.f, thick(gen)};
        }
        GameObject* burglar = engine.createObject("burglar");
        burglar->transform().setPosition({30.f, 0.f, 20.f});
        burglar->addComponent<CircleCollider>()->radius = 0.25f;
        burglar->addComponent<Rigidbody>();
    }
    engine.step(Physics::kStep);
}

// Per iteration 1,000 rays of length 10 from random points in random directions, and one frame.
void BM_RaycastsPerFrame(benchmark::State& state) {
    Engine engine;
    std::mt19937 gen(7);
    buildLevel(engine, gen);
    std::uniform_real_distribution<float> angle(0.f, 6.2831853f);
    std::vector<Vec3> origins(1000), directions(1000);
    for (int i = 0; i < 1000; ++i) {
        origins[i] = {across(gen), 0.f, down(gen)};
        const float a = angle(gen);
        directions[i] = {std::sin(a), 0.f, std::cos(a)};
    }
    std::int64_t hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        for (int i = 0; i < 1000; ++i)
            if (engine.physics().raycast(origins[i], directions[i], 10.f, &hit)) ++hits;
        engine.step(Physics::kStep);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["hit_share"] = static_cast<double>(hits) / (state.iterations() * 1000.0);
}
BENCHMARK(BM_RaycastsPerFrame)->Unit(benchmark::kMicrosecond);

// Per iteration 1,000 sight fans of 5 rays of length 4, each from a camera mount in the "Ignore
// Raycast" layer (as the game's cameras stand), and one frame.
void BM_FansPerFrame(benchmark::State& state) {
    Engine engine;
    std::mt19937 gen(7);
    buildLevel(engine, gen);
    std::uniform_real_distribution<float> angle(0.f, 6.2831853f);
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
    std::int64_t hits = 0;
    for (auto _ : state) {
        RaycastHit found[5];
        for (int i = 0; i < 1000; ++i) {
            Vec3 fan[5];
            for (int r = 0; r < 5; ++r) {
                const float a = headings[i] + 0.2f * static_cast<float>(r - 2);
                fan[r] = {std::sin(a), 0.f, std::cos(a)};
            }
            hits += engine.physics().raycastFan(origins[i], fan, 5, 4.f, found);
        }
        engine.step(Physics::kStep);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 5000);
    state.counters["hit_share"] = static_cast<double>(hits) / (state.iterations() * 5000.0);
}
BENCHMARK(BM_FansPerFrame)->Unit(benchmark::kMicrosecond);

// The same level's frame alone: every body follows its transform before the step.
void BM_LevelFrame(benchmark::State& state) {
    Engine engine;
    std::mt19937 gen(7);
    buildLevel(engine, gen);
    for (auto _ : state) engine.step(Physics::kStep);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qb
