#pragma once
// The headless runner: runs a scene at a fixed 1/60 s frame time with a seed and an input script,
// and prints one JSON report on stdout. Usage and report: docs/input-scripts.md.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"

namespace qb {

class Engine;

inline constexpr float kSimFrameTime = 1.f / 60.f;
// The longest run that may be asked for (--seconds, --frames): a day of game time.
inline constexpr double kMaxSimSeconds = 24 * 60 * 60;

struct SimOptions {
    std::string scene = "demo";
    std::optional<long> frames;     // --frames
    std::optional<double> seconds;  // --seconds
    std::uint64_t seed = 1;
    std::string input;  // --input: the script file
    std::string prefs;  // --prefs: the preference store; a fresh temporary one when empty
    std::optional<SafeAreaInsets> safeArea;  // --safe-area; else the setting display.safe_area
};

// What an extension sees of a run.
struct SimRun {
    Engine& engine;
    SimOptions& options;  // setUp may still change the scene
    long frame = 0;       // frames run so far
};

// Lets the game add options, set a run up, end it early and add to its report. Every hook is
// optional.
struct SimExtension {
    std::string usage;  // lines for --help
    // Offered each argument the runner does not know (args[i]); returns how many arguments it
    // takes from i on, 0 when the argument is not its own, or -1 with *error for a bad value.
    std::function<int(const std::vector<std::string>& args, std::size_t i, std::string* error)>
        parseArg;
    // After the engine is made and the seed set, before the scene loads: register scenes, pick
    // the scene, prepare state. False (with *error) fails the run with exit code 2.
    std::function<bool(SimRun& run, std::string* error)> setUp;
    // After each frame: true ends the run.
    std::function<bool(SimRun& run)> isOver;
    // Fields for the report and for each dump.
    std::function<void(SimRun& run, nlohmann::json& report)> addToReport;
    std::function<void(SimRun& run, nlohmann::json& dump)> addToDump;
};

// Extensions used by runSim(argc, argv); register them before calling it.
void registerSimExtension(SimExtension extension);

// The runner's command line (argv[0] is the program). Exit code 0 with the report on stdout; 2
// for bad arguments, a bad script, a script step that cannot be applied or an unknown scene,
// with the reason on stderr; 3 with the report when saved values could not be written to the
// store; 1 for an internal error.
int runSim(int argc, char** argv);
// The same with the arguments after the program name, given streams and extensions (tests).
int runSim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const std::vector<SimExtension>& extensions);

}  // namespace qb
