#pragma once
// The desktop game: window, loop, drawing, sound, input, recording and replay, screenshots. It
// knows the engine only; a game comes in through extensions, as in the headless runner.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/options.h"
#include "desktop/pictures.h"
#include "platform/math.h"

namespace qb {

class Engine;

// What an extension sees of a run while it is set up.
struct DesktopRun {
    Engine& engine;
    DesktopOptions& options;  // setUp may pick the scene
    std::string runArgs;  // how a recording says the run was started; "--scene NAME" if left empty
};

// Lets a game add options, register its scenes, pick the first scene and steer the keys. Every
// hook is optional.
struct DesktopExtension {
    std::string usage;  // lines for --help
    ExtraArgParser parseArg;
    // After the engine is made and seeded, before the window opens: register scenes, pick the
    // scene. False (with *error) is bad usage (exit code 2).
    std::function<bool(DesktopRun& run, std::string* error)> setUp;
    // Each frame of live input: the world point the keys steer a finger from, or nothing when the
    // keys and the gamepad push the on-screen joystick.
    std::function<std::optional<Vec3>(Engine& engine)> keyWalker;
    // The game's pictures, drawn by name wherever a material, a sprite or a widget names them.
    PictureBook pictures;
};

// Extensions used by runDesktop(args); register them before calling it.
void registerDesktopExtension(DesktopExtension extension);

// Runs the game with the arguments after the program name; returns the exit code (0, 1 for a
// failure of the window or the GL context, 2 for bad arguments or a bad script). Without an
// extension that picks one, the first scene is "demo".
int runDesktop(const std::vector<std::string>& args);

}  // namespace qb
