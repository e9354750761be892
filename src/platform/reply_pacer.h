#pragma once
// Paces the answers of outside services (HTTP replies) into the game. A request takes a ticket in
// the frame it is made; its answer, handed back through the hand-off queue, is given to the game at
// the queue's drain point (Engine::step, right after input):
//   - frames 0 (the desktop game): in the first frame after it arrived;
//   - frames N > 0 (headless runs): exactly N frames after the request's frame, waiting there for
//     an answer that is not in yet, so the same seed, script and server scenario give the same
//     run however fast the server and the machine are.
// Answers due in the same frame run in ticket order.
#include <cstdint>
#include <functional>
#include <map>

namespace qb {

class HandOffQueue;

class ReplyPacer {
  public:
    using Task = std::function<void()>;

    void setFrames(int frames) { frames_ = frames < 0 ? 0 : frames; }
    int frames() const { return frames_; }

    // Main thread, when the request is made in frame `frame`.
    std::uint64_t expect(std::int64_t frame);
    // Main thread (a hand-off task): the answer for the ticket.
    void arrive(std::uint64_t ticket, Task task);
    // The drain point of frame `frame`: runs the answers that are due, draining `queue` while it
    // waits for one that is due and not in. A ticket whose answer never comes (its worker stopped)
    // is given up after maxWaitMs, with a log line.
    void handOver(std::int64_t frame, HandOffQueue& queue, int maxWaitMs = 120000);
    // Tickets not handed over yet.
    std::size_t outstanding() const { return waiting_.size(); }
    // Forgets every ticket (a new run).
    void clear() { waiting_.clear(); }

  private:
    struct Waiting {
        std::int64_t due;
        bool in = false;
        Task task;
    };
    int frames_ = 0;
    std::uint64_t next_ = 0;
    std::map<std::uint64_t, Waiting> waiting_;
};

// The process's pacer, handed over by the running engine once per frame.
ReplyPacer& replyPacer();

}  // namespace qb
