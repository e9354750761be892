#pragma once
// The main-thread hand-off queue. Work that runs off the main thread (mail, HTTP) never touches
// game objects; it posts a task here, and the engine runs every posted task at one fixed point of
// the frame (Engine::step, right after input), so behaviours only ever run on the main thread.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace qb {

class HandOffQueue {
  public:
    using Task = std::function<void()>;

    // Any thread.
    void post(Task task);
    // Main thread: runs the tasks posted so far, in posting order; a task posted while they run
    // waits for the next drain. Returns how many ran.
    std::size_t drain();
    std::size_t pending() const;
    // Forgets the tasks posted so far, unrun (a new run).
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

// The process's one queue (run_context.h), drained by the running engine once per frame.
HandOffQueue& mainThreadQueue();

}  // namespace qb
