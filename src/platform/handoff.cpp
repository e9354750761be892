/*
 * Collects tasks under a mutex and runs them in batches on the thread that drains.
 */
#include "platform/handoff.h"

namespace qb {

void HandOffQueue::post(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t HandOffQueue::drain() {
    std::vector<Task> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping the batch out lets tasks run unlocked, so one may call post() without
        // deadlocking.
        batch.swap(tasks_);
    }
    for (Task& task : batch) task();
    return batch.size();
}

void HandOffQueue::clear() {
    std::lock_guard lock(mutex_);
    tasks_.clear();
}

std::size_t HandOffQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace qb
