// The game in the desktop front end: its --mode/--level arguments, the scene it opens on and the
// point the keys steer from.
#include <gtest/gtest.h>

#include "menus/load_levels.h"
#include "play_world.h"
#include "shell/desktop_levels.h"
#include "shell/game.h"

namespace qb {
namespace {

using test::json;

// Feeds argument lists to the desktop level extension and checks which scene, run arguments and
// level choice come out. start() plays the desktop's part: it hands parseArg one position at a
// time, then builds run on the fixture's engine and options and lets setUp finish, so the tests
// read the result from options, run and the static members of load_levels. A refusal at either
// stage ends start() with its reason. The last test leaves start() out and asks keyWalker
// directly, before and after a map is loaded.
class DesktopLevels : public test::PlayWorld {
  protected:
    // Offers args to the extension as the desktop does (only "--scene NAME" is the desktop's own
    // here) and sets the run up; the reason of the first refusal, or "".
    std::string start(const std::vector<std::string>& args) {
        // Some tests call start() in a loop, so the extension and the options begin anew;
        // otherwise a mode given in one case could still count in the next.
        ext = desktopLevelExtension();
        options = DesktopOptions{};
        std::string error;
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--scene" && i + 1 < args.size()) {
                options.scene = args[++i];
                continue;
            }
            // A negative result is a refusal explained in error, zero means the argument is not
            // the extension's, and a positive one is how many arguments it used.
            const int taken = ext.parseArg(args, i, &error);
            if (taken < 0) return error;
            if (taken == 0) return "unknown argument '" + args[i] + "'";
            // The loop adds one itself. When --mode and its value are taken together at i = 0,
            // taken is 2, so i becomes 1 here and 2 on the next pass.
            i += static_cast<std::size_t>(taken) - 1;
        }
        // run has to be built on the member options, because setUp writes the chosen scene through
        // it and the tests read it back there.
        run.emplace(DesktopRun{engine, options, {}});
        return ext.setUp(*run, &error) ? "" : error;
    }
    DesktopExtension ext;
    DesktopOptions options;
    std::optional<DesktopRun> run;
};

TEST_F(DesktopLevels, BootsLikeThePhoneWithoutArguments) {
    ASSERT_EQ(start({}), "");
    EXPECT_EQ(options.scene, kBootScene);
    EXPECT_EQ(run->runArgs, "");
    EXPECT_FALSE(load_levels::isLevelBtnPressed_mode1);
    EXPECT_TRUE(engine.hasScene(kBootScene));
}

TEST_F(DesktopLevels, OpensOnTheLevelAskedFor) {
    const struct {
        std::vector<std::string> args;
        int mode, level;
    } cases[] = {
        {{"--mode", "1", "--level", "1"}, 1, 1},
        {{"--mode", "2", "--level", "18"}, 2, 18},
        {{"--level", "7", "--mode", "3"}, 3, 7},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(start(c.args), "");
        EXPECT_EQ(options.scene, kGameplayScene);
        // The run arguments come out with the mode first, also for the third case, which gives the
        // level first.
        EXPECT_EQ(run->runArgs,
                  "--mode " + std::to_string(c.mode) + " --level " + std::to_string(c.level));
        EXPECT_EQ(load_levels::current_mode, c.mode);
        EXPECT_EQ(load_levels::currentLevel, c.level);
        EXPECT_TRUE(engine.hasScene(kGameplayScene));
    }
}

TEST_F(DesktopLevels, AGivenSceneIsKeptAndNoLevelChosen) {
    ASSERT_EQ(start({"--scene", "home"}), "");
    EXPECT_EQ(options.scene, "home");
    EXPECT_EQ(run->runArgs, "");
    EXPECT_FALSE(load_levels::isLevelBtnPressed_mode1);
    EXPECT_TRUE(engine.hasScene("home"));
}

TEST_F(DesktopLevels, RefusesBadLevelArgumentsWithAReason) {
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--mode", "4", "--level", "1"}, "bad value for --mode: '4' (1 to 3)"},
        {{"--mode", "1", "--level", "19"}, "bad value for --level: '19' (1 to 18)"},
        {{"--mode", "1", "--level", "x"}, "bad value for --level: 'x' (1 to 18)"},
        {{"--mode"}, "--mode needs a value"},
        {{"--mode", "1"}, "--mode and --level go together"},
        {{"--mode", "1", "--level", "2", "--scene", "home"},
         "--scene cannot be combined with --mode/--level"},
        {{"--max-seconds", "5"}, "unknown argument '--max-seconds'"},
    };
    // The text for --max-seconds is put together by start() after parseArg returns 0; the other
    // reasons come from the extension through error.
    for (const auto& c : cases) EXPECT_EQ(start(c.args), c.reason) << c.args.front();
}

TEST_F(DesktopLevels, KeysSteerFromTheBurglarOnlyWhenHeWalksByTouch) {
    ext = desktopLevelExtension();
    EXPECT_EQ(ext.keyWalker(engine), std::nullopt) << "no burglar";
    ASSERT_NE(load(test::tiledMap(25, 15,
                                  json::array({test::tiledPoint(1, "burglar", 12.f, 7.f, 15.f)}))),
              nullptr);
    frames(1);
    // The control scheme is a static member, so it outlives the loaded map and is set explicitly
    // before each question.
    GamePlayScript::isJoystick = false;
    const std::optional<Vec3> from = ext.keyWalker(engine);
    ASSERT_TRUE(from);
    EXPECT_NEAR(from->x, burglarObj()->transform().position().x, 1e-4);
    EXPECT_NEAR(from->z, burglarObj()->transform().position().z, 1e-4);
    GamePlayScript::isJoystick = true;
    EXPECT_EQ(ext.keyWalker(engine), std::nullopt) << "joystick scheme";
}

}  // namespace
}  // namespace qb
