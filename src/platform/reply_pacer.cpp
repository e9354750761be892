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
        bool missing = false;
        std::vector<Task> due;
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (it->second.due > frame) {
                ++it;
            } else if (it->second.in) {
                due.push_back(std::move(it->second.task));
                it = waiting_.erase(it);
            } else {
                missing = missing || frames_ > 0;
                ++it;
            }
        }
        for (Task& t : due) t();
        if (!missing) return;
        if (Clock::now() >= giveUp) {
            for (auto it = waiting_.begin(); it != waiting_.end();) {
                if (it->second.due <= frame && !it->second.in) {
                    Log("no answer came for a paced request; it is dropped");
                    it = waiting_.erase(it);
                } else {
                    ++it;
                }
            }
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        queue.drain();
    }
}

ReplyPacer& replyPacer() {
    static ReplyPacer pacer;
    return pacer;
}

}  // namespace qb
