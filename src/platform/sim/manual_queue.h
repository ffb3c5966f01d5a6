#pragma once

#include "platform/main_queue.h"

#include <map>
#include <utility>

namespace orvane::sim {

// A main queue that runs only when a test says so, on a virtual clock that moves only when a
// test advances it: every ordering of main-thread work can be stepped through without sleeping.
class ManualQueue final : public platform::MainQueue {
public:
    void post(Task task) override;
    TaskID postAfter(Clock::duration delay, Task task) override;
    void cancel(TaskID task) override;
    Clock::time_point now() const override { return now_; }

    // Runs the earliest task that is due; false when none is.
    bool runOne();
    // Runs due tasks, including those they post, until none is due. Returns how many ran.
    std::size_t runUntilIdle();
    // Moves the clock forward, running each task as its time comes, in time order.
    void advance(Clock::duration duration);
    std::size_t pending() const { return tasks_.size(); }

private:
    // Ordered by due time, then by posting order.
    using Key = std::pair<Clock::time_point, TaskID>;
    std::map<Key, Task> tasks_;
    TaskID nextID_ = 1;
    Clock::time_point now_{};
};

} // namespace orvane::sim
