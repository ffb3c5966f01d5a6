// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/manual_queue.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// Ready tasks run in posting order, and a task posted from inside a running task still runs within
// the same runUntilIdle call, while the task delayed by 2s waits for the clock.
TEST(ManualQueue, RunsTasksInTimeThenPostingOrder) {
    sim::ManualQueue queue;
    std::vector<int> ran;
    queue.postAfter(2s, [&] { ran.push_back(3); });
    queue.post([&] { ran.push_back(1); });
    queue.post([&] {
        ran.push_back(2);
        queue.post([&] { ran.push_back(22); });
    });
    // Three tasks run: the two posted directly and the one posted by the second; the 2s task is
    // not yet due.
    EXPECT_EQ(queue.runUntilIdle(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 22}));

    // One second into the two-second delay the task is still not due; the second advance of 1s
    // makes it due.
    queue.advance(1s);
    EXPECT_EQ(ran.size(), 3u);
    queue.advance(1s);
    EXPECT_EQ(ran.back(), 3);
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(ManualQueue, ACancelledTaskNeverRuns) {
    sim::ManualQueue queue;
    bool ran = false;
    const auto id = queue.postAfter(1s, [&] { ran = true; });
    queue.cancel(id);
    // Cancelling an id that was never handed out is expected to leave the queue unchanged.
    queue.cancel(12345);
    queue.advance(5s);
    EXPECT_FALSE(ran);
}

TEST(ManualQueue, TheClockStandsAtEachTaskWhenItRuns) {
    sim::ManualQueue queue;
    const auto start = queue.now();
    std::vector<std::chrono::steady_clock::duration> seen;
    // Posted out of time order: advance(3s) runs the 1s task first, each seeing now() at its own
    // due time, 1s and then 2s, and afterwards leaves the clock at the full 3s.
    queue.postAfter(2s, [&] { seen.push_back(queue.now() - start); });
    queue.postAfter(1s, [&] { seen.push_back(queue.now() - start); });
    queue.advance(3s);
    EXPECT_EQ(seen, (std::vector<std::chrono::steady_clock::duration>{1s, 2s}));
    EXPECT_EQ(queue.now() - start, 3s);
}

TEST(ManualQueue, AnotherThreadMayPost) {
    sim::ManualQueue queue;
    int value = 0;
    std::thread worker([&] { queue.post([&] { value = 7; }); });
    // Waits for the worker's post before joining, bounded by 10s so the test cannot hang.
    ASSERT_TRUE(queue.waitUntilPending(10s));
    worker.join();
    queue.runUntilIdle();
    EXPECT_EQ(value, 7);
}

} // namespace
} // namespace orvane
