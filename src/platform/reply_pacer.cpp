#include "platform/reply_pacer.h"

#include <chrono>
#include <thread>
#include <vector>

#include "platform/handoff.h"
#include "platform/log.h"

namespace qb {

std::uint64_t ReplyPacer::expect(std::int64_t frame) {
    const std::uint64_t ticket = ++next_;
    // Desktop answers are due at once; handOver then runs them as they come in.
    waiting_[ticket] = {frames_ > 0 ? frame + frames_ : frame, false, {}};
    return ticket;
}

void ReplyPacer::arrive(std::uint64_t ticket, Task task) {
    auto it = waiting_.find(ticket);
    if (it == waiting_.end()) return;  // given up on, or cleared by a new run
    it->second.in = true;
    it->second.task = std::move(task);
}

void ReplyPacer::handOver(std::int64_t frame, HandOffQueue& queue, int maxWaitMs) {
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::milliseconds(maxWaitMs);
    for (;;) {
        // Headless: every answer due now must be in before any runs, so they run in ticket order
        // whatever order the server answered in.
        bool missing = false;
        for (const auto& [ticket, w] : waiting_)
            if (w.due <= frame && !w.in && frames_ > 0) missing = true;
        if (!missing || Clock::now() >= giveUp) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        queue.drain();
    }
    std::vector<Task> due;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->second.due > frame) {
            ++it;
        } else if (it->second.in) {
            due.push_back(std::move(it->second.task));
            it = waiting_.erase(it);
        } else if (frames_ > 0) {
            logLine("no answer came for a paced request; it is dropped");
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (Task& t : due) t();
}

}  // namespace qb
