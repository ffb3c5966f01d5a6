// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/manual_queue.h"

#include <algorithm>

namespace orvane::sim {

void ManualQueue::post(Task task) {
    postAfter(Clock::duration::zero(), std::move(task));
}

// A negative delay is raised to zero, so no task falls due before it was posted. The id breaks
// ties between equal due times and lets cancel find the task. The notification wakes
// waitUntilPending.
ManualQueue::TaskID ManualQueue::postAfter(Clock::duration delay, Task task) {
    std::lock_guard lock(mutex_);
    const TaskID id = nextID_++;
    tasks_.emplace(Key{now_ + std::max(delay, Clock::duration::zero()), id}, std::move(task));
    posted_.notify_all();
    return id;
}

void ManualQueue::cancel(TaskID id) {
    std::lock_guard lock(mutex_);
    std::erase_if(tasks_, [id](const auto& entry) { return entry.first.second == id; });
}

ManualQueue::Clock::time_point ManualQueue::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

std::size_t ManualQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

bool ManualQueue::waitUntilPending(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting, so a task already queued returns true at once.
    return posted_.wait_for(lock, timeout, [this] { return !tasks_.empty(); });
}

std::optional<ManualQueue::Task> ManualQueue::takeDue() {
    std::lock_guard lock(mutex_);
    // The map's first entry is the earliest due and, among equal times, the first posted.
    if (tasks_.empty() || tasks_.begin()->first.first > now_)
        return std::nullopt;
    Task task = std::move(tasks_.begin()->second);
    tasks_.erase(tasks_.begin());
    return task;
}

// The task runs outside the lock, so it may post further tasks.
bool ManualQueue::runOne() {
    auto task = takeDue();
    if (!task)
        return false;
    (*task)();
    return true;
}

std::size_t ManualQueue::runUntilIdle() {
    std::size_t ran = 0;
    while (runOne())
        ++ran;
    return ran;
}

// The clock steps to each task's due time before that task runs, so now() inside the task reads
// that time. Tasks posted meanwhile that fall due before end also run. From 0, advance(10ms) with
// tasks at 3ms and 7ms sets 3 and runs one, then 7 and runs the other, then 10.
void ManualQueue::advance(Clock::duration duration) {
    Clock::time_point end;
    {
        std::lock_guard lock(mutex_);
        end = now_ + duration;
    }
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty() || tasks_.begin()->first.first > end) {
                now_ = end;
                return;
            }
            // max keeps the clock from going back for a task that is already due.
            now_ = std::max(now_, tasks_.begin()->first.first);
        }
        runOne();
    }
}

} // namespace orvane::sim
