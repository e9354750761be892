// Input scripts: parsing, formatting, playing them into a scene, and the headless runner.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "file_limit.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/host_activity.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/script.h"
#include "platform/sim.h"
#include "platform/ui_build.h"
#include "temp_dir.h"

namespace qb {
namespace {

TEST(ScriptParse, BadLinesAreReportedWithFileLineAndProblem) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"jump 1 2", "r.txt:1: unknown step 'jump'"},
        {"# intro\n\ndown 1", "r.txt:3: 'down' takes X Y [F], got 1 argument"},
        {"down_world 1 2 3 4", "r.txt:1: 'down_world' takes X Z [F], got 4 arguments"},
        {"down 1 abc", "r.txt:1: 'down': 'abc' is not a number"},
        {"down 1 nan", "r.txt:1: 'down': 'nan' is not a number"},
        {"down 1 2 12", "r.txt:1: finger must be 0 to 9"},
        {"down 1 2\ndown 3 4", "r.txt:2: finger 0 is already down"},
        {"move 1 2 1", "r.txt:1: finger 1 is not down"},
        {"down 1 2\nup\nup", "r.txt:3: finger 0 is not down"},
        {"wait_frames 2.5", "r.txt:1: 'wait_frames': '2.5' is not a whole number"},
        {"wait_frames -1", "r.txt:1: 'wait_frames' needs a count of 0 or more"},
        {"wait_seconds", "r.txt:1: 'wait_seconds' takes S, got 0 arguments"},
        {"wait_seconds -0.5", "r.txt:1: 'wait_seconds' needs 0 or more seconds"},
        {"screen 0 480", "r.txt:1: 'screen' needs a width and a height of 1 to 16384 pixels"},
        {"joystick 1.5 0", "r.txt:1: 'joystick' values must lie in -1..1"},
        {"tap   # nothing left", "r.txt:1: 'tap' needs a button's object name"},
        {"back now", "r.txt:1: 'back' takes no arguments"},
        {"type   # a comment only", "r.txt:1: 'type' needs the text to type"},
        {"type a\\qb", "r.txt:1: 'type': only \\s (a blank), \\# and \\\\ may follow a backslash"},
        {"type ends in \\",
         "r.txt:1: 'type': only \\s (a blank), \\# and \\\\ may follow a backslash"},
        {"erase 0", "r.txt:1: 'erase' takes a count of 1 to 10000"},
        {"erase x", "r.txt:1: 'erase': 'x' is not a whole number"},
        {"wait_seconds 1e300", "r.txt:1: 'wait_seconds' waits at most 86400 seconds (a day)"},
        {"wait_frames 99999999999999",
         "r.txt:1: 'wait_frames' waits at most 5184000 frames (a day)"},
        {"wait_frames 5184001", "r.txt:1: 'wait_frames' waits at most 5184000 frames (a day)"},
        {"\v\n\f\n \v\t\f \njump", "r.txt:4: unknown step 'jump'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(parseScript(c.text, "r.txt", &error).has_value());
        EXPECT_EQ(error, c.error);
    }
}

TEST(ScriptParse, ReadsEveryStepWithCommentsBlanksAndNamesWithSpaces) {
    const std::string text =
        "# a replay\r\n"
        "screen 1280 720\n"
        "  wait_frames 3   # intro\n"
        "wait_seconds 0.5\n"
        "down 10.5 20 2\n"
        "move_world -3 4 2\n"
        "up 2\n"
        "joystick -1 0.25\n"
        "tap UI Root/pause_btn\n"
        "back\n"
        "dump\n";
    std::string error;
    auto steps = parseScript(text, "r.txt", &error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 10u);
    const auto& s = *steps;
    EXPECT_EQ(s[0].kind, StepKind::Screen);
    EXPECT_EQ(s[0].width, 1280);
    EXPECT_EQ(s[0].line, 2);
    EXPECT_EQ(s[1].frames, 3);
    EXPECT_DOUBLE_EQ(s[2].seconds, 0.5);
    EXPECT_EQ(s[3].kind, StepKind::Down);
    EXPECT_FLOAT_EQ(s[3].x, 10.5f);
    EXPECT_EQ(s[3].finger, 2);
    EXPECT_EQ(s[4].kind, StepKind::MoveWorld);
    // The world steps keep their Z in the y field: "move_world -3 4 2" gives y = 4 for finger 2.
    // That finger has to be down already, which the step before it sees to.
    EXPECT_FLOAT_EQ(s[4].y, 4.f);
    EXPECT_EQ(s[6].kind, StepKind::Joystick);
    // A tap takes the rest of its line as the name, so the blank inside "UI Root" belongs to it
    // and needs no quotes.
    EXPECT_EQ(s[7].name, "UI Root/pause_btn");
    EXPECT_EQ(s[9].kind, StepKind::Dump);
    EXPECT_EQ(s[9].line, 11);
}

TEST(ScriptParse, ByteOrderMarkAndLinesOfOtherBlanksRead) {
    const std::string text =
        "\xEF\xBB\xBFscreen 800 480\r\n"
        "\v\n"
        "\f\r\n"
        "\fwait_frames 86400\v# a long wait\n"
        "tap UI Root\f\n";
    std::string error;
    auto steps = parseScript(text, "r.txt", &error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 3u);
    EXPECT_EQ((*steps)[0].width, 800);
    EXPECT_EQ((*steps)[1].frames, 86400);
    EXPECT_EQ((*steps)[1].line, 4);
    EXPECT_EQ((*steps)[2].name, "UI Root");
}

// The text is already in the form formatStep writes, or the comparison could not be exact: finger
// 0 is left out ("up" against "up 1"), and so is the count of a bare "erase". The input has no
// newline after "dump" while the loop adds one to each step, hence the extra "\n" in the last
// check.
TEST(ScriptFormat, EveryStepReadsBackAsItself) {
    const std::string text =
        "screen 800 480\nwait_frames 12\nwait_seconds 1.25\ndown 100.25 33\nmove 101 34\n"
        "down_world 2.5 -1 1\nmove_world 3 -1 1\nup\nup 1\njoystick 0.5 -1\ntap nxt_btn\n"
        "type \\sToo hard, \\#4 is 50\\\\50\\s\nerase\nerase 3\nback\ndump";
    std::string error;
    auto steps = parseScript(text, "r.txt", &error);
    ASSERT_TRUE(steps) << error;
    // Escapes are resolved in the parsed step: \s gives the blanks at both ends, which would
    // otherwise be lost to trimming, \# gives a # that starts no comment, and a doubled backslash
    // gives one. formatStep has to put them all back.
    EXPECT_EQ((*steps)[11].text, " Too hard, #4 is 50\\50 ");
    EXPECT_EQ((*steps)[13].count, 3);
    std::string again;
    for (const ScriptStep& s : *steps) again += formatStep(s) + "\n";
    EXPECT_EQ(again, text + "\n");
}

TEST(ScriptFile, UnreadableFileIsAnError) {
    test::TempDir dir;
    // An ordinary open of a pipe for reading waits until someone opens it for writing, so the
    // loader has to look at the kind of the path first or this test would hang. The pipe is
    // declared after the folder and therefore goes before it.
    const test::NamedPipe pipe(dir.file("pipe.txt"));
    const std::string folder = std::filesystem::temp_directory_path().string();
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {"/nonexistent/replay.txt", "No such file or directory"},
        {folder, "a folder, not a file"},
        {pipe.path(), "a named pipe, not a file"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(loadScript(c.path, &error)) << c.path;
        // No line was read, so the message carries the path alone, without the line number that
        // parse errors have.
        EXPECT_EQ(error, c.path + ": the input script cannot be read (" + c.reason + ")");
    }
}

// A scene with a top-down camera, a button and a recorder of what the game sees each frame.
class Recorder : public Behaviour {
  public:
    // A copy of the input as update() saw it in one frame. It has to be a copy, because later
    // frames change the engine's input while the tests look at the frames only after the whole
    // script has played.
    struct Frame {
        std::int64_t frame;
        std::vector<Touch> touches;
        Vec2 joystick;
        bool back;
    };
    // One entry for each update, beginning with frame 1, so index i holds frame i + 1: frames[5]
    // is frame 6.
    std::vector<Frame> frames;
    // The frame count at the click and the name of the button clicked. A click made between two
    // frames carries the number of the one already finished.
    std::vector<std::pair<std::int64_t, std::string>> clicks;
    // Defines the method under the name the scene's buttons give in .method. The two strings must
    // match for a click to be recorded.
    void awake() override {
        defineMethod("OnTap", [this] {
            clicks.push_back({engine().clock().frameCount, Ui::BtnName});
        });
    }
    void update() override {
        const Input& in = engine().input();
        frames.push_back(
            {engine().clock().frameCount, in.touches(), in.joystick(), in.backKeyDown()});
    }
};

// The camera stands 20 units up and is pitched by 90 degrees to look straight down, so world X
// runs to the right on screen and world Z runs up. That lets the world steps, which give only X
// and Z, be checked against pixel positions.
void buildScriptScene(Engine& e) {
    GameObject* cam = e.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 20, 0});
    cam->transform().setEulerAngles({90, 0, 0});
    // This is half the height of the view, so 12 units fill the screen from bottom to top. At 720
    // pixels that makes 720 / 12 = 60 pixels per unit, the scale the finger test counts on.
    cam->addComponent<Camera>()->orthographicSize = 6.f;
    GameObject* ui = makeWidget(e, nullptr, {.name = "UI Root", .size = {800, 480}});
    // The recorder sits on the object both buttons name as their target, which is how their clicks
    // reach its "OnTap".
    ui->addComponent<Recorder>();
    makeButton(e, ui,
               {.name = "reload_btn",
                .anchor = anchor::kTopRight,
                .offset = {-60, -30},
                .size = {100, 50},
                .target = ui,
                .method = "OnTap"});
    GameObject* off = makeButton(e, ui,
                                 {.name = "off_btn",
                                  .anchor = anchor::kTopLeft,
                                  .offset = {60, -30},
                                  .size = {100, 50},
                                  .target = ui,
                                  .method = "OnTap"});
    // Only the hit box is switched off. The object itself stays active, so a tap still finds it by
    // name and must then refuse it with a message of its own, different from the one for a missing
    // name.
    off->getComponent<BoxCollider>()->setEnabled(false);
}

// What one played script leaves behind. The recorder belongs to the engine's scene and is only
// pointed to, so read it while that Engine is alive.
struct Played {
    Recorder* rec = nullptr;
    std::vector<std::int64_t> dumpFrames;
    std::string error;
    int frames = 0;
};

// Plays a script with the same two beats for each frame: beforeFrame applies the steps that are
// due, then step runs one frame of 1/60 second in which the game sees them. The scene is loaded
// before the recorder is looked up and before the first frame, so no frame goes unrecorded.
Played play(Engine& e, const std::string& text) {
    e.registerScene("script", buildScriptScene);
    e.loadSceneNow("script");
    std::string error;
    auto steps = parseScript(text, "s.txt", &error);
    EXPECT_TRUE(steps) << error;
    Played out;
    out.rec = e.findObjectOfType<Recorder>();
    ScriptPlayer player(*steps, "s.txt");
    // Called from within beforeFrame, when the clock still shows the last finished frame. A dump
    // between frames 5 and 6 is therefore noted as 5.
    player.onDump = [&](const ScriptStep&) { out.dumpFrames.push_back(e.clock().frameCount); };
    // The cap of 1000 frames ends the test even if the player never reports that it is finished.
    while (!player.finished() && out.frames < 1000) {
        player.beforeFrame(e);
        // Checked before the engine steps, so a step that fails costs no frame and the count holds
        // only the frames that ran before it.
        if (player.failed()) break;
        e.step(1.f / 60.f);
        ++out.frames;
    }
    out.error = player.error();
    return out;
}

TEST(ScriptPlayerTest, DrivesFingersAtWorldPointsButtonsJoystickAndBack) {
    Engine e;
    Played p = play(e,
                    "screen 1280 720\n"
                    "down_world 1 1\n"     // applied before frame 1
                    "wait_frames 2\n"      // frames 1 and 2
                    "move 10 20\n"         // before frame 3
                    "wait_seconds 0.05\n"  // 3 frames: 3, 4, 5
                    "up\n"                 // before frame 6
                    "dump\n"
                    "tap reload_btn\n"
                    "joystick 0 1\n"
                    "back\n"
                    "wait_frames 1\n"
                    "joystick 0 0\n");
    ASSERT_EQ(p.error, "");
    const auto& f = p.rec->frames;
    ASSERT_GE(f.size(), 7u);
    // The top-down camera shows (1, 0, 1) at 60 pixels per unit right and up of the centre.
    ASSERT_EQ(f[0].touches.size(), 1u);
    EXPECT_EQ(f[0].touches[0].phase, TouchPhase::Began);
    // The centre of a 1280 by 720 screen is (640, 360). One unit right and one up adds 60 pixels
    // to each, which gives (700, 420), with y counted from the bottom.
    EXPECT_NEAR(f[0].touches[0].position.x, 700.f, 1e-3f);
    EXPECT_NEAR(f[0].touches[0].position.y, 420.f, 1e-3f);
    EXPECT_EQ(f[1].touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(f[2].touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(f[2].touches[0].position, Vec2(10, 20));
    // The finger moved only before frame 3, so by frame 5 it is at rest again, still held by the
    // wait.
    EXPECT_EQ(f[4].touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(f[5].frame, 6);
    ASSERT_EQ(f[5].touches.size(), 2u);  // the lift, and the joystick's finger going down
    EXPECT_EQ(f[5].touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(f[5].touches[1].fingerId, Input::kJoystickFinger);
    EXPECT_EQ(f[5].joystick, Vec2(0, 1));
    EXPECT_TRUE(f[5].back);
    EXPECT_FALSE(f[6].back);
    EXPECT_EQ(f[6].touches.back().phase, TouchPhase::Ended);  // joystick let go
    EXPECT_EQ(f[6].joystick, Vec2(0.f));
    // The tap and the dump came between frames 5 and 6.
    EXPECT_EQ(p.dumpFrames, std::vector<std::int64_t>{5});
    ASSERT_EQ(p.rec->clicks.size(), 1u);
    // The tap clicks the button at once instead of sending a finger through the next frame, so the
    // clock has not yet moved on to 6.
    EXPECT_EQ(p.rec->clicks[0].first, 5);
    EXPECT_EQ(p.rec->clicks[0].second, "reload_btn");
    // The waits take 2 + 3 + 1 = 6 frames. The closing joystick step needs one more for the game
    // to see the stick let go.
    EXPECT_EQ(p.frames, 7);
}

TEST(ScriptPlayerTest, TapThatCannotBeTakenStopsTheScriptNamingTheLine) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"tap nope", "s.txt:2: tap: no active object named 'nope'"},
        {"tap UI Root", "s.txt:2: tap: 'UI Root' has no button or text field"},
        {"type hello", "s.txt:2: type: no text field has the focus (tap one first)"},
        {"erase 2", "s.txt:2: erase: no text field has the focus (tap one first)"},
        {"tap off_btn",
         "s.txt:2: tap: the button 'off_btn' does not react now (switched off or its hit box "
         "disabled)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Engine e;
        Played p = play(e, std::string("wait_frames 1\n") + c.line + "\nwait_frames 5\n");
        EXPECT_EQ(p.error, c.error);
        EXPECT_EQ(p.frames, 1);
        EXPECT_TRUE(p.rec->clicks.empty());
    }
}

// ---- the runner

class SimTest : public testing::Test {
  protected:
    // The clock's tick count in the name keeps the folder of one test apart from those of others.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("qb-sim-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Writes the text and returns the full path, ready to be passed to --input. The stream is a
    // temporary that closes at the end of its statement, so the text is written out before the
    // path is used. An existing file of that name is replaced.
    std::string file(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path) << text;
        return path;
    }
    // Runs the simulator inside the test process and returns its exit code. Both streams are
    // emptied first, so each check sees one run only; two reports in a row would not parse as one
    // JSON document.
    int run(const std::vector<std::string>& args,
            const std::vector<SimExtension>& extensions = {}) {
        out_.str("");
        err_.str("");
        return runSim(args, out_, err_, extensions);
    }
    // The whole output must be one JSON document, or parse throws. Call it only after a run that
    // printed a report, not after one that ended with exit code 2, which leaves the output empty.
    nlohmann::json report() const { return nlohmann::json::parse(out_.str()); }

    std::filesystem::path dir_;
    std::ostringstream out_, err_;
};

TEST_F(SimTest, DemoSceneRunsAScriptAndReportsDumpsAndLog) {
    const std::string script = file("demo.txt",
                                    "screen 800 480\n"
                                    "wait_frames 10\n"
                                    "tap demo_btn\n"
                                    "wait_frames 5\n"
                                    "dump\n");
    ASSERT_EQ(run({"--input", script, "--seed", "42", "--prefs", (dir_ / "p.sqlite").string()}), 0)
        << err_.str();
    EXPECT_EQ(err_.str(), "");
    const auto r = report();
    EXPECT_EQ(r["scene"], "demo");
    EXPECT_EQ(r["frames"], 15);
    // The two waits make 10 + 5 = 15 frames, and 15 / 60 is 0.25 seconds.
    EXPECT_NEAR(r["time"].get<double>(), 0.25, 1e-6);
    EXPECT_EQ(r["seed"], 42);
    EXPECT_EQ(r["script_finished"], true);
    ASSERT_EQ(r["dumps"].size(), 1u);
    // The dump follows the last wait, so it shows frame 15 and adds no frame of its own.
    EXPECT_EQ(r["dumps"][0]["frame"], 15);
    EXPECT_EQ(r["dumps"][0]["line"], 5);
    EXPECT_GT(r["objects"].get<int>(), 5);
    const auto log = r["log"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(log.begin(), log.end(), "demo_btn clicked"), log.end());
    EXPECT_TRUE(std::filesystem::exists(dir_ / "p.sqlite"));
}

// The first dump falls due just as the tenth frame ends, where the limit also strikes, and it must
// still be taken. The second lies behind a wait of 100 frames and is dropped, so the script counts
// as unfinished. The last run has no script: half a second at 60 frames per second is 30 frames.
TEST_F(SimTest, FrameLimitCutsTheScriptAndStillTakesTheDumpsDueAtTheEnd) {
    const std::string script = file("cut.txt", "wait_frames 10\ndump\nwait_frames 100\ndump\n");
    ASSERT_EQ(run({"--input", script, "--frames", "10"}), 0) << err_.str();
    const auto r = report();
    EXPECT_EQ(r["frames"], 10);
    EXPECT_EQ(r["dumps"].size(), 1u);
    EXPECT_EQ(r["script_finished"], false);
    ASSERT_EQ(run({"--seconds", "0.5"}), 0) << err_.str();
    EXPECT_EQ(report()["frames"], 30);
}

// A step that acts is applied before a frame, so the game needs that frame to notice it: the lift
// after three waited frames makes 3 + 1 = 4. Waits and dumps leave nothing for a further frame to
// show.
TEST_F(SimTest, WithoutALimitTheRunEndsWithTheScriptsLastFrame) {
    const struct {
        const char* script;
        int frames;
    } cases[] = {
        {"wait_frames 10\n", 10},                // a closing wait gets all its frames
        {"wait_frames 10\ndump\n", 10},          // a closing dump adds none
        {"down 10 10\nwait_frames 3\nup\n", 4},  // the last step that acts gets one
        {"# nothing to do\n", 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(run({"--input", file("s.txt", c.script)}), 0) << err_.str();
        EXPECT_EQ(report()["frames"], c.frames) << c.script;
    }
}

// Bad options, bad scripts and steps that fail during play all end alike: exit code 2, no report
// on the output, and the reason on the error stream behind the program's name.
TEST_F(SimTest, BadArgumentsAndBadScriptsExitWithTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::string bad = file("bad.txt", "wait_frames 1\ndown 1\n");
    // This script parses without error and fails only once it is played, after one frame. Even
    // then no partial report may appear, unlike the script above it, which is refused while being
    // parsed.
    const std::string badTap = file("tap.txt", "wait_frames 1\ntap nothing_here\n");
    const Case cases[] = {
        {{"--frames", "ten"}, "--frames needs a number of 0 or more, got 'ten'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--seed", "-1"}, "--seed needs a number of 0 or more, got '-1'"},
        {{"--frames", "3", "--seconds", "1"}, "--frames and --seconds cannot both be given"},
        {{"--wat"}, "unknown option '--wat'"},
        {{"--scene", "nowhere"}, "unknown scene 'nowhere'"},
        {{"--input", bad}, bad + ":2: 'down' takes X Y [F], got 1 argument"},
        {{"--input", badTap}, badTap + ":2: tap: no active object named 'nothing_here'"},
        {{"--input", dir_.string()},
         dir_.string() + ": the input script cannot be read (a folder, not a file)"},
        {{"--seconds", "1e300"}, "--seconds runs at most 86400 seconds (a day), got '1e300'"},
        {{"--frames", "99999999999999999999"},
         "--frames runs at most 5184000 frames (a day), got '99999999999999999999'"},
        {{"--frames", "5184001"}, "--frames runs at most 5184000 frames (a day), got '5184001'"},
        {{"--set", "display.widht=800"}, "a --set value was not taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(run(c.args), 2);
        EXPECT_EQ(out_.str(), "");
        // The message is searched for, not compared whole, so other text may stand around it.
        EXPECT_NE(err_.str().find("quobblet-sim: " + c.error), std::string::npos) << err_.str();
    }
}

// One extension adds an option, picks the scene, ends the run and adds to the report. Its
// callbacks share the local level: parseArg fills it in, and isOver and addToReport read it later,
// so it has to outlive the run.
TEST_F(SimTest, ExtensionsAddOptionsSetUpEndTheRunAndAddToTheReport) {
    int level = 0;
    SimExtension ext;
    // The result tells the runner how many arguments were taken: 0 leaves the argument to others,
    // 2 covers the option and its value, and -1 stops the run with the message in error.
    ext.parseArg = [&](const std::vector<std::string>& args, std::size_t i, std::string* error) {
        if (args[i] != "--level") return 0;
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            *error = "--level needs a number";
            return -1;
        }
        level = std::stoi(args[i + 1]);
        return 2;
    };
    ext.setUp = [&](SimRun& run, std::string*) {
        run.engine.registerScene("level", buildScriptScene);
        run.options.scene = "level";
        return true;
    };
    // Asked with the frame count so far, this ends the run at frame 7, long before the script's
    // wait of 100 frames is over.
    ext.isOver = [&](SimRun& run) { return run.frame >= level; };
    ext.addToReport = [&](SimRun& run, nlohmann::json& r) { r["level"] = level; };
    ext.addToDump = [&](SimRun&, nlohmann::json& d) { d["clicks"] = 0; };

    const std::string script = file("ext.txt", "dump\nwait_frames 100\n");
    ASSERT_EQ(run({"--level", "7", "--input", script}, {ext}), 0) << err_.str();
    const auto r = report();
    EXPECT_EQ(r["scene"], "level");
    EXPECT_EQ(r["frames"], 7);
    EXPECT_EQ(r["level"], 7);
    EXPECT_EQ(r["dumps"][0]["clicks"], 0);

    EXPECT_EQ(run({"--level"}, {ext}), 2);
    EXPECT_NE(err_.str().find("--level needs a number"), std::string::npos);
}

// The runner's report lists the run's calls into the host activity, in order, and only this run's.
TEST_F(SimTest, ReportListsTheCallsIntoTheHostActivity) {
    // Made before the run starts, so it must be missing from the exact list compared below.
    HostActivity::get().call("stale", {});
    SimExtension ext;
    ext.setUp = [](SimRun& run, std::string*) {
        // The calls are made while the scene is being built, so they fall inside the run and
        // belong in its report. Their text shows strings in quotes, and numbers and truth values
        // bare.
        run.engine.registerScene("host", [](Engine& e) {
            buildScriptScene(e);
            HostActivity::get().call("set_AppId", {std::string("4821")});
            HostActivity::get().call("setAdLayout", {1, 0});
            HostActivity::get().call("hideAds", {false});
        });
        run.options.scene = "host";
        return true;
    };
    ASSERT_EQ(run({"--frames", "2"}, {ext}), 0) << err_.str();
    EXPECT_EQ(report()["host_calls"],
              nlohmann::json({"set_AppId(\"4821\")", "setAdLayout(1, 0)", "hideAds(false)"}));
    ASSERT_EQ(run({"--frames", "2"}), 0) << err_.str();
    // The second run has no extension and makes no such calls. The list must be present and empty,
    // with nothing carried over from the run before.
    EXPECT_EQ(report()["host_calls"], nlohmann::json::array());
}

TEST_F(SimTest, SavesThatCannotBeWrittenAreReportedWithTheirKeysAndExitThree) {
    SimExtension ext;
    // Used here as a hook between frames: it writes one large value at frame 1 and always returns
    // false, so the frame limit of 3 ends the run.
    ext.isOver = [](SimRun& run) {
        if (run.frame == 1) prefStore().setString("big", std::string(300000, 'x'));
        return false;
    };
    const std::string store = (dir_ / "prefs.sqlite").string();
    {
        // The value of 300000 characters cannot fit into a file limited to 65536 bytes, so the
        // save fails. The block ends the limit before the second run, which writes the same value
        // to the same store and must succeed.
        test::FileSizeLimit full(65536);
        EXPECT_EQ(run({"--scene", "demo", "--frames", "3", "--prefs", store}, {ext}), 3);
    }
    EXPECT_NE(err_.str().find("progress could not be saved to " + store), std::string::npos)
        << err_.str();
    // Exit code 3 still comes with a full report, unlike code 2, so the run's results can be read
    // along with the keys that were not saved.
    EXPECT_EQ(report()["progress_saved"], false);
    EXPECT_EQ(report()["unsaved_keys"], nlohmann::json::array({"big"}));

    ASSERT_EQ(run({"--scene", "demo", "--frames", "3", "--prefs", store}, {ext}), 0) << err_.str();
    EXPECT_EQ(report()["progress_saved"], true);
    EXPECT_FALSE(report().contains("unsaved_keys"));
    // The store lies in the test's folder, so it is closed before TearDown removes that folder.
    prefStore().close();
}

}  // namespace
}  // namespace qb
