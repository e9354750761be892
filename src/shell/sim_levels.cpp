#include "shell/sim_levels.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

#include "hazards/hazard_readout.h"
#include "hud/HUDScript.h"
#include "level/level_controller.h"
#include "level/show_me_the_way.h"
#include "levelfile/level_format.h"
#include "menus/feedback_mail.h"
#include "menus/load_levels.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/settings.h"
#include "shell/game.h"
#include "shell/local_services.h"
#include "state/GamePlayScript.h"
#include "state/game_constants.h"
#include "state/saved_keys.h"

namespace qb {

namespace {

constexpr double kFramesPerSecond = 60.0;
// An end panel that never finishes its sequence still ends the level after this long.
constexpr long kEndSequenceBoundFrames = 60 * 10;

// One level played in the run, from its scene's start to its end panel (or the run's end).
struct LevelPlay {
    int mode = 0, level = 0;
    std::string outcome = "running";
    int stars = 0, score = 0;
    long startFrame = 0;  // the frames run before the level's scene had its first frame
    long endFrame = -1;   // the frame in which the end panel came up
    long doneFrame = -1;  // the frame in which the end panel had finished

    std::string caughtBy = "none";  // what failed it, from the frame of the catch
};

struct LevelRun {
    int mode = 0, level = 0;  // as asked on the command line
    double maxSeconds = 600;
    bool maxGiven = false;
    std::optional<double> afterEnd;  // --after-end
    bool seedEachLevel = false;      // --seed-each-level
    std::uint64_t seed = 1;          // the run's seed, for --seed-each-level
    std::vector<PrefItem> prefs;     // --pref, already checked
    std::vector<LevelPlay> played;   // the last one is the level being followed
    Ref<GameObject> levelRoot;       // "UI Root" of the scene of the level being followed
};

bool parseInt(const std::string& text, int lo, int hi, int* out) {
    int v = 0;
    if (!parseNumber(text, &v) || v < lo || v > hi) return false;
    *out = v;
    return true;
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
    PrefStore& p = prefStore();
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

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Panels, prompts and cards go by those words in their names (tutorial cards by their "tut_"
// prefix); every one active is on screen.
// "Panel_GamePlay" is the HUD's own layer (the pickups' pops show on it), always there, so it is no
// panel in this sense. Sorted by name, so the list does not depend on the order they came up in.
nlohmann::json shownPanels(Engine& e) {
    std::vector<std::string> names;
    e.forEachActive([&](GameObject& o) {
        if (o.name() == "Panel_GamePlay") return;
        const std::string n = lower(o.name());
        if (n.find("panel") != std::string::npos || n.find("prompt") != std::string::npos ||
            n.find("card") != std::string::npos || (n.starts_with("tut_") && !n.ends_with("_btn")))
            names.push_back(o.name());
    });
    std::sort(names.begin(), names.end());
    return names;
}

nlohmann::json hazards(Engine& e) {
    nlohmann::json out = nlohmann::json::array();
    e.forEachActive([&](GameObject& o) {
        for (HazardReadout* h : o.getComponents<HazardReadout>()) {
            const Vec3 p = o.transform().position();
            out.push_back({{"type", h->hazardType()},
                           {"name", o.name()},
                           {"x", p.x},
                           {"z", p.z},
                           {"yaw", o.transform().eulerAngles().y},
                           {"state", h->hazardState()}});
        }
    });
    return out;
}

// What the checks of a run read, in scene runs and level runs alike.
void addGameState(Engine& e, nlohmann::json& j) {
    j["frozen"] = GamePlayScript::levelCompleted_stop_movement.get();
    j["panels"] = shownPanels(e);
    const GamePlayScript* g = GamePlayScript::onUiRoot(e);
    j["powers"] = {
        {"isInvisiblePowerValueStart", g && g->isInvisiblePowerValueStart},
        {"isAllFreezePowerValueStart", g && g->isAllFreezePowerValueStart},
        {"isShieldPowerValueStart", g && g->isShieldPowerValueStart},
        {"isGluePowerValueStart", g && g->isGluePowerValueStart},
        {"isNoisePowerValueStart", g && g->isNoisePowerValueStart},
    };
    nlohmann::json timers = nlohmann::json::object();
    if (const HUDScript* hud = e.findObjectOfType<HUDScript>()) {
        timers["TimerCounter"] = hud->TimerCounter;
        timers["InvisibleTimer"] = hud->InvisibleTimer;
        timers["FreezeTimer"] = hud->FreezeTimer;
        timers["ShieldTimer"] = hud->ShieldTimer;
        timers["GlueTimer"] = hud->GlueTimer;
        timers["NoiseTimer"] = hud->NoiseTimer;
    }
    j["timers"] = std::move(timers);
    j["hazards"] = hazards(e);
}

nlohmann::json playJson(const LevelPlay& p) {
    return {{"mode", p.mode},         {"level", p.level},       {"outcome", p.outcome},
            {"stars", p.stars},       {"level_score", p.score}, {"start_frame", p.startFrame},
            {"caught_by", p.caughtBy}};
}

void addLevelState(const LevelRun& run, Engine& e, nlohmann::json& j) {
    const LevelPlay none{run.mode, run.level};
    const LevelPlay& play = run.played.empty() ? none : run.played.back();
    j["mode"] = play.mode;
    j["level"] = play.level;
    j["outcome"] = play.outcome;
    j["stars"] = play.stars;
    j["level_score"] = play.score;
    j["caught_by"] = play.caughtBy;
    j["money"] = GamePlayScript::currentGamePlayMoney.get();
    j["target"] = GamePlayScript::level_target.get();
    j["timer_label"] = labelText(e, "TimerLabel");
    if (play.outcome == "error") j["level_error"] = lastLevelError();
    if (GameObject* player = e.findWithTag("Player")) {
        const Vec3 p = player->transform().position();
        j["player"] = {{"x", p.x}, {"z", p.z}, {"yaw", player->transform().eulerAngles().y}};
    }
}

// Follows the level of the scene after each frame; true when the run is over.
bool followLevel(LevelRun& run, SimRun& sim) {
    Engine& e = sim.engine;
    GameObject* root = e.find("UI Root");
    level_controller* lc = root ? root->getComponent<level_controller>() : nullptr;
    if (lc && root != run.levelRoot.get()) {
        // A gameplay scene of its own: the first level, or one the end panel's buttons started.
        run.levelRoot = root;
        // Built at the end of this frame, or (a level run's first scene) before the first one.
        const bool builtNow = e.clock().timeSinceLevelLoad == 0;
        run.played.push_back({load_levels::current_mode.get(), load_levels::currentLevel.get()});
        run.played.back().startFrame = builtNow ? sim.frame : sim.frame - 1;
        // The scene was built in this frame and its behaviours start in the next, where a level
        // run's first draws come from its freshly seeded generator too.
        if (run.seedEachLevel) e.random().seed(run.seed);
        // Loaded at the end of this frame: its objects start in the next one.
        if (builtNow) return false;
    }
    if (run.played.empty()) return sim.frame / kFramesPerSecond >= run.maxSeconds;
    LevelPlay& play = run.played.back();
    const bool inLevel = lc && root == run.levelRoot.get();
    if (inLevel && play.outcome == "running") {
        if (lc->levelLoadFailed()) {
            play.outcome = "error";
            return true;
        }
        if (e.find("Panel_levelComplete"))
            play.outcome = "completed";
        else if (e.find("Panel_failPrompt"))
            play.outcome = "failed";
        if (play.outcome != "running") play.endFrame = sim.frame;
    }
    if (inLevel) {
        play.stars = play.outcome == "completed" ? lc->current_levelStars : 0;
        play.score = lc->level_money_achieved;
        play.caughtBy = caughtByName(lc->failedBy());
    }
    if (play.outcome == "running") return sim.frame / kFramesPerSecond >= run.maxSeconds;
    // Let the end panel finish (the award is banked at the end of the count-up), with a bound.
    if (play.doneFrame < 0 &&
        (!inLevel || endSequenceDone(e) || sim.frame - play.endFrame > kEndSequenceBoundFrames))
        play.doneFrame = sim.frame;
    if (play.doneFrame < 0) return false;
    if (!run.afterEnd) return true;
    return sim.frame - play.doneFrame >= std::lround(*run.afterEnd * kFramesPerSecond) ||
           sim.frame / kFramesPerSecond >= run.maxSeconds;
}

}  // namespace

namespace {

constexpr const char* kLevelUsage =
    "  --mode M         play a level of mode M (1..3), entered as from the level page\n"
    "  --level L        the level (1..18)\n"
    "  --max-seconds S  end a level run after S seconds even if the level goes on (600)\n"
    "  --after-end S    go on S seconds after a level's end panel has finished, following\n"
    "                   the levels its buttons start (default: end with the end panel)\n"
    "  --pref KEY=V     write a saved value before the run (repeatable)\n"
    "  --seed-each-level  start the random generator again from the seed in each level,\n"
    "                   as a run of that level alone does\n";

// How many of args[i...] the level run takes (0: not its option), -1 with *error.
int parseLevelArg(LevelRun& run, const std::vector<std::string>& args, std::size_t i,
                  std::string* error) {
    const std::string& a = args[i];
    if (a == "--seed-each-level") {
        run.seedEachLevel = true;
        return 1;
    }
    if (a != "--mode" && a != "--level" && a != "--max-seconds" && a != "--after-end" &&
        a != "--pref")
        return 0;
    if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return -1;
    }
    const std::string& v = args[i + 1];
    if (a == "--pref") {
        std::optional<PrefItem> item = parsePref(v, error);
        if (!item) return -1;
        run.prefs.push_back(std::move(*item));
        return 2;
    }
    bool ok;
    std::string want;
    if (a == "--mode") {
        ok = parseInt(v, 1, kModeCount, &run.mode);
        want = "1 to " + std::to_string(kModeCount);
    } else if (a == "--level") {
        ok = parseInt(v, 1, kLevelsPerMode, &run.level);
        want = "1 to " + std::to_string(kLevelsPerMode);
    } else {
        double s = 0;
        ok = parseNumber(v, &s) && s <= kMaxSimSeconds;
        want = a == "--max-seconds" ? "more than 0 seconds, at most a day (86400)"
                                    : "0 to 86400 seconds (a day)";
        if (a == "--max-seconds") {
            ok = ok && s > 0;
            run.maxSeconds = s;
            run.maxGiven = true;
        } else {
            ok = ok && s >= 0;
            run.afterEnd = s;
        }
    }
    if (!ok) {
        *error = "bad value for " + a + ": '" + v + "' (" + want + ")";
        return -1;
    }
    return 2;
}

bool setUpLevelRun(LevelRun& run, SimRun& sim, std::string* error) {
    registerGame(sim.engine);
    run.seed = sim.options.seed;
    for (const PrefItem& item : run.prefs) {
        // A store that cannot be written keeps the value for this run, and the run ends by
        // saying the progress was not saved.
        if (!writePref(prefStore(), item) && !prefStore().saveFailing()) {
            *error = std::string("--pref ") + item.key.name + ": the store does not take it";
            return false;
        }
    }
    setUpLocalGameServices();
    if ((run.mode == 0) != (run.level == 0)) {
        *error = "--mode and --level go together";
        return false;
    }
    if (run.mode == 0) {
        if (run.maxGiven || run.afterEnd) {
            *error = std::string(run.maxGiven ? "--max-seconds" : "--after-end") +
                     " needs --mode and --level";
            return false;
        }
        return true;
    }
    chooseLevel(run.mode, run.level);  // both checked by the argument parser
    sim.options.scene = kGameplayScene;
    if (!sim.options.frames && !sim.options.seconds) sim.options.seconds = run.maxSeconds;
    return true;
}

// A level run's own state, or for a scene run the level the menus last chose.
void addChosenLevel(LevelRun& run, SimRun& sim, nlohmann::json& out) {
    if (run.mode != 0) {
        addLevelState(run, sim.engine, out);
    } else {
        out["mode"] = load_levels::current_mode.get();
        out["level"] = load_levels::currentLevel.get();
    }
}

void addLevelReport(LevelRun& run, SimRun& sim, nlohmann::json& report) {
    // A mail sent in the last moments is given its time; one still out then says so.
    waitForFeedbackMails(
        std::chrono::milliseconds(gameSettings().getInt("sim.mail_wait_ms", 10000)));
    report["feedback_mail"] = {{"sent", FeedbackMails::sent.get()},
                               {"not_sent", FeedbackMails::notSent.get()},
                               {"pending", FeedbackMails::pending.get()}};
    addGameState(sim.engine, report);
    report["game_services"] = localServicesReport();
    nlohmann::json levels = nlohmann::json::array();
    for (const LevelPlay& p : run.played) levels.push_back(playJson(p));
    report["levels"] = std::move(levels);
    // Only runs that met the ghost's offer say so, so every other report stays as it was.
    if (ShowMeTheWay::ghostRuns > 0 || ShowMeTheWay::failsInARow >= 2)
        report["ghost"] = {{"fails_in_a_row", ShowMeTheWay::failsInARow.get()},
                           {"runs", ShowMeTheWay::ghostRuns.get()},
                           {"finished", ShowMeTheWay::lastGhostFinished.get()},
                           {"stars", ShowMeTheWay::lastGhostStars.get()}};
    addChosenLevel(run, sim, report);
    report["prefs"] = savedPrefs();
}

}  // namespace

SimExtension levelSimExtension() {
    auto state = std::make_shared<LevelRun>();
    SimExtension ext;
    ext.usage = kLevelUsage;
    ext.parseArg = [state](const std::vector<std::string>& args, std::size_t i,
                           std::string* error) { return parseLevelArg(*state, args, i, error); };
    ext.setUp = [state](SimRun& sim, std::string* error) {
        return setUpLevelRun(*state, sim, error);
    };
    // Scene runs follow the levels their menus start too, for the report; only a level run ends
    // with them.
    ext.isOver = [state](SimRun& sim) {
        const bool over = followLevel(*state, sim);
        return state->mode != 0 && over;
    };
    ext.addToReport = [state](SimRun& sim, nlohmann::json& report) {
        addLevelReport(*state, sim, report);
    };
    ext.addToDump = [state](SimRun& sim, nlohmann::json& dump) {
        addGameState(sim.engine, dump);
        addChosenLevel(*state, sim, dump);
    };
    return ext;
}

void registerLevelSimExtension() {
    registerSimExtension(levelSimExtension());
}

}  // namespace qb
