// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace orvane::platform {

// The queue of the main thread, where everything that touches the state object runs, and the
// clock that its delays are measured on.
class MainQueue {
public:
    using Task = std::function<void()>;
    using TaskID = std::uint64_t;
    using Clock = std::chrono::steady_clock;

    virtual ~MainQueue() = default;

    // Runs the task later on the main thread, after every task posted before it.
    virtual void post(Task task) = 0;
    virtual TaskID postAfter(Clock::duration delay, Task task) = 0;
    // Forgets a delayed task that has not run yet; unknown or finished ids are ignored.
    virtual void cancel(TaskID task) = 0;
    virtual Clock::time_point now() const = 0;
};

} // namespace orvane::platform
