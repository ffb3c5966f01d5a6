// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/main_queue.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace orvane::sim {

// A main queue that runs only when a test says so, on a virtual clock that moves only when a
// test advances it: every ordering of main-thread work can be stepped through without sleeping.
// Other threads (the store's worker) may post; tasks run only on the thread that drives it.
class ManualQueue final : public platform::MainQueue {
public:
    void post(Task task) override;
    TaskID postAfter(Clock::duration delay, Task task) override;
    void cancel(TaskID task) override;
    Clock::time_point now() const override;

    // Runs the earliest task that is due; false when none is.
    bool runOne();
    // Runs due tasks, including those they post, until none is due. Returns how many ran.
    std::size_t runUntilIdle();
    // Moves the clock forward, running each task as its time comes, in time order.
    void advance(Clock::duration duration);
    std::size_t pending() const;
    // Blocks until some task is queued (posted from another thread, say); false on timeout.
    bool waitUntilPending(std::chrono::milliseconds timeout);

private:
    std::optional<Task> takeDue();

    // Ordered by due time, then by posting order.
    using Key = std::pair<Clock::time_point, TaskID>;
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::map<Key, Task> tasks_;
    TaskID nextID_ = 1;
    Clock::time_point now_{};
};

} // namespace orvane::sim
