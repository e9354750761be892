#include "shell/sim_levels.h"

#include <nlohmann/json.hpp>
#include <string>

#include "level/level_controller.h"
#include "level/level_format.h"
#include "menus/load_levels.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/sim.h"
#include "shell/game.h"
#include "state/GamePlayScript.h"
#include "state/game_constants.h"
#include "state/saved_keys.h"

namespace qb {

namespace {

struct LevelRun {
    int mode = 0, level = 0;
    double maxSeconds = 600;
    bool maxGiven = false;
    std::string outcome = "running";
    long endFrame = -1;  // the frame in which the end panel came up
};

LevelRun& levelRun() {
    static LevelRun run;
    return run;
}

bool parseInt(const std::string& text, int lo, int hi, int* out) {
    try {
        std::size_t used = 0;
        const int v = std::stoi(text, &used);
        if (used != text.size() || v < lo || v > hi) return false;
        *out = v;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

level_controller* controller(Engine& e) {
    GameObject* root = e.find("UI Root");
    return root ? root->getComponent<level_controller>() : nullptr;
}

std::string labelText(Engine& e, const std::string& name) {
    GameObject* o = e.find(name);
    Label* l = o ? o->getComponent<Label>() : nullptr;
    return l ? l->text : std::string();
}

// The end panels' sequences are over: the completion panel's buttons take taps, or the failure
// panel shows its replay button.
bool endSequenceDone(Engine& e) {
    if (GameObject* next = e.find("Panel_levelComplete/btns/nxt_btn"))
        if (auto* box = next->getComponent<BoxCollider>(); box && box->enabled()) return true;
    return e.find("Panel_failPrompt/reload_btn") != nullptr;
}

nlohmann::json savedPrefs() {
    nlohmann::json out = nlohmann::json::object();
    PrefStore& p = Prefs();
    for (const SavedKey& k : savedKeys()) {
        if (!p.hasKey(k.name)) continue;
        switch (k.kind) {
            case SavedKind::Int:
                out[k.name] = p.getInt(k.name);
                break;
            case SavedKind::Float:
                out[k.name] = p.getFloat(k.name);
                break;
            case SavedKind::Flag:
                out[k.name] = p.getFlag(k.name);
                break;
            case SavedKind::FlagArray:
                out[k.name] = p.getFlagArray(k.name);
                break;
            case SavedKind::IntArray:
                out[k.name] = p.getIntArray(k.name);
                break;
        }
    }
    return out;
}

void addLevelState(Engine& e, nlohmann::json& j) {
    const LevelRun& run = levelRun();
    j["mode"] = run.mode;
    j["level"] = run.level;
    j["outcome"] = run.outcome;
    const level_controller* lc = controller(e);
    j["stars"] = (lc && run.outcome == "completed") ? lc->current_levelStars : 0;
    j["level_score"] = lc ? lc->level_money_achieved : 0;
    j["money"] = GamePlayScript::currentGamePlayMoney.get();
    j["target"] = GamePlayScript::level_target.get();
    j["timer_label"] = labelText(e, "TimerLabel");
    if (lc && lc->levelLoadFailed()) j["level_error"] = lastLevelError();
    if (GameObject* player = e.findWithTag("Player")) {
        const Vec3 p = player->transform().position();
        j["player"] = {{"x", p.x}, {"z", p.z}, {"yaw", player->transform().eulerAngles().y}};
    }
}

// Where the player is on the journey: the chosen mode and level, whether the world is frozen and
// how fast the clock runs (0 while paused).
void addJourneyState(Engine& e, nlohmann::json& j) {
    j["current_mode"] = load_levels::current_mode.get();
    j["current_level"] = load_levels::currentLevel.get();
    j["frozen"] = GamePlayScript::levelCompleted_stop_movement.get();
    j["time_scale"] = e.clock().timeScale;
}

}  // namespace

void registerLevelSimExtension() {
    SimExtension ext;
    ext.usage =
        "  --mode M         play a level of mode M (1..3), entered as from the level page\n"
        "  --level L        the level (1..18)\n"
        "  --max-seconds S  end a level run after S seconds even if the level goes on (600)\n";
    ext.parseArg = [](const std::vector<std::string>& args, std::size_t i, std::string* error) {
        const std::string& a = args[i];
        if (a != "--mode" && a != "--level" && a != "--max-seconds") return 0;
        if (i + 1 >= args.size()) {
            *error = a + " needs a value";
            return -1;
        }
        const std::string& v = args[i + 1];
        LevelRun& run = levelRun();
        bool ok;
        if (a == "--mode") {
            ok = parseInt(v, 1, kModeCount, &run.mode);
        } else if (a == "--level") {
            ok = parseInt(v, 1, kLevelsPerMode, &run.level);
        } else {
            try {
                run.maxSeconds = std::stod(v);
                ok = run.maxSeconds > 0;
            } catch (const std::exception&) {
                ok = false;
            }
            run.maxGiven = true;
        }
        if (!ok) {
            *error = "bad value for " + a + ": '" + v + "' (mode 1..3, level 1..18, seconds > 0)";
            return -1;
        }
        return 2;
    };
    ext.setUp = [](SimRun& sim, std::string* error) {
        registerGame(sim.engine);
        LevelRun& run = levelRun();
        if ((run.mode == 0) != (run.level == 0)) {
            *error = "--mode and --level go together";
            return false;
        }
        if (run.mode == 0) {
            if (run.maxGiven) {
                *error = "--max-seconds needs --mode and --level";
                return false;
            }
            return true;
        }
        chooseLevel(run.mode, run.level);  // both checked by the argument parser
        sim.options.scene = kGameplayScene;
        if (!sim.options.frames && !sim.options.seconds) sim.options.seconds = run.maxSeconds;
        return true;
    };
    ext.isOver = [](SimRun& sim) {
        LevelRun& run = levelRun();
        if (run.mode == 0) return false;
        Engine& e = sim.engine;
        if (run.outcome == "running") {
            if (const level_controller* lc = controller(e); lc && lc->levelLoadFailed()) {
                run.outcome = "error";
                return true;
            }
            if (e.find("Panel_levelComplete"))
                run.outcome = "completed";
            else if (e.find("Panel_failPrompt"))
                run.outcome = "failed";
            if (run.outcome != "running") run.endFrame = sim.frame;
        }
        if (run.outcome == "running") return sim.frame / 60.0 >= run.maxSeconds;
        // Let the end panel finish (the award is banked at the end of the count-up), with a bound.
        return endSequenceDone(e) || sim.frame - run.endFrame > 60 * 10;
    };
    ext.addToReport = [](SimRun& sim, nlohmann::json& report) {
        addJourneyState(sim.engine, report);
        report["prefs"] = savedPrefs();
        if (levelRun().mode == 0) return;
        addLevelState(sim.engine, report);
    };
    ext.addToDump = [](SimRun& sim, nlohmann::json& dump) {
        addJourneyState(sim.engine, dump);
        if (levelRun().mode != 0) addLevelState(sim.engine, dump);
    };
    registerSimExtension(std::move(ext));
}

}  // namespace qb
