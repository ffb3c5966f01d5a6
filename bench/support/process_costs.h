// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a running program costs the machine, read from /proc: its resident memory, its main
// thread's CPU time, and the wake-ups of its threads between two readings.

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <sys/types.h>

namespace orvane::bench {

// The process's resident memory (VmRSS) in megabytes; nothing when the process is gone.
std::optional<double> residentMegabytes(pid_t pid);
// The resident part of its anonymous memory (its heaps and stacks, not its mapped files).
std::optional<double> anonymousMegabytes(pid_t pid);

// The CPU time of the process's main thread in nanoseconds (/proc/PID/schedstat); nothing when
// the process is gone.
std::optional<std::uint64_t> mainThreadCpuNanoseconds(pid_t pid);

// The process with that name (its /proc/PID/comm) whose environment names the X display;
// nothing when none runs.
std::optional<pid_t> processOnDisplay(const std::string& name, const std::string& display);

struct ThreadSwitches {
    std::string name;
    long long switches = 0;
};
// By thread id.
using ThreadSwitchCounts = std::map<std::string, ThreadSwitches>;

// The context switches of each of the process's threads, with the thread's name, from
// /proc/PID/task/*; none when the process is gone.
ThreadSwitchCounts contextSwitches(pid_t pid);

// The wake-ups between two readings: of the threads that ran at both, what they added; of the
// threads started since, all of theirs; a thread that ended in between woke at least once, to
// end, and took its count with it. Each thread that woke is named on its own line.
long long wakeUpsBetween(const ThreadSwitchCounts& before, const ThreadSwitchCounts& after,
                         std::ostream& out);

} // namespace orvane::bench
