#pragma once
// The desktop game's command line.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/settings.h"

namespace qb {

struct DesktopOptions {
    std::string scene;  // --scene; empty: the game's first scene
    std::optional<std::uint64_t> seed;
    std::optional<int> width, height;
    bool fullscreen = false;
    std::string record;          // --record FILE
    std::string replay;          // --replay FILE
    std::string screenshot;      // --screenshot FILE
    std::optional<long> frames;  // --frames N: run N frames, then exit
    // --shot-at N FILE (repeatable, with --frames): frame N saved as FILE. The frames no shot
    // keeps are stepped but not drawn, so one run takes a series of screenshots quickly.
    std::vector<std::pair<long, std::string>> shots;
    SettingsArgs settings;     // --set, --settings, --prefs
    bool timeStartup = false;  // --time-startup: print launch-to-first-frame on stderr
    bool gles = false;         // --gles: draw in an OpenGL ES 3.0 context
    std::optional<SafeAreaInsets> safeArea;  // --safe-area; else the setting display.safe_area
    // Played after this engine frame, as a phone would do them: --background-at N sends the app to
    // the background for half a second, --lose-context-at N loses the GL context.
    std::optional<long> backgroundAt, loseContextAt;
    bool help = false;
};

// Offered each argument the desktop does not know (args[i]); returns how many arguments it takes
// from i on, 0 when the argument is not its own, or -1 with *error for a bad value.
using ExtraArgParser =
    std::function<int(const std::vector<std::string>& args, std::size_t i, std::string* error)>;

// Parses the arguments after the program name, offering unknown ones to each of extra. Bad
// arguments give nullopt and a one-line reason.
std::optional<DesktopOptions> parseDesktopArgs(std::vector<std::string> args, std::string* error,
                                               const std::vector<ExtraArgParser>& extra = {});

// A whole number in lo..hi written as the whole of text; out is left alone otherwise.
template <class T>
bool parseWholeNumber(const std::string& text, T lo, T hi, T* out) {
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    *out = v;
    return true;
}

extern const char* const kDesktopUsage;

}  // namespace qb
