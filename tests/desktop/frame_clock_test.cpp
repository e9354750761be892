// The desktop loop's wall clock: frames stepped for the real time that passed, with the catch-up
// after a stall capped, and the wait that keeps drawing from outpacing the steps.
#include "desktop/frame_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace qb {
namespace {

constexpr double kFrame = FrameClock::kFrameTime;

TEST(FrameClock, StepsTheFramesThatRealTimeCoversAndCapsTheCatchUp) {
    struct Case {
        const char* what;
        std::vector<double> elapsed;  // real time of each turn of the loop
        std::vector<int> frames;      // frames stepped in each
    } cases[] = {
        {"a steady 60 Hz", {kFrame, kFrame, kFrame}, {1, 1, 1}},
        {"a fast loop steps every other turn",
         {kFrame / 2, kFrame / 2, kFrame / 2, kFrame / 2},
         {0, 1, 0, 1}},
        {"a 30 Hz display steps two a turn", {2 * kFrame, 2 * kFrame}, {2, 2}},
        {"the rest of a frame carries over", {1.5 * kFrame, 1.5 * kFrame}, {1, 2}},
        // Half a second lost to a window drag: five frames, the rest let go, then back in step.
        {"a stall catches up five frames at most", {0.5, kFrame, kFrame}, {5, 1, 1}},
        {"ten seconds asleep", {10.0, 0.0, kFrame}, {5, 0, 1}},
        {"a clock that goes back counts nothing", {-1.0, kFrame}, {0, 1}},
    };
    for (const Case& c : cases) {
        FrameClock clock;
        std::vector<int> got;
        // A hair over each time, as measured time is: the count must not fall a frame short.
        for (double e : c.elapsed) got.push_back(clock.framesFor(e > 0 ? e + 1e-9 : e));
        EXPECT_EQ(got, c.frames) << c.what;
    }
}

TEST(FrameClock, WaitsOutTheRestOfAFrameOnlyWhenThereIsTimeLeft) {
    EXPECT_NEAR(FrameClock::waitAfter(0.0), kFrame, 1e-12);
    EXPECT_NEAR(FrameClock::waitAfter(0.004), kFrame - 0.004, 1e-12);
    EXPECT_EQ(FrameClock::waitAfter(kFrame - 0.0005), 0.0) << "too short a wait to be kept";
    EXPECT_EQ(FrameClock::waitAfter(kFrame), 0.0);
    EXPECT_EQ(FrameClock::waitAfter(0.1), 0.0) << "a slow frame waits for nothing";
}

}  // namespace
}  // namespace qb
