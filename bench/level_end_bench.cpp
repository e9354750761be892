// The worst frame of a level end: the completion banks cash, stars, unlocks and scores, and the
// store writes them to disk. Each iteration plays one level end on a fresh store in a folder on
// the real disk; the time reported is that run's slowest frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "level/scenes.h"
#include "menus/home.h"
#include "menus/load_levels.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/run_context.h"
#include "platform/ui.h"
#include "state/GamePlayScript.h"

namespace qb {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool endButtonsReady(Engine& e) {
    GameObject* next = e.find("Panel_levelComplete/btns/nxt_btn");
    return next && next->getComponent<Button>()->reacts();
}

// One level end; returns the slowest frame in seconds, or a negative value when it never ended.
double worstFrameOfALevelEnd(const std::string& store) {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store + suffix);
    resetRun();
    setPrefsPath(store);

    Engine engine;
    registerGameplayScene(engine);
    registerHomeScene(engine);
    // Level content is a bare burglar: the frames measured are the completion's, not the world's.
    engine.setResourceLoader([](Engine& e, const std::string& path) -> GameObject* {
        GameObject* root = e.createObject(path);
        GameObject* player = e.createObject("_Player", root);
        player->setTag("Player");
        e.createObject("base", player);
        return root;
    });
    PrefStore& prefs = prefStore();
    for (const char* k :
         {"isSelectionPrompt", "isTutorial", "isTutorial_level2", "isTutorial_level3"})
        prefs.setFlag(k, false);
    load_levels::current_mode = 1;
    load_levels::currentLevel = 1;
    load_levels::isLevelBtnPressed_mode1 = true;
    engine.loadSceneNow("mode1");
    for (int i = 0; i < 157; ++i) engine.step(1.f / 60.f);

    GamePlayScript::currentGamePlayMoney = 1200;
    GamePlayScript::islevelCompleted = true;
    double worst = 0;
    for (int i = 0; i < 60 * 12; ++i) {
        const auto t0 = Clock::now();
        engine.step(1.f / 60.f);
        worst = std::max(worst, std::chrono::duration<double>(Clock::now() - t0).count());
        if (endButtonsReady(engine)) {
            prefStore().close();
            return worst;
        }
    }
    prefStore().close();
    return -1;
}

void BM_WorstFrameOfALevelEnd(benchmark::State& state) {
    setLogEcho(false);
    // Beside the working folder rather than in a memory-backed temporary folder: the disk's
    // syncs are what is measured.
    const fs::path dir = fs::absolute("qb-level-end-bench");
    fs::create_directories(dir);
    const std::string store = (dir / "prefs.sqlite").string();
    for (auto _ : state) {
        const double worst = worstFrameOfALevelEnd(store);
        if (worst < 0) {
            state.SkipWithError("the level end never finished");
            break;
        }
        state.SetIterationTime(worst);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_WorstFrameOfALevelEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace qb
