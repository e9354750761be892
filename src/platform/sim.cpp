/*
 * Plays a scene for a bounded number of fixed-length frames and writes one JSON report about how
 * it went. Both runSim() forms lead to run(), which settles settings, options, script and
 * preference store first, then resets the run state, builds the engine, lets extensions set it up,
 * loads the scene and enters the frame loop. Settings, store, log and device are reached through
 * global accessors, so that order matters: what resetRun() must not see left over comes before it,
 * and the engine comes after. Foreseen errors leave through fail() with code 2 and no report.
 * Extensions are called in list order at fixed points along this path.
 */
#include "platform/sim.h"
#include "platform/settings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/asset_root.h"
#include "platform/components.h"
#include "platform/demo_scene.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/host_activity.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/run_context.h"
#include "platform/script.h"

namespace qb {

namespace {

constexpr std::size_t kReportLogLines = 20;
constexpr double kFramesPerSecond = 60.0;  // kSimFrameTime, exactly, for the report's times

// A function-local static is built on first use, so registerSimExtension() also works while other
// translation units are still in static start-up.
std::vector<SimExtension>& registry() {
    static std::vector<SimExtension> all;
    return all;
}

const char* kUsage =
    "usage: quobblet-sim [options]\n"
    "  --scene NAME     scene to run (default demo)\n"
    "  --frames N       run N frames\n"
    "  --seconds S      run the frames of S seconds\n"
    "                   (neither: until the input script ends, or 1 second without one)\n"
    "  --seed N         seed of the run's random generator (default 1)\n"
    "  --input FILE     input script to play (docs/input-scripts.md)\n"
    "  --prefs PATH     preference store to use (default: a fresh temporary one)\n"
    "  --safe-area L,T,R,B  the screen's safe-area insets in pixels (also display.safe_area)\n"
    "  --set S.K=V      override one setting; --settings FILE reads a settings file on top\n";

// Thrown by the argument parsers and caught in run() around parseArgs() alone. It does not derive
// from std::exception, so runSim() would not catch one thrown elsewhere.
struct BadArgs {
    std::string message;
};

// The whole text must be used up: "12x" stops at the x and is refused. A minus sign is refused for
// every type, by the parse itself for unsigned ones and by the value < 0 test for "-1" as a long.
template <class T>
T parseNumber(const std::string& option, const std::string& text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    bool ok = ec == std::errc() && end == text.data() + text.size();
    // from_chars also accepts "inf" and "nan", and nan would pass the value < 0 test.
    if constexpr (std::is_floating_point_v<T>) ok = ok && std::isfinite(value);
    if (!ok || value < 0)
        throw BadArgs{option + " needs a number of 0 or more, got '" + text + "'"};
    return value;
}

// A run length in frames or seconds (unit), at most limit of them.
template <class T>
T parseLength(const std::string& option, const std::string& text, const char* unit, double limit) {
    // This first parse only tells an overflowing number from a malformed one, so each gets its own
    // message. For frames the limit is 86400 * 60 = 5184000; twenty nines overflow a long and are
    // still reported as over that limit, not as a non-number.
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number beyond the type's range is as absurd a length as any other above the limit.
    const bool tooLarge =
        ec == std::errc::result_out_of_range && end == text.data() + text.size() && text[0] != '-';
    // Parses again to refuse malformed and negative text; the value is left at zero when it is too
    // large, since the throw below follows.
    if (!tooLarge) value = parseNumber<T>(option, text);
    if (tooLarge || static_cast<double>(value) > limit)
        throw BadArgs{option + " runs at most " + std::to_string(std::lround(limit)) + " " + unit +
                      " (a day), got '" + text + "'"};
    return value;
}

SimOptions parseArgs(const std::vector<std::string>& args,
                     const std::vector<SimExtension>& extensions) {
    SimOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own ++i then goes to the next option. The
        // reference a still names the option, and whatever follows is taken as the value, even if
        // it starts with dashes.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw BadArgs{a + " needs a value"};
            return args[++i];
        };
        if (a == "--scene") {
            o.scene = value();
        } else if (a == "--frames") {
            o.frames = parseLength<long>(a, value(), "frames", kMaxSimSeconds * kFramesPerSecond);
        } else if (a == "--seconds") {
            o.seconds = parseLength<double>(a, value(), "seconds", kMaxSimSeconds);
        } else if (a == "--seed") {
            o.seed = parseNumber<std::uint64_t>(a, value());
        } else if (a == "--input") {
            o.input = value();
        } else if (a == "--safe-area") {
            const std::string& text = value();
            o.safeArea = parseSafeArea(text);
            if (!o.safeArea)
                throw BadArgs{"--safe-area needs four pixel counts L,T,R,B, got '" + text + "'"};
        } else if (a == "--prefs") {
            o.prefs = value();
            if (o.prefs.empty()) throw BadArgs{"--prefs needs a path"};
        } else {
            // The first extension that returns nonzero settles the argument: a positive count
            // claims it, a negative one ends the parse, and zero from all of them makes it
            // unknown.
            int taken = 0;
            for (const SimExtension& ext : extensions) {
                if (!ext.parseArg) continue;
                std::string error;
                taken = ext.parseArg(args, i, &error);
                if (taken < 0) throw BadArgs{error.empty() ? "bad value for " + a : error};
                if (taken > 0) break;
            }
            if (taken == 0) throw BadArgs{"unknown option '" + a + "'"};
            // The loop adds the last step itself: an extension taking 2 arguments at i = 4 leaves
            // i at 5, and ++i goes on at 6.
            i += static_cast<std::size_t>(taken) - 1;
        }
    }
    if (o.frames && o.seconds) throw BadArgs{"--frames and --seconds cannot both be given"};
    return o;
}

std::string jsonText(const nlohmann::json& j) {
    // Log lines and names may hold bytes that are not UTF-8; they must not break the report.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::vector<SimExtension>& extensions) {
    auto fail = [&](const std::string& message) {
        err << "quobblet-sim: " << message << "\n";
        return 2;
    };
    // Help is looked for before anything is loaded or changed, so it wins over bad options beside
    // it.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            out << kUsage;
            for (const SimExtension& ext : extensions) out << ext.usage;
            return 0;
        }
    }
    // Settings options (--set, --settings) apply to the run; --prefs stays the runner's own.
    std::vector<std::string> rest = args;
    SettingsArgs settingsArgs = extractSettingsArgs(rest);
    if (!settingsArgs.ok) return fail("a settings option lacks its value\n" + std::string(kUsage));
    // extractSettingsArgs() has turned --prefs PATH into the override store.path=PATH. It is
    // turned back here and taken out of the overrides, so parseArgs() sees it as an option; --set
    // store.path=PATH ends up the same way. With several, the last one wins.
    std::erase_if(settingsArgs.overrides, [&](const std::string& o) {
        if (o.rfind("store.path=", 0) != 0) return false;
        rest.push_back("--prefs");
        rest.push_back(o.substr(std::string("store.path=").size()));
        return true;
    });
    if (!settingsArgs.userFile.empty() && !gameSettings().loadUser(settingsArgs.userFile, true))
        return fail("cannot read the settings file " + settingsArgs.userFile);
    // As in the desktop game, a value the settings refuse ends the run; the settings' log line
    // (echoed to stderr until the run starts) says why.
    if (!gameSettings().applyOverrides(settingsArgs.overrides))
        return fail("a --set value was not taken (the line above says why)");
    SimOptions options;
    try {
        options = parseArgs(rest, extensions);
    } catch (const BadArgs& bad) {
        return fail(bad.message + "\n" + kUsage);
    }

    // Stays empty without --input, which is different from a script with no steps: only the latter
    // makes a player.
    std::optional<std::vector<ScriptStep>> steps;
    if (!options.input.empty()) {
        std::string error;
        steps = loadScript(options.input, &error);
        if (!steps) return fail(error);
    }

    // Declared at function scope so that it outlives the frame loop and the report, which still
    // asks prefStore() about failed saves.
    TempPrefStore temp;
    if (!options.prefs.empty()) {
        if (!setPrefsPath(options.prefs))
            return fail("cannot open the preference store " + options.prefs);
    } else if (std::string error; !temp.open(&error)) {
        return fail(error);
    }

    // Each run starts from the state of a fresh process, whatever ran before it in this one; the
    // settings and the store chosen above stay.
    resetRun();
    setLogEcho(false);
    // Restores the echo on every way out, early returns and exceptions included. A later run in
    // the same process needs it on to show why a setting was refused.
    struct EchoBack {
        ~EchoBack() { setLogEcho(true); }
    } echoBack;

    const std::string manifest = assetPath("audio/clips.json");
    if (std::filesystem::exists(manifest)) AudioClips::loadManifest(manifest);

    Engine engine;
    // The option wins over the setting, which is then not even parsed. Either way the insets are
    // in place before setUp and the scene load.
    if (options.safeArea) {
        engine.input().setSafeArea(*options.safeArea);
    } else if (auto insets = parseSafeArea(gameSettings().getString("display.safe_area"))) {
        engine.input().setSafeArea(*insets);
    } else {
        return fail("the setting display.safe_area needs four pixel counts L,T,R,B");
    }
    Device& device = Device::get();
    engine.random().seed(options.seed);
    registerDemoScene(engine);
    SimRun simRun{engine, options};
    for (const SimExtension& ext : extensions) {
        std::string error;
        if (ext.setUp && !ext.setUp(simRun, &error))
            return fail(error.empty() ? "the run could not be set up" : error);
    }
    // Checked only after the setUp hooks, because they may register scenes or change options.scene
    // through simRun, which holds a reference to these options.
    if (!engine.hasScene(options.scene)) return fail("unknown scene '" + options.scene + "'");

    std::optional<ScriptPlayer> player;
    nlohmann::json dumps = nlohmann::json::array();
    if (steps) {
        // A leading screen size holds while the scene is built.
        if (!steps->empty() && steps->front().kind == StepKind::Screen)
            engine.input().setScreenSize(steps->front().width, steps->front().height);
        player.emplace(std::move(*steps), options.input, kSimFrameTime);
        // Reads simRun by reference when a dump is taken, so it shows the frames completed by
        // then: after 90 frames the time is 1.5.
        player->onDump = [&](const ScriptStep& step) {
            nlohmann::json d = {{"frame", simRun.frame},
                                {"time", simRun.frame / kFramesPerSecond},
                                {"line", step.line},
                                {"scene", engine.activeSceneName()},
                                {"time_scale", engine.clock().timeScale},
                                {"objects", engine.objectCount()}};
            for (const SimExtension& ext : extensions)
                if (ext.addToDump) ext.addToDump(simRun, d);
            dumps.push_back(std::move(d));
        };
    }

    engine.loadSceneNow(options.scene);

    std::optional<long> limit = options.frames;
    // Rounds a part of a frame up: 0.02 s is 1.2 frames and runs 2. The 1e-4 absorbs rounding, so
    // 0.0166667 s, a hair over one frame, runs 1 and not 2; 0 s runs none.
    if (options.seconds)
        limit = static_cast<long>(std::ceil(*options.seconds / kSimFrameTime - 1e-4));
    // As a float, the frame time is slightly above 1/60, so the quotient is just under 60; a plain
    // cast would give 59 frames.
    if (!limit && !player) limit = static_cast<long>(std::lround(1.0 / kSimFrameTime));

    // The limit is tested before the script acts, so a limit of 0 runs no frame. With a limit,
    // frames go on after the script has ended, and a longer script is cut off.
    for (;;) {
        if (limit && simRun.frame >= *limit) break;
        if (player) {
            const bool acted = player->beforeFrame(engine);
            if (player->failed()) return fail(player->error());
            // Without a limit the run ends with the script; the last steps that act get a frame.
            if (!limit && player->finished() && !acted) break;
        }
        engine.step(kSimFrameTime);
        // Counted before isOver is asked, so the hooks see a total that includes this frame.
        ++simRun.frame;
        bool over = false;
        // Once one extension ends the run, the later ones are not asked for that frame.
        for (const SimExtension& ext : extensions)
            over = over || (ext.isOver && ext.isOver(simRun));
        // The game asked to quit: a player's game ends here.
        over = over || device.quitRequested;
        if (over) break;
        if (!limit && player && player->finished()) break;
    }
    // Must come before the report is built, because any dump added here goes into the array that
    // is moved into it.
    if (player) {
        player->takeDueDumps(engine);
        if (player->failed()) return fail(player->error());
    }

    nlohmann::json report = {{"scene", engine.activeSceneName()},
                             {"time_scale", engine.clock().timeScale},
                             {"frames", simRun.frame},
                             {"time", simRun.frame / kFramesPerSecond},
                             {"seed", options.seed},
                             {"dumps", std::move(dumps)},
                             {"objects", engine.objectCount()}};
    if (player) report["script_finished"] = player->finished();
    const auto& lines = logLines();
    // The size test keeps the unsigned subtraction from wrapping: 25 lines start at 5, 8 lines
    // start at 0.
    const std::size_t from = lines.size() > kReportLogLines ? lines.size() - kReportLogLines : 0;
    report["log"] = std::vector<std::string>(lines.begin() + from, lines.end());
    std::vector<std::string> hostCalls;
    for (const HostCall& call : recordingHostActivity().calls) hostCalls.push_back(describe(call));
    report["host_calls"] = std::move(hostCalls);
    report["opened_urls"] = device.openedUrls;
    report["quit"] = device.quitRequested;
    // Hooks see the fields set so far and may replace them, except for the save fields, which are
    // written afterwards.
    for (const SimExtension& ext : extensions)
        if (ext.addToReport) ext.addToReport(simRun, report);
    // A run whose saves failed played all the same, but must not pass for one that saved.
    const bool saved = !prefStore().saveFailing();
    report["progress_saved"] = saved;
    if (!saved) report["unsaved_keys"] = prefStore().unsavedKeys();
    out << jsonText(report) << "\n";
    if (saved) return 0;
    err << "quobblet-sim: progress could not be saved to " << prefStore().path() << "\n";
    return 3;
}

}  // namespace

void registerSimExtension(SimExtension extension) {
    registry().push_back(std::move(extension));
}

// Any std::exception becomes exit code 1. The report is written only near the end of run(), so a
// failure during the frames leaves none on out.
int runSim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const std::vector<SimExtension>& extensions) {
    try {
        return run(args, out, err, extensions);
    } catch (const std::exception& e) {
        err << "quobblet-sim: internal error: " << e.what() << "\n";
        return 1;
    }
}

// Needs argc of at least 1, as the program name is skipped. Only this form uses the registered
// extensions; the other one takes its list from the caller.
int runSim(int argc, char** argv) {
    failWritesPastTheFileSizeLimit();
    std::vector<std::string> args(argv + 1, argv + argc);
    return runSim(args, std::cout, std::cerr, registry());
}

}  // namespace qb
