// Frame cost of a level full of hazards: N cameras, N officers walking their routes with their
// flashlights, N turrets or N noise rings, built from a map by the real level types, with the game
// state on "UI Root".
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hazards/CcCam.h"
#include "hazards/hazard_types.h"
#include "least_work.h"
#include "level/basic_types.h"
#include "levelfile/level_format.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/run_context.h"
#include "state/GamePlayScript.h"

namespace qb {
namespace {

using nlohmann::json;

constexpr float kSpacing = 2.5f;  // world units between two hazards of the grid

json property(const std::string& name, float value) {
    return {{"name", name}, {"type", "float"}, {"value", value}};
}

// A square grid of n hazards, each built by `object(id, x, y)` (map pixels), in as many maps as
// it takes: one map holds kMaxLevelObjects objects at most, so a level of 10,000 is two maps over
// the same ground.
template <class F>
std::vector<std::string> writeMaps(const std::string& dir, int n, F object) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int tiles = static_cast<int>(std::ceil(side * kSpacing)) + 4;
    const int perMap = static_cast<int>(kMaxLevelObjects);
    std::vector<std::string> files;
    for (int first = 0; first < n; first += perMap) {
        json objects = json::array();
        for (int i = first; i < std::min(n, first + perMap); ++i) {
            const float x = (2.f + (i % side) * kSpacing) * 32.f;
            const float y = (2.f + (i / side) * kSpacing) * 32.f;
            objects.push_back(object(i + 1, x, y));
        }
        json map = {
            {"width", tiles},
            {"height", tiles},
            {"tilewidth", 32},
            {"tileheight", 32},
            {"orientation", "orthogonal"},
            {"infinite", false},
            {"layers",
             json::array({{{"type", "objectgroup"}, {"name", "hazards"}, {"objects", objects}}})}};
        files.push_back(dir + "/bench" + std::to_string(files.size()) + ".tmj");
        std::ofstream(files.back()) << map.dump();
    }
    return files;
}

// One level with its game state, loaded and a second into play.
class Level {
  public:
    template <class F>
    Level(int n, F object)
        : Level([&](const std::string& dir) { return writeMaps(dir, n, object); }) {}
    // Map files, shipped or written into the level's own folder by `maps(dir)`, each loaded under
    // a root of its own.
    explicit Level(const std::function<std::vector<std::string>(const std::string& dir)>& maps) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qb-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
        resetRun();
        setLogEcho(false);
        setPrefsPath(dir_ + "/prefs.sqlite");
        registerBasicLevelTypes();
        registerHazardTypes();
        {
            Engine::BuildScope scope(engine);
            engine.createObject("UI Root")->addComponent<GamePlayScript>()->setEnabled(false);
        }
        for (const std::string& file : maps(dir_)) {
            std::string error;
            GameObject* root = loadLevelFile(engine, "Mode1/bench", file, &error);
            if (!root) {
                logLine("bench level: " + error);
                roots.clear();
                break;
            }
            roots.push_back(root);
        }
        loaded = !roots.empty();
        for (int i = 0; i < 60; ++i) engine.step(1.f / 60.f);
    }
    ~Level() {
        prefStore().close();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    Engine engine;
    std::vector<GameObject*> roots;
    bool loaded = false;

  private:
    std::string dir_;
};

// The fastest of the repetitions, beside Google Benchmark's mean and median: on a shared machine
// the memory traffic of others only ever slows a run down.
double fastest(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

// Steps the level's frames; returns the fastest, in microseconds.
double frames(benchmark::State& state, Level& level) {
    if (!level.loaded) {
        state.SkipWithError("the level did not load");
        return 0.0;
    }
    double fastestFrame = std::numeric_limits<double>::infinity();
    for (auto _ : state)
        fastestFrame =
            std::min(fastestFrame, least::fastestMicros(1, [&] { level.engine.step(1.f / 60.f); }));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["us_per_1000"] = fastestFrame * 1000.0 / static_cast<double>(state.range(0));
    return fastestFrame;
}

json camera(int id, float x, float y) {
    return json{{"id", id},
                {"type", "cctv"},
                {"point", true},
                {"x", x},
                {"y", y},
                {"properties", json::array({property("startingRotation", (id * 37) % 360),
                                            property("rotationAngle", 60.f)})}};
}

// The least work of a frame of cameras: each sweeps its yaw, casts its five rays (here, where
// nothing can be hit, each ray finds no cell to walk) and keeps where each drawn ray ends. Flat
// arrays, no objects.
class LeastCameras {
  public:
    // The cameras of the level as they stand, or empty (with *problem) when their rays are not
    // the engine's.
    LeastCameras(Level& level, std::string* problem) : grid_({}, 4.f) {
        for (GameObject* root : level.roots)
            if (!addCameras(level, *root, problem)) {
                cams_.clear();
                return;
            }
        ends_.resize(cams_.size() * CcCam::kRays * 2);
    }
    bool empty() const { return cams_.empty(); }

    void frame(float dt) {
        for (std::size_t c = 0; c < cams_.size(); ++c) {
            Cam& k = cams_[c];
            k.yaw = sweep(k, dt);
            for (int r = 0; r < CcCam::kRays; ++r) {
                const least::Ray ray = rayOf(k, k.yaw, r);
                const least::Hit hit = grid_.cast(ray);
                const float reach = hit.shape >= 0 ? hit.distance : ray.length;
                float* end = &ends_[(c * CcCam::kRays + static_cast<std::size_t>(r)) * 2];
                end[0] = ray.ox + ray.dx * reach;
                end[1] = ray.oz + ray.dz * reach;
            }
        }
        benchmark::DoNotOptimize(ends_.data());
    }

  private:
    // Takes in the cameras under one root; false (with *problem) when their rays are not the
    // engine's.
    bool addCameras(Level& level, GameObject& root, std::string* problem) {
        for (int i = 0; i < root.transform().childCount(); ++i) {
            Transform* head = root.transform().child(i)->find("ccCamMain");
            auto* cam = head ? head->gameObject().getComponent<CcCam>() : nullptr;
            if (!cam) continue;
            const Vec3 at = head->position();
            const float yaw = head->eulerAngles().y;
            cams_.push_back({at.x, at.z, yaw - head->localEulerAngles().y, cam->startingRotation,
                             cam->rotationAngle, cam->ccCamRotateSpeed / 90.f, cam->sideReachWait,
                             cam->rayLength, yaw});
            // Both must cast the same rays and see the same hits.
            RaycastHit hits[CcCam::kRays];
            Vec3 dirs[CcCam::kRays];
            for (int r = 0; r < CcCam::kRays; ++r)
                dirs[r] = head->rotation() * CcCam::kLocalRays[static_cast<std::size_t>(r)];
            level.engine.physics().raycastFan(at, dirs, CcCam::kRays, cam->rayLength, hits);
            for (int r = 0; r < CcCam::kRays; ++r) {
                const least::Ray ray = rayOf(cams_.back(), yaw, r);
                const Vec3 want = glm::normalize(dirs[r]);
                const least::Hit got = grid_.cast(ray);
                if (std::abs(ray.dx - want.x) > 1e-4f || std::abs(ray.dz - want.z) > 1e-4f ||
                    got.shape >= 0 || hits[r].collider) {
                    *problem = "the least work's camera rays are not the engine's";
                    return false;
                }
            }
        }
        return true;
    }
    struct Cam {
        float x, z, mountYaw, nearEnd, angle, rate, wait, length, yaw;
        int phase = 0;  // forward, wait, back, wait
        float t = 0.f;
    };
    // The yaw after dt: linear out to the far end, a wait, eased back, a wait.
    static float sweep(Cam& k, float dt) {
        if (k.phase % 2 == 1) {
            k.t += dt;
            if (k.t >= k.wait) k.phase = (k.phase + 1) % 4, k.t = 0.f;
            return k.yaw;
        }
        k.t = std::min(k.t + dt * k.rate, 1.f);
        const float u = k.phase == 0 ? k.t : 1.f - k.t * k.t * (3.f - 2.f * k.t);
        if (k.t >= 1.f) k.phase += 1, k.t = 0.f;
        return k.mountYaw + k.nearEnd + k.angle * u;
    }
    static least::Ray rayOf(const Cam& k, float yawDegrees, int r) {
        const float a = glm::radians(yawDegrees);
        const float s = std::sin(a), c = std::cos(a);
        const float side = CcCam::kLocalRays[static_cast<std::size_t>(r)].z;
        const float n = 1.f / std::sqrt(1.f + side * side);
        // The local ray (1, 0, side) turned by the yaw.
        return {k.x, k.z, (c + side * s) * n, (side * c - s) * n, k.length};
    }
    least::Grid grid_;
    std::vector<Cam> cams_;
    std::vector<float> ends_;
};

void BM_FrameWithCameras(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)), camera);
    const double engineMin = frames(state, level);
    if (!level.loaded) return;
    std::string problem;
    LeastCameras least(level, &problem);
    if (least.empty()) {
        state.SkipWithError(problem.empty() ? "no cameras" : problem.c_str());
        return;
    }
    const double leastMin = least::fastestMicros(static_cast<int>(state.iterations()),
                                                 [&] { least.frame(1.f / 60.f); });
    least::report(state, engineMin, leastMin);
}
BENCHMARK(BM_FrameWithCameras)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity()
    ->ComputeStatistics("min", fastest);

// Unloading a level of N cameras (their mounts, fans and routines) for an empty scene.
void BM_TeardownWithCameras(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<Level>(static_cast<int>(state.range(0)), camera);
        level->engine.registerScene("empty", [](Engine&) {});
        state.ResumeTiming();
        level->engine.loadSceneNow("empty");
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TeardownWithCameras)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_FrameWithOfficers(benchmark::State& state) {
    // Each officer walks a square of its own, one grid cell wide.
    Level level(static_cast<int>(state.range(0)), [](int id, float x, float y) {
        const float s = kSpacing * 32.f * 0.8f;
        return json{{"id", id},
                    {"type", "officer"},
                    {"x", x},
                    {"y", y},
                    {"polygon", json::array({{{"x", 0}, {"y", 0}},
                                             {{"x", s}, {"y", 0}},
                                             {{"x", s}, {"y", s}},
                                             {{"x", 0}, {"y", s}}})},
                    {"properties", json::array({property("speed", 1.5f)})}};
    });
    frames(state, level);
}
BENCHMARK(BM_FrameWithOfficers)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity()
    ->ComputeStatistics("min", fastest);

void BM_FrameWithTurrets(benchmark::State& state) {
    // Each turret turns on its own heading; with no burglar in the map each casts its drawn sight.
    Level level(static_cast<int>(state.range(0)), [](int id, float x, float y) {
        return json{{"id", id},
                    {"type", "turret"},
                    {"point", true},
                    {"x", x},
                    {"y", y},
                    {"rotation", (id * 37) % 360},
                    {"properties", json::array({property("detectionRange", 5.f)})}};
    });
    frames(state, level);
}
BENCHMARK(BM_FrameWithTurrets)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity()
    ->ComputeStatistics("min", fastest);

void BM_FrameWithNoiseRings(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)), [](int id, float x, float y) {
        return json{{"id", id}, {"type", "noise_ring"}, {"point", true}, {"x", x}, {"y", y}};
    });
    frames(state, level);
}
BENCHMARK(BM_FrameWithNoiseRings)->Arg(1000);

std::string shippedLevelFile(std::int64_t mode, std::int64_t level) {
    const std::string m = std::to_string(mode);
    return std::string(QB_SOURCE_DIR) + "/assets/levels/Mode" + m + "/mode" + m + "_lvl" +
           std::to_string(level) + ".tmj";
}

// The frame cost of each shipped level (its hazards, walls and pickups), as mode and level: the
// levels of all three modes that are in the repository.
void BM_FrameOfShippedLevel(benchmark::State& state) {
    const std::string file = shippedLevelFile(state.range(0), state.range(1));
    Level level([&](const std::string&) { return std::vector<std::string>{file}; });
    if (!level.loaded) {
        state.SkipWithError("the level did not load");
        return;
    }
    for (auto _ : state) level.engine.step(1.f / 60.f);
    state.counters["objects"] = static_cast<double>(level.engine.objectCount());
}
BENCHMARK(BM_FrameOfShippedLevel)
    ->ArgNames({"mode", "level"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int mode = 1; mode <= 3; ++mode)
            for (int level = 1; level <= 18; ++level)
                if (std::filesystem::exists(shippedLevelFile(mode, level))) b->Args({mode, level});
    });

}  // namespace
}  // namespace qb
