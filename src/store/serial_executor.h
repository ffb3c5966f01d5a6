// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orvane {

// One worker thread that runs the jobs given to it one at a time, in the order given.
// Destroying the executor lets the jobs already given finish, then ends the thread.
class SerialExecutor {
public:
    using Job = std::function<void()>;

    SerialExecutor();
    ~SerialExecutor();
    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;

    void run(Job job);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable given_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace orvane
