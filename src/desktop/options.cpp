/*
 * Turns the command line into a DesktopOptions, or into the reason why it is refused.
 * extractSettingsArgs() sees the list first; then a single pass takes the flags, --shot-at, the
 * options with one value and, through the extra parsers, whatever else is there. Rules that join
 * several options are checked after the pass, so the order of the arguments does not matter to
 * them.
 */
#include "desktop/options.h"

namespace qb {

// Kept by hand beside the parser: a new option needs its line here as well as its branch in
// parseDesktopArgs().
const char* const kDesktopUsage =
    "usage: quobblet [options]\n"
    "  --scene NAME          start in this scene\n"
    "  --seed N              seed of the game's random generator\n"
    "  --width W --height H  window size in pixels (default: display.width/height)\n"
    "  --fullscreen          start full screen (F11 or Alt+Enter toggles)\n"
    "  --record FILE         write what the player does as an input script\n"
    "  --replay FILE         play an input script instead of live input\n"
    "  --frames N            run N frames at 1/60 s each, as fast as possible, then exit\n"
    "  --screenshot FILE     with --frames: save the last frame as a PNG\n"
    "  --shot-at N FILE      with --frames: save frame N as a PNG (repeatable; the frames\n"
    "                        between the shots are not drawn)\n"
    "  --time-startup        print the time from launch to the first frame on stderr\n"
    "  --gles                draw with OpenGL ES 3.0, as a phone does (also display.gles)\n"
    "  --background-at N     after frame N, go to the background for 0.5 s as a phone app does\n"
    "  --lose-context-at N   after frame N, lose the GL context and make a new one\n"
    "  --safe-area L,T,R,B   the screen's safe-area insets in pixels (also display.safe_area)\n"
    "  --prefs PATH          preference store to use\n"
    "  --settings FILE       settings file on top of the defaults\n"
    "  --set section.key=V   override one setting\n";

std::optional<DesktopOptions> parseDesktopArgs(std::vector<std::string> args, std::string* error,
                                               const std::vector<ExtraArgParser>& extra) {
    DesktopOptions o;
    // Lets each refusal be a single return statement; `error` may be null.
    auto fail = [&](const std::string& why) -> std::optional<DesktopOptions> {
        if (error) *error = why;
        return std::nullopt;
    };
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
        if (a == "--time-startup") {
            o.timeStartup = true;
            continue;
        }
        if (a == "--gles") {
            o.gles = true;
            continue;
        }
        if (a == "--shot-at") {
            long n = 0;
            // Both values must exist: with three arguments in all, --shot-at fits at index 0 but
            // not at 1.
            if (i + 2 >= args.size()) return fail("--shot-at needs a frame and a file");
            if (!parseWholeNumber(args[i + 1], 1L, 100000000L, &n))
                return fail("bad value for --shot-at: '" + args[i + 1] +
                            "' (a whole number of 1 or more)");
            if (args[i + 2].empty()) return fail("bad value for --shot-at: '' (a name)");
            o.shots.emplace_back(n, args[i + 2]);
            // Skips the two values; the loop's own ++i then leaves the option itself.
            i += 2;
            continue;
        }
        // Each name listed here needs a branch of its own below, since the last one stores any
        // name it does not know as the screenshot.
        const bool takesValue = a == "--scene" || a == "--seed" || a == "--width" ||
                                a == "--height" || a == "--record" || a == "--replay" ||
                                a == "--screenshot" || a == "--frames" || a == "--background-at" ||
                                a == "--lose-context-at" || a == "--safe-area";
        if (!takesValue) {
            int taken = 0;
            // The parsers are asked in order and the first answer other than 0 decides. An empty
            // std::function is passed over, because calling it would throw.
            for (const ExtraArgParser& parse : extra) {
                if (!parse) continue;
                std::string why;
                taken = parse(args, i, &why);
                if (taken < 0) return fail(why);
                if (taken > 0) break;
            }
            if (taken == 0) return fail("unknown argument '" + a + "'");
            // `taken` counts the argument itself and the loop adds one more: 3 taken at index 4
            // make i 6 here and 7 on the next turn.
            i += static_cast<std::size_t>(taken) - 1;
            continue;
        }
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        // `a` still refers to the option's name after i has moved on. The value is taken whatever
        // it looks like, so "--record --gles" records to a file named --gles.
        const std::string& v = args[++i];
        bool ok = true;
        if (a == "--scene") {
            o.scene = v;
            ok = !v.empty();
        } else if (a == "--seed") {
            std::uint64_t s = 0;
            ok = parseWholeNumber<std::uint64_t>(v, 0, UINT64_MAX, &s);
            // After a failed parse this stores the untouched 0, but the test of `ok` below then
            // drops the whole result. The branches for sizes and frames work the same way.
            o.seed = s;
        } else if (a == "--width" || a == "--height") {
            int px = 0;
            ok = parseWholeNumber(v, 64, 16384, &px);
            (a == "--width" ? o.width : o.height) = px;
        } else if (a == "--frames" || a == "--background-at" || a == "--lose-context-at") {
            long n = 0;
            // The bounds are written as longs because the template deduces one type from them and
            // from `n`; plain ints would not compile.
            ok = parseWholeNumber(v, 1L, 100000000L, &n);
            (a == "--frames"          ? o.frames
             : a == "--background-at" ? o.backgroundAt
                                      : o.loseContextAt) = n;
        } else if (a == "--safe-area") {
            o.safeArea = parseSafeArea(v);
            ok = o.safeArea.has_value();
        } else {
            (a == "--record" ? o.record : a == "--replay" ? o.replay : o.screenshot) = v;
            ok = !v.empty();
        }
        if (!ok) {
            // These texts repeat the limits used in the branches above and have to change with
            // them.
            const char* want =
                a == "--seed" ? "a whole number of 0 or more"
                : a == "--frames" || a == "--background-at" || a == "--lose-context-at"
                    ? "a whole number of 1 or more"
                : a == "--width" || a == "--height" ? "64 to 16384 pixels"
                : a == "--safe-area"                ? "four pixel counts L,T,R,B"
                                                    : "a name";
            return fail("bad value for " + a + ": '" + v + "' (" + want + ")");
        }
    }
    // `!o.frames` asks whether --frames was given, not whether it is zero.
    if (!o.screenshot.empty() && !o.frames) return fail("--screenshot needs --frames N");
    if (!o.shots.empty() && !o.frames) return fail("--shot-at needs --frames N");
    // The check above has made sure that `frames` is set whenever there are shots. With --frames
    // 60 a shot at 60 is accepted and one at 61 refused.
    for (const auto& [frame, file] : o.shots)
        if (frame > *o.frames)
            return fail("--shot-at " + std::to_string(frame) + " lies after the last frame (" +
                        std::to_string(*o.frames) + ")");
    if (!o.record.empty() && !o.replay.empty())
        return fail("--record and --replay cannot both be given");
    return o;
}

}  // namespace qb
