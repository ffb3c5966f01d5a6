// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/serial_executor.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace orvane {
namespace {

// The checks after the inner scope pass only if destroying the executor waits for every job
// already given, since ran and threads are read with no other synchronisation.
TEST(SerialExecutor, RunsJobsInOrderOnOneThreadOfItsOwn) {
    std::vector<int> ran;
    std::set<std::thread::id> threads;
    {
        SerialExecutor executor;
        for (int job = 0; job < 100; ++job)
            executor.run([&, job] {
                ran.push_back(job);
                threads.insert(std::this_thread::get_id());
            });
    } // the jobs given before the end still run
    ASSERT_EQ(ran.size(), 100u);
    for (int job = 0; job < 100; ++job)
        EXPECT_EQ(ran[static_cast<std::size_t>(job)], job);
    // One thread id over all 100 jobs, and one that differs from the test's own, shows the jobs
    // ran serially on a single worker and not on the caller.
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

} // namespace
} // namespace orvane
