#include "desktop/frame_clock.h"

#include <algorithm>

namespace qb {

int FrameClock::framesFor(double elapsed) {
    behind_ = std::min(behind_ + std::max(elapsed, 0.0), kFrameTime * kMaxCatchUp);
    const int frames = static_cast<int>(behind_ / kFrameTime);
    behind_ -= frames * kFrameTime;
    return frames;
}

double FrameClock::waitAfter(double spent) {
    // A millisecond of slack: a wait that short would oversleep on most systems.
    return spent < kFrameTime - 0.001 ? kFrameTime - spent : 0.0;
}

}  // namespace qb
