#pragma once
// Input scripts: what a player does, as text, one step per line (docs/input-scripts.md). The
// headless runner plays them, the desktop game records them, tests drive scenes with them.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qb {

class Engine;

// The longest wait a script may ask for: a day, at 60 frames per second for wait_frames.
inline constexpr double kMaxWaitSeconds = 24 * 60 * 60;
inline constexpr long kMaxWaitFrames = 24 * 60 * 60 * 60;

enum class StepKind {
    Screen,       // screen W H
    WaitFrames,   // wait_frames N
    WaitSeconds,  // wait_seconds S
    Down,         // down X Y [F]
    DownWorld,    // down_world X Z [F]
    Move,         // move X Y [F]
    MoveWorld,    // move_world X Z [F]
    Up,           // up [F]
    Joystick,     // joystick X Y
    Tap,          // tap NAME
    Type,         // type TEXT
    Erase,        // erase [N]
    Back,         // back
    FocusLost,    // focus_lost: the app goes to the background (the window loses focus)
    Dump,         // dump
};

struct ScriptStep {
    StepKind kind = StepKind::Dump;
    int line = 0;        // in the script's text, from 1 (0 for steps made by code)
    float x = 0, y = 0;  // pixels; world x and z for the _world steps; joystick axes
    int finger = 0;
    int width = 0, height = 0;  // screen
    long frames = 0;            // wait_frames
    double seconds = 0;         // wait_seconds
    std::string name;           // tap
    std::string text;           // type
    int count = 1;              // erase
};

// Parses a script. On the first bad line returns nullopt and, when `error` is given, sets it to
// "<fileName>:<line>: <problem>".
std::optional<std::vector<ScriptStep>> parseScript(const std::string& text,
                                                   const std::string& fileName, std::string* error);
// Reads and parses a file; a file that cannot be read is an error as well. With `runLine`, also
// gives the words of the script's "# run:" line (how the run it was made for was started; none
// when it has no such line).
std::optional<std::vector<ScriptStep>> loadScript(const std::string& path, std::string* error,
                                                  std::vector<std::string>* runLine = nullptr);

// The text of a `type` step as the script writes it: "\s" for a blank at either end, "\#" for
// '#', "\\" for '\'. Line breaks and other control characters are not text; they are left out.
std::string escapeTypedText(const std::string& text);

// One step as a line of the script (no line break), as the recorder writes it.
std::string formatStep(const ScriptStep& step);

// Plays steps into an engine. Call beforeFrame once before each engine step: it applies every
// step due at this frame, up to the next wait; a wait of N frames lets N engine steps run before
// the steps after it. wait_seconds waits the frames of the fixed frame time that make up at least
// that many seconds.
class ScriptPlayer {
  public:
    explicit ScriptPlayer(std::vector<ScriptStep> steps, std::string fileName = "script",
                          float frameTime = 1.f / 60.f);

    // Called for each dump step, with its step.
    std::function<void(const ScriptStep&)> onDump;

    // Returns whether this frame belongs to the script: it applied a step that acts on the game
    // (anything but a dump) or it is one of a wait's frames. After a failure it does nothing.
    bool beforeFrame(Engine& engine);
    // Applies the dumps due now and nothing else: for the end of a run cut short by a frame limit.
    void takeDueDumps(Engine& engine);
    // Every step applied and every wait over.
    bool finished() const { return next_ >= steps_.size() && wait_ == 0; }
    // A step that could not be applied (a tap on a missing or switched-off button, a world point
    // without a main camera) stops the script; error() says "<file>:<line>: <problem>".
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

  private:
    bool run(Engine& engine, bool dumpsOnly);
    bool apply(Engine& engine, const ScriptStep& step);
    bool fail(const ScriptStep& step, const std::string& problem);

    std::vector<ScriptStep> steps_;
    std::string fileName_;
    float frameTime_;
    std::size_t next_ = 0;
    long wait_ = 0;
    std::string error_;
};

}  // namespace qb
