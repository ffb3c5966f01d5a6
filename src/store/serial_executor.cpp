// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/serial_executor.h"

namespace orvane {

SerialExecutor::SerialExecutor() : thread_([this] { work(); }) {}

SerialExecutor::~SerialExecutor() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // The worker is woken after the flag is set and the lock released. It keeps taking jobs until
    // the queue is empty, so join() waits for every job already given.
    given_.notify_one();
    thread_.join();
}

void SerialExecutor::run(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    given_.notify_one();
}

void SerialExecutor::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            given_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // A stop request with jobs still queued does not end the loop. The thread returns only
            // once stopping_ is set and the queue is empty.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The job runs without the lock, so run() may add jobs meanwhile, even from inside a job.
        job();
    }
}

} // namespace orvane
