#pragma once
// The desktop game's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings.h"

namespace qb {

struct DesktopOptions {
    std::string scene;        // --scene; empty: the game's first scene
    int mode = 0, level = 0;  // --mode M --level L: enter that level
    std::optional<std::uint64_t> seed;
    std::optional<int> width, height;
    bool fullscreen = false;
    std::string record;          // --record FILE
    std::string replay;          // --replay FILE
    std::string screenshot;      // --screenshot FILE
    std::optional<long> frames;  // --frames N: run N frames, then exit
    SettingsArgs settings;       // --set, --settings, --prefs
    bool help = false;
};

// Parses the arguments after the program name. Bad arguments give nullopt and a one-line reason.
std::optional<DesktopOptions> parseDesktopArgs(std::vector<std::string> args, std::string* error);

extern const char* const kDesktopUsage;

}  // namespace qb
