// A recording played back by the headless runner's script player must give the engine the same
// input, frame by frame, as the live window gave it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "desktop/recorder.h"
#include "desktop/sdl_input.h"
#include "platform/engine.h"
#include "platform/script.h"

namespace qb {
namespace {

// What the game can read of the input in one frame.
struct Seen {
    // Finger id, position x and y, movement x and y, and phase. Plain values in a tuple let the
    // defaulted comparison work, and it is exact, with no tolerance for floats.
    std::vector<std::tuple<int, float, float, float, float, int>> touches;
    bool mouse;
    float mx, my;
    bool back;
    float jx, jy;
    int w, h;
    bool operator==(const Seen&) const = default;
};

// Copies the values out, so a snapshot stays as it was when later frames change the engine's
// input. Touches keep the engine's order, which makes a different order count as a difference.
Seen seen(Engine& e) {
    const Input& in = e.input();
    Seen s{{},
           in.mouseButton(),
           in.mousePosition().x,
           in.mousePosition().y,
           in.backKeyDown(),
           in.joystick().x,
           in.joystick().y,
           in.screenWidth(),
           in.screenHeight()};
    for (const Touch& t : in.touches())
        s.touches.emplace_back(t.fingerId, t.position.x, t.position.y, t.deltaPosition.x,
                               t.deltaPosition.y, static_cast<int>(t.phase));
    return s;
}

// Live input of one frame: calls on the feed, before that frame runs.
using FrameInput = std::function<void(InputFeed&)>;

struct Case {
    const char* name;
    std::vector<std::pair<long, FrameInput>> events;  // (frame, input before it)
    // Must be larger than the last event's frame, or that event is never fed. Frames beyond it
    // check that quiet time at the end is recorded too.
    long frames;
};

class RecorderRoundTrip : public testing::TestWithParam<Case> {};

// Runs the case live while recording it, then plays the recorded text into a second, fresh engine
// and compares the two lists of snapshots frame by frame.
TEST_P(RecorderRoundTrip, ReplayFeedsTheSameInputInTheSameFrames) {
    const Case& c = GetParam();
    std::vector<Seen> live, replayed;
    std::string script;
    {
        Engine engine;
        engine.input().setScreenSize(800, 480);
        InputRecorder rec(800, 480, {"test"});
        InputFeed feed(engine.input(), &rec);
        for (long f = 0; f < c.frames; ++f) {
            for (auto& [at, input] : c.events)
                if (at == f) input(feed);
            // Comes after the frame's input and before its step, so the recorder counts that input
            // to the frame about to run. Called earlier, it would shift the input by one frame.
            rec.beforeFrame();
            engine.step(1.f / 60.f);
            live.push_back(seen(engine));
        }
        script = rec.text();
    }
    std::string error;
    auto steps = parseScript(script, "rec", &error);
    ASSERT_TRUE(steps) << error << "\n" << script;
    Engine engine;
    // As the runner does: a leading screen line holds before the first frame.
    engine.input().setScreenSize(steps->front().width, steps->front().height);
    // The steps are moved away here, so the screen size had to be read from them first.
    ScriptPlayer player(std::move(*steps), "rec");
    // The runner's loop without a frame limit: it ends with the script.
    for (;;) {
        const bool acted = player.beforeFrame(engine);
        ASSERT_FALSE(player.failed()) << player.error();
        // A script that ends without acting in this call leaves no frame to run. One that ends
        // while acting still gets a step, so its last input is seen, and the check below the step
        // then stops the loop.
        if (player.finished() && !acted) break;
        engine.step(1.f / 60.f);
        replayed.push_back(seen(engine));
        if (player.finished()) break;
    }
    // Stops the test on unequal lengths, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(replayed.size(), live.size()) << script;
    for (std::size_t i = 0; i < live.size(); ++i)
        EXPECT_TRUE(replayed[i] == live[i]) << "frame " << i << "\n" << script;
}

// Each name becomes part of a test name, so names must be unique and hold only letters, digits and
// underscores.
const Case kCases[] = {
    {"tap_within_one_frame",
     {{3,
       [](InputFeed& f) {
           // Down and up arrive before the same step, so no frame passes between them.
           f.down(0, {100, 200});
           f.up(0);
       }}},
     8},
    {"drag_with_many_moves_per_frame",
     {{0,
       [](InputFeed& f) {
           f.down(0, {10, 10});
       }},
      {1,
       [](InputFeed& f) {
           f.move(0, {11, 12});
           f.move(0, {15, 18});
           // The last of the three moves is the one that counts for the frame. Its fractions also
           // check that coordinates survive being written as text.
           f.move(0, {20.25f, 30.5f});
       }},
      {2,
       [](InputFeed& f) {
           // The same finger id is lifted and put down again before one frame. It then rests
           // without events until frame 6.
           f.move(0, {40, 60});
           f.up(0);
           f.down(0, {41, 61});
           f.move(0, {42, 62});
       }},
      {6, [](InputFeed& f) { f.up(0); }}},
     9},
    {"two_fingers_and_the_mouse",
     {{1,
       [](InputFeed& f) {
           // Finger 1 goes down before finger 0, so order of arrival and order of id differ.
           f.down(1, {300.5f, 100.25f});
       }},
      {2,
       [](InputFeed& f) {
           f.down(0, {50, 50});
           f.move(1, {310, 110});
       }},
      {4,
       [](InputFeed& f) {
           f.up(1);
           f.move(0, {60, 70});
       }},
      {5, [](InputFeed& f) { f.up(0); }}},
     7},
    {"joystick_held_and_released",
     {{2,
       [](InputFeed& f) {
           // Six digits, 0.707107, would read back as another float and fail the exact comparison.
           f.joystick({0.70710677f, 0.70710677f});
       }},
      {5,
       [](InputFeed& f) {
           f.joystick({-1.f, 0.f});
       }},
      {9,
       [](InputFeed& f) {
           f.joystick({0.f, 0.f});
       }}},
     12},
    {"back_and_a_resize",
     {{0, [](InputFeed& f) { f.back(); }},
      {4,
       [](InputFeed& f) {
           // The touch at (1200, 700) fits the new size but not the 800 by 480 the run began with.
           f.screen(1280, 720);
           f.down(0, {1200, 700});
       }},
      {5,
       [](InputFeed& f) {
           f.up(0);
           f.back();
       }}},
     6},
    {"nothing_at_all", {}, 5},
};

// googletest finds this by the argument's type and prints the name in place of the raw bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Recordings, RecorderRoundTrip, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Recorder, WritesWaitsBetweenFramesAndTheRunsLength) {
    InputRecorder rec(640, 360);
    for (int i = 0; i < 3; ++i) rec.beforeFrame();
    rec.fingerDown(0, {1.5f, 2.f});
    rec.fingerMove(0, {3.f, 4.f});
    // Replaces the move before it, since no frame ran between them: only "move 5 6" is written.
    rec.fingerMove(0, {5.f, 6.f});
    rec.beforeFrame();
    rec.beforeFrame();
    rec.fingerUp(0);
    rec.beforeFrame();
    // The closing wait keeps the run's length: 3 + 2 + 2 makes the seven frames counted here.
    rec.beforeFrame();
    EXPECT_EQ(rec.text(),
              "screen 640 360\n"
              "wait_frames 3\n"
              "down 1.5 2\n"
              "move 5 6\n"
              "wait_frames 2\n"
              "up\n"
              "wait_frames 2\n"
              "dump\n");
}

TEST(Recorder, WritesTypingAsTypeAndEraseStepsAScriptReadsBack) {
    InputRecorder rec(640, 360);
    rec.beforeFrame();
    // The spaces at both ends are written as \s and the # as \#, while the inner spaces stay
    // plain.
    rec.typeText(" Too hard #2 ");
    rec.typeText("\r\n");  // the Enter key's text: not text, not written
    rec.eraseText(2);
    rec.beforeFrame();
    const std::string text = rec.text();
    EXPECT_EQ(text,
              "screen 640 360\n"
              "wait_frames 1\n"
              "type \\sToo hard \\#2\\s\n"
              "erase 2\n"
              "wait_frames 1\n"
              "dump\n");
    std::string error;
    const auto steps = parseScript(text, "rec.txt", &error);
    ASSERT_TRUE(steps) << error;
    // Step 0 is the screen line and step 1 the wait, so the typed text is step 2.
    EXPECT_EQ((*steps)[2].text, " Too hard #2 ");
}

}  // namespace
}  // namespace qb
