/*
 * Turns the command line into checked options or a single reason for refusing it. Settings
 * arguments are taken out first, one pass then reads the rest and stops at the first error, and
 * rules between options are tested after the pass, so their order does not matter. Asking for help
 * does not end the pass: a bad argument beside it still fails.
 */
#include "platform/desktop/options.h"

#include <charconv>

namespace qb {

// The ranges in this text are repeated in the parser's checks and error messages, so change them
// together.
const char* const kDesktopUsage =
    "usage: quobblet [options]\n"
    "  --scene NAME          start in this scene\n"
    "  --mode M --level L    start level L (1..18) of mode M (1..3)\n"
    "  --seed N              seed of the game's random generator\n"
    "  --width W --height H  window size in pixels (default: display.width/height)\n"
    "  --fullscreen          start full screen (F11 or Alt+Enter toggles)\n"
    "  --record FILE         write what the player does as an input script\n"
    "  --replay FILE         play an input script instead of live input\n"
    "  --frames N            run N frames at 1/60 s each, as fast as possible, then exit\n"
    "  --screenshot FILE     with --frames: save the last frame as a PNG\n"
    "  --prefs PATH          preference store to use\n"
    "  --settings FILE       settings file on top of the defaults\n"
    "  --set section.key=V   override one setting\n";

namespace {

// Accepts the text only if all of it is a number within lo and hi: "12x" stops before the end and
// fails, and so does an empty string. On failure *out keeps its value.
template <class T>
bool number(const std::string& text, T lo, T hi, T* out) {
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    *out = v;
    return true;
}

}  // namespace

std::optional<DesktopOptions> parseDesktopArgs(std::vector<std::string> args, std::string* error) {
    DesktopOptions o;
    auto fail = [&](const std::string& why) -> std::optional<DesktopOptions> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Must come before the loop, which would refuse these arguments as unknown.
    o.settings = extractSettingsArgs(args);
    if (!o.settings.ok) return fail("--set, --settings and --prefs need a value");
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--fullscreen") {
            o.fullscreen = true;
            continue;
        }
        const bool takesValue = a == "--scene" || a == "--mode" || a == "--level" ||
                                a == "--seed" || a == "--width" || a == "--height" ||
                                a == "--record" || a == "--replay" || a == "--screenshot" ||
                                a == "--frames";
        if (!takesValue) return fail("unknown argument '" + a + "'");
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        // Steps past the value so the loop does not read it as an option. Whatever follows is
        // taken as the value, even if it starts with dashes.
        const std::string& v = args[++i];
        bool ok = true;
        if (a == "--scene") {
            o.scene = v;
            ok = !v.empty();
        } else if (a == "--mode") {
            ok = number(v, 1, 3, &o.mode);
        } else if (a == "--level") {
            ok = number(v, 1, 18, &o.level);
        } else if (a == "--seed") {
            std::uint64_t s = 0;
            // The type is spelled out because 0 and UINT64_MAX would deduce different ones. A
            // minus sign is refused for an unsigned type, so "-1" fails instead of wrapping.
            ok = number<std::uint64_t>(v, 0, UINT64_MAX, &s);
            o.seed = s;
        } else if (a == "--width" || a == "--height") {
            int px = 0;
            ok = number(v, 64, 16384, &px);
            (a == "--width" ? o.width : o.height) = px;
        } else if (a == "--frames") {
            long n = 0;
            ok = number(v, 1L, 100000000L, &n);
            o.frames = n;
        } else {
            (a == "--record" ? o.record : a == "--replay" ? o.replay : o.screenshot) = v;
            ok = !v.empty();
        }
        if (!ok) {
            // Follows the limits used above. The last case covers the scene and file options,
            // whose only bad value is an empty one.
            const char* want = a == "--mode"                       ? "1 to 3"
                               : a == "--level"                    ? "1 to 18"
                               : a == "--seed"                     ? "a whole number of 0 or more"
                               : a == "--frames"                   ? "a whole number of 1 or more"
                               : a == "--width" || a == "--height" ? "64 to 16384 pixels"
                                                                   : "a name";
            return fail("bad value for " + a + ": '" + v + "' (" + want + ")");
        }
    }
    // 0 means not given, which works because both ranges start at 1. "--mode 2" alone compares
    // false with true and fails; once past this, testing mode alone is enough.
    if ((o.mode == 0) != (o.level == 0)) return fail("--mode and --level go together");
    if (o.mode != 0 && !o.scene.empty())
        return fail("--scene cannot be combined with --mode/--level");
    // Only a run with a frame count has a last frame to save.
    if (!o.screenshot.empty() && !o.frames) return fail("--screenshot needs --frames N");
    if (!o.record.empty() && !o.replay.empty())
        return fail("--record and --replay cannot both be given");
    return o;
}

}  // namespace qb
