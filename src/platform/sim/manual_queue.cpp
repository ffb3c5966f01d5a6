/*
 * Tasks are kept in a map ordered by due time, then id. runOne takes the earliest due task, and
 * advance moves the virtual clock to each due time in turn.
 */
#include "platform/sim/manual_queue.h"

#include <algorithm>

namespace orvane::sim {

void ManualQueue::post(Task task) {
    postAfter(Clock::duration::zero(), std::move(task));
}

ManualQueue::TaskID ManualQueue::postAfter(Clock::duration delay, Task task) {
    const TaskID id = nextID_++;
    // A negative delay counts as zero, so that task is due now, after those posted earlier.
    tasks_.emplace(Key{now_ + std::max(delay, Clock::duration::zero()), id}, std::move(task));
    return id;
}

void ManualQueue::cancel(TaskID id) {
    std::erase_if(tasks_, [id](const auto& entry) { return entry.first.second == id; });
}

bool ManualQueue::runOne() {
    if (tasks_.empty() || tasks_.begin()->first.first > now_)
        return false;
    // Taken out of the map before it runs, so the task may post or cancel freely.
    Task task = std::move(tasks_.begin()->second);
    tasks_.erase(tasks_.begin());
    task();
    return true;
}

std::size_t ManualQueue::runUntilIdle() {
    std::size_t ran = 0;
    while (runOne())
        ++ran;
    return ran;
}

void ManualQueue::advance(Clock::duration duration) {
    const Clock::time_point end = now_ + duration;
    while (!tasks_.empty() && tasks_.begin()->first.first <= end) {
        now_ = std::max(now_, tasks_.begin()->first.first);
        runOne();
    }
    now_ = end;
}

} // namespace orvane::sim
