/*
 * Feeds argument lists to parseDesktopArgs and checks the options or the error text that comes
 * back. A good list yields a value that tests true and holds the parsed fields; a bad one yields
 * an empty result and writes its reason to the error string. The last test passes extension
 * parsers as well, which are offered arguments the built-in options do not claim.
 */
#include <gtest/gtest.h>

#include "desktop/options.h"

namespace qb {
namespace {

TEST(DesktopOptions, ReadsEveryOption) {
    std::string error;
    // One call mixes flags that stand alone, options with one value, and --shot-at, which takes
    // two and is given twice. An option that consumed too few or too many arguments would upset
    // the ones after it.
    auto o = parseDesktopArgs({"--scene",
                               "home",
                               "--seed",
                               "42",
                               "--width",
                               "800",
                               "--height",
                               "480",
                               "--fullscreen",
                               "--replay",
                               "r.txt",
                               "--frames",
                               "30",
                               "--screenshot",
                               "s.png",
                               "--prefs",
                               "/tmp/p.sqlite",
                               "--set",
                               "audio.effects_volume=0.5",
                               "--gles",
                               "--background-at",
                               "12",
                               "--lose-context-at",
                               "20",
                               "--shot-at",
                               "10",
                               "early.png",
                               "--shot-at",
                               "30",
                               "last.png"},
                              &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->scene, "home");
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->width, 800);
    EXPECT_EQ(o->height, 480);
    EXPECT_TRUE(o->fullscreen);
    // The one flag left out of the list above, so it must stay off.
    EXPECT_FALSE(o->timeStartup);
    EXPECT_EQ(o->replay, "r.txt");
    EXPECT_EQ(o->frames, 30);
    EXPECT_EQ(o->screenshot, "s.png");
    EXPECT_TRUE(o->gles);
    EXPECT_EQ(o->backgroundAt, 12);
    EXPECT_EQ(o->loseContextAt, 20);
    // Repeated shots add up in the order given instead of the last one winning.
    EXPECT_EQ(o->shots,
              (std::vector<std::pair<long, std::string>>{{10, "early.png"}, {30, "last.png"}}));
    // --prefs has no field of its own here: it arrives as a store.path override, in the same list
    // as the --set entry and ahead of it, as on the command line.
    EXPECT_EQ(o->settings.overrides,
              (std::vector<std::string>{"store.path=/tmp/p.sqlite", "audio.effects_volume=0.5"}));
}

TEST(DesktopOptions, TimesTheStartOnlyWhenAsked) {
    std::string error;
    auto o = parseDesktopArgs({"--time-startup", "--frames", "1"}, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->timeStartup);
    EXPECT_EQ(o->frames, 1);
    EXPECT_FALSE(o->gles);
    // The two frame numbers test false when their options are absent. Zero is refused as a value
    // for --background-at, so it cannot be mistaken for a frame that was asked for.
    EXPECT_FALSE(o->backgroundAt);
    EXPECT_FALSE(o->loseContextAt);
}

TEST(DesktopOptions, RefusesBadArgumentsWithAReason) {
    // The reasons are compared word for word, so rewording a message means changing it here too.
    // Some rows fail on a single value, others only on a combination: --shot-at 10 is a valid
    // number but lies past --frames 9.
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--bogus"}, "unknown argument '--bogus'"},
        {{"level7"}, "unknown argument 'level7'"},
        {{"--scene"}, "--scene needs a value"},
        {{"--seed", "-1"}, "bad value for --seed: '-1' (a whole number of 0 or more)"},
        {{"--frames", "0"}, "bad value for --frames: '0' (a whole number of 1 or more)"},
        {{"--frames", "10x"}, "bad value for --frames: '10x' (a whole number of 1 or more)"},
        {{"--width", "10"}, "bad value for --width: '10' (64 to 16384 pixels)"},
        {{"--background-at", "0"},
         "bad value for --background-at: '0' (a whole number of 1 or more)"},
        {{"--lose-context-at"}, "--lose-context-at needs a value"},
        {{"--screenshot", "a.png"}, "--screenshot needs --frames N"},
        {{"--shot-at", "5", "a.png"}, "--shot-at needs --frames N"},
        {{"--frames", "9", "--shot-at", "10", "a.png"},
         "--shot-at 10 lies after the last frame (9)"},
        {{"--frames", "9", "--shot-at", "0", "a.png"},
         "bad value for --shot-at: '0' (a whole number of 1 or more)"},
        {{"--frames", "9", "--shot-at", "5"}, "--shot-at needs a frame and a file"},
        {{"--record", "a", "--replay", "b"}, "--record and --replay cannot both be given"},
        {{"--prefs"}, "--set, --settings and --prefs need a value"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Every row has at least one argument, which front() relies on to label a failure.
        EXPECT_FALSE(parseDesktopArgs(c.args, &error)) << c.args.front();
        EXPECT_EQ(error, c.reason) << c.args.front();
    }
}

TEST(DesktopOptions, OffersUnknownArgumentsToTheExtensions) {
    // Takes "--speed V" and refuses "--speed 0"; knows nothing else.
    const ExtraArgParser speed = [](const std::vector<std::string>& args, std::size_t i,
                                    std::string* error) {
        // The return value counts the arguments taken from position i: 0 leaves the argument to
        // others, 2 takes the option and its value, and -1 refuses it with the reason in error.
        if (args[i] != "--speed") return 0;
        // The bounds check comes first, so a trailing "--speed" never reads past the end of the
        // list.
        if (i + 1 >= args.size() || args[i + 1] == "0") {
            *error = "no speed";
            return -1;
        }
        return 2;
    };
    std::string error;
    // The empty parser ahead of speed must be passed over, not called. Taking two arguments moves
    // the parse from index 0 to index 2, where --seed is read as usual.
    auto o = parseDesktopArgs({"--speed", "3", "--seed", "5"}, &error, {nullptr, speed});
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->seed, 5u);
    EXPECT_FALSE(parseDesktopArgs({"--seed", "5", "--speed", "0"}, &error, {speed}));
    EXPECT_EQ(error, "no speed");
    // Here speed takes the first two arguments and returns 0 for "--fast", so the ordinary
    // unknown-argument error still applies.
    EXPECT_FALSE(parseDesktopArgs({"--speed", "3", "--fast"}, &error, {speed}));
    EXPECT_EQ(error, "unknown argument '--fast'");
}

}  // namespace
}  // namespace qb
