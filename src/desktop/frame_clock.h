#pragma once
// The desktop loop's wall clock. The game steps in fixed frames of 1/60 s; the real time that
// passed decides how many to step in each turn of the loop, and the loop waits out what is left of
// a frame so that it never draws more often than the game steps.
namespace qb {

class FrameClock {
  public:
    static constexpr double kFrameTime = 1.0 / 60.0;
    // After a stall (a window drag, a slow frame) the game catches up at most this many frames and
    // lets the rest of the lost time go, rather than racing.
    static constexpr int kMaxCatchUp = 5;

    // The frames to step for `elapsed` seconds of real time since the last call; what is left
    // over, less than a frame, counts toward the next call.
    int framesFor(double elapsed);
    // How long to wait, in seconds, after a turn of the loop that took `spent` seconds: the rest
    // of the frame, or nothing when the turn took about a frame or more.
    static double waitAfter(double spent);

  private:
    double behind_ = 0.0;
};

}  // namespace qb
