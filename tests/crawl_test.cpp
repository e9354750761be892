// The whole game from a player's side: from the boot, every button a finger can reach on every
// screen is tapped, and the back key pressed, on a fresh store and on a well-stocked one. After
// each step the game must not log a message nobody takes, show the level error, hold the world
// still with nothing on screen to say why, or leave the back key doing nothing.
//
// Each path of steps is played from the boot in a run of its own through the headless runner,
// which repeats exactly, so a path found in one run leads to the same screen in the next. A
// screen is known by its scene, its panels and its reachable buttons; each new one is explored.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/sim.h"
#include "platform/ui.h"
#include "replay_args.h"
#include "shell/sim_ads.h"
#include "shell/sim_levels.h"
#include "state/GamePlayScript.h"
#include "state/game_constants.h"

namespace qb {
namespace {

constexpr const char* kBack = "(back key)";
// Lets a level play on untouched for longer than any level's time.
constexpr const char* kWait = "(four minutes pass)";
constexpr long kWaitFrames = 4 * 60 * 60;
// A screen has settled when nothing on it changed for this many frames after a step...
constexpr long kStableFrames = 40;
// ...or when this many frames passed (a level's world keeps moving).
constexpr long kSettleFrames = 12 * 60;
constexpr std::size_t kMaxDepth = 9;
// A start that has not come after ten minutes of game time will not come.
constexpr long kStartFrames = 10 * 60 * 60;
constexpr int kMaxRuns = 4000;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string pathOf(const GameObject& o) {
    std::string path = o.name();
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// The reachable buttons by their object paths; a path that repeats gets "#2", "#3"...
std::vector<std::pair<std::string, Button*>> reachable(Engine& e) {
    std::vector<std::pair<std::string, Button*>> out;
    std::map<std::string, int> seen;
    for (Button* b : e.ui().tappableButtons()) {
        std::string path = pathOf(b->gameObject());
        if (const int n = ++seen[path]; n > 1) path += "#" + std::to_string(n);
        out.emplace_back(path, b);
    }
    return out;
}

// Panels, prompts and cards on screen, as the runner's reports name them.
std::vector<std::string> panelsShown(Engine& e) {
    std::vector<std::string> out;
    e.forEachActive([&](GameObject& o) {
        const std::string n = lower(o.name());
        if (o.name() != "Panel_GamePlay" &&
            (n.find("panel") != std::string::npos || n.find("prompt") != std::string::npos ||
             n.find("card") != std::string::npos))
            out.push_back(o.name());
    });
    std::sort(out.begin(), out.end());
    return out;
}

std::string join(const std::vector<std::string>& v, const char* sep) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : sep) + s;
    return out;
}

struct Screen {
    std::string scene;
    std::vector<std::string> panels;
    std::vector<std::string> buttons;
    std::string top;        // the panel drawn over the others
    bool tutorial = false;  // a mode-1 tutorial is still to be played
    bool quit = false;      // the game asked the device to quit

    std::string key() const {
        return quit ? "quit" : scene + " | " + join(panels, ",") + " | " + join(buttons, ",");
    }
    std::string describe() const {
        return quit ? "the game quit" : "scene " + scene + ", panels [" + join(panels, ", ") + "]";
    }
};

Screen screenOf(Engine& e, const Device& device) {
    Screen s;
    s.scene = e.activeSceneName();
    s.panels = panelsShown(e);
    // The topmost that takes taps (a container of cards without a backdrop does not count).
    for (GameObject* o : e.ui().drawOrder()) {
        const auto* box = o->getComponent<BoxCollider>();
        if (box && box->enabled() &&
            std::binary_search(s.panels.begin(), s.panels.end(), o->name()))
            s.top = o->name();
    }
    for (const char* flag : {"isTutorial", "isTutorial_level2", "isTutorial_level3"})
        s.tutorial = s.tutorial || prefStore().getFlag(flag);
    for (auto& [path, b] : reachable(e)) s.buttons.push_back(path);
    s.quit = device.quitRequested;
    return s;
}

struct Outcome {
    Screen screen;
    std::vector<std::string> problems;
};

// Where a crawl begins: the runner's arguments, and when the steps may begin (null: at once).
struct Start {
    std::vector<std::string> args;
    std::function<bool(Engine&)> ready;
};

// Plays one path from its start and checks every screen it passes.
Outcome play(const Start& start, const std::vector<std::string>& steps) {
    Outcome out;
    Device device;
    std::size_t next = 0, logSeen = 0;
    long sinceStep = 0, stable = 0, least = 0;
    std::string lastKey;
    bool done = false, begun = !start.ready;
    auto stepName = [&] { return next == 0 ? std::string("the start") : steps[next - 1]; };

    auto check = [&](Engine& e, const Screen& s) {
        const std::vector<std::string>& lines = logLines();
        for (logSeen = std::min(logSeen, lines.size()); logSeen < lines.size(); ++logSeen)
            if (lines[logSeen].find("no receiver") != std::string::npos)
                out.problems.push_back("after " + stepName() + ": " + lines[logSeen]);
        if (s.quit) return;
        if (e.find("level_error_panel"))
            out.problems.push_back("after " + stepName() + ": the level error is shown");
        const bool held =
            (s.scene == kGameplayScene && GamePlayScript::levelCompleted_stop_movement) ||
            e.clock().timeScale == 0.f;
        if (held && s.panels.empty())
            out.problems.push_back("after " + stepName() +
                                   ": the world is held still with no panel on screen (" +
                                   s.describe() + ")");
        if (s.buttons.empty())
            out.problems.push_back("after " + stepName() + ": nothing can be tapped on " +
                                   s.describe());
    };

    SimExtension crawler;
    crawler.setUp = [&](SimRun&, std::string*) {
        Device::install(&device);
        return true;
    };
    crawler.isOver = [&](SimRun& run) {
        Engine& e = run.engine;
        if (!begun) {
            begun = start.ready(e);
            return run.frame >= kStartFrames;  // a start that never comes ends the run
        }
        ++sinceStep;
        const Screen s = screenOf(e, device);
        const std::string key = s.key();
        stable = key == lastKey ? stable + 1 : 0;
        lastKey = key;
        // A screen with nothing to tap is still on its way (a menu sliding in).
        const bool settled =
            s.quit || (stable >= kStableFrames && sinceStep >= std::max(least, kStableFrames) &&
                       !s.buttons.empty());
        if (!settled && sinceStep < std::max(least, kSettleFrames)) return false;
        check(e, s);
        if (s.quit || next == steps.size()) {
            out.screen = s;
            done = true;
            return true;
        }
        const std::string& step = steps[next++];
        sinceStep = 0;
        least = step == kWait ? kWaitFrames : 0;
        if (step == kWait) return false;
        if (step == kBack) {
            e.input().pressBack();
            return false;
        }
        for (auto& [path, b] : reachable(e))
            if (path == step) {
                e.ui().click(*b);
                return false;
            }
        out.problems.push_back(step + " is not there to tap on " + s.describe() +
                               " (a path played twice went two ways)");
        out.screen = s;
        done = true;
        return true;
    };

    std::vector<std::string> args = start.args;
    args.insert(args.end(), {"--frames", "2000000"});
    std::ostringstream report, err;
    const int code = runSim(args, report, err, {crawler, levelSimExtension(), adsSimExtension()});
    Device::install(nullptr);
    if (code != 0)
        out.problems.push_back("the run ended with code " + std::to_string(code) + ": " +
                               err.str());
    if (!begun)
        out.problems.push_back("the crawl's start never came");
    else if (!done)
        out.problems.push_back("the run ended before its steps were played");
    return out;
}

// The screens on which the back key waits for a button: questions that must be answered (the
// privacy notice, quitting, the controls), the pause panel (back does not resume), the end panels
// and the level error, the sorry prompt inside a level, and a level whose tutorial is pending.
bool backWaits(const Screen& s) {
    static const std::set<std::string> waiting = {
        "privacy_policy_prompt", "exit_panel",       "Panel_pausePrompt", "Panel_selectControl",
        "Panel_levelComplete",   "Panel_failPrompt", "level_error_panel"};
    if (waiting.count(s.top)) return true;
    return s.scene == kGameplayScene && (s.top == "SorryPrompt" || s.tutorial);
}

struct Crawl {
    std::map<std::string, std::string> problems;  // problem -> the first path that shows it
    std::set<std::string> scenes, panels, tapped;
    int runs = 0;
    bool cut = false;  // kMaxRuns was reached
};

std::string pathText(const std::vector<std::string>& steps) {
    return steps.empty() ? "(the start)" : join(steps, " > ");
}

Crawl crawl(const Start& start) {
    Crawl c;
    struct Item {
        std::vector<std::string> steps;
        std::string before;  // the key of the screen the last step was taken on
    };
    std::deque<Item> todo{{{}, ""}};
    std::set<std::string> known;
    while (!todo.empty()) {
        if (c.runs == kMaxRuns) {
            c.cut = true;
            break;
        }
        Item item = std::move(todo.front());
        todo.pop_front();
        const Outcome o = play(start, item.steps);
        ++c.runs;
        for (const std::string& p : o.problems) c.problems.emplace(p, pathText(item.steps));
        const Screen& s = o.screen;
        if (!item.steps.empty() && item.steps.back() == kBack && s.key() == item.before &&
            !backWaits(s))
            c.problems.emplace("the back key does nothing on " + s.describe(),
                               pathText(item.steps));
        if (!item.steps.empty() && item.steps.back() != kBack) c.tapped.insert(item.steps.back());
        if (s.quit || !known.insert(s.key()).second || item.steps.size() >= kMaxDepth) continue;
        c.scenes.insert(s.scene);
        c.panels.insert(s.panels.begin(), s.panels.end());
        for (const std::string& b : s.buttons) {
            todo.push_back({item.steps, s.key()});
            todo.back().steps.push_back(b);
        }
        todo.push_back({item.steps, s.key()});
        todo.back().steps.push_back(kBack);
        if (s.scene == kGameplayScene && s.top.empty() &&
            (item.steps.empty() || item.steps.back() != kWait)) {
            todo.push_back({item.steps, s.key()});
            todo.back().steps.push_back(kWait);
        }
    }
    return c;
}

void expectSound(const Crawl& c, const std::vector<std::string>& scenes,
                 const std::vector<std::string>& panels) {
    EXPECT_FALSE(c.cut) << "the crawl stopped after " << c.runs << " runs";
    for (const auto& [problem, path] : c.problems) ADD_FAILURE() << problem << "\n  path: " << path;
    for (const std::string& s : scenes) EXPECT_TRUE(c.scenes.count(s)) << "never reached " << s;
    for (const std::string& p : panels) EXPECT_TRUE(c.panels.count(p)) << "never saw " << p;
    std::cout << c.runs << " runs, " << c.tapped.size()
              << " buttons tapped; panels seen: " << join({c.panels.begin(), c.panels.end()}, ", ")
              << "\n";
}

TEST(Crawl, EveryButtonOnAFreshStoreLeadsSomewhere) {
    const Crawl c = crawl({{"--scene", kBootScene}, nullptr});
    expectSound(c, {kBootScene, kHomeScene, kGameplayScene},
                {"privacy_policy_prompt", "home_panel", "level_panel"});
}

TEST(Crawl, EveryButtonOnAStockedStoreLeadsSomewhere) {
    const std::string all = "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";
    std::vector<std::string> args = {"--scene", kBootScene};
    for (const std::string& p : std::vector<std::string>{
             "isPrivacyPolicy=0", "Total_cash=90000", "isLevelUnock1=" + all,
             "isLevelUnock2=" + all, "isLevelUnock3=" + all, "invisible_power_count=3",
             "freeze_power_count=3", "shield_power_count=3", "glue_power_count=3",
             "extra_time_count=3", "noise_power_count=3", "isTutorial=0", "isTutorial_level2=0",
             "isTutorial_level3=0", "isTutorial_mode3=0", "isTutorialCompleted=1"})
        args.insert(args.end(), {"--pref", p});
    const Crawl c = crawl({args, nullptr});
    expectSound(c, {kHomeScene, kGameplayScene}, {"home_panel", "level_panel"});
}

TEST(Crawl, EveryButtonAfterACompletedLevelLeadsSomewhere) {
    // Level 1 played through by its replay; the crawl begins on the completion panel.
    std::vector<std::string> args = test::replayArgs("Mode1/mode1_lvl1.txt");
    args.insert(args.end(), {"--after-end", "86400", "--max-seconds", "86400"});
    const Crawl c = crawl({args, [](Engine& e) {
                               // Its buttons take taps once the stars have been counted up.
                               const GameObject* next = e.find("Panel_levelComplete/btns/nxt_btn");
                               return next && next->getComponent<Button>()->reacts();
                           }});
    expectSound(c, {kGameplayScene, kHomeScene}, {"Panel_levelComplete", "level_panel"});
}

}  // namespace
}  // namespace qb
