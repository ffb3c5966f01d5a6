// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "process_costs.h"

#include <filesystem>
#include <fstream>
#include <string_view>

namespace orvane::bench {

namespace {

// Takes the first line of /proc/PID/status that starts with the key and converts its number from
// kB to megabytes, e.g. "VmRSS:   204800 kB" gives 200.0. An unopenable file or a missing key
// gives nothing.
std::optional<double> statusMegabytes(pid_t pid, std::string_view key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key))
            return std::stod(line.substr(key.size())) / 1024.0;
    return std::nullopt;
}

} // namespace

std::optional<double> residentMegabytes(pid_t pid) {
    return statusMegabytes(pid, "VmRSS:");
}

std::optional<double> anonymousMegabytes(pid_t pid) {
    return statusMegabytes(pid, "RssAnon:");
}

// The first number in schedstat is the time spent on the CPU, in nanoseconds; a file that cannot
// be read gives nothing.
std::optional<std::uint64_t> mainThreadCpuNanoseconds(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    std::uint64_t running = 0;
    if (schedstat >> running)
        return running;
    return std::nullopt;
}

// Each /proc entry whose comm is exactly the name has its environ read; that file separates
// variables with NUL bytes, so each one is compared whole. The first match in directory order
// wins, and a /proc that cannot be listed gives nothing.
std::optional<pid_t> processOnDisplay(const std::string& name, const std::string& display) {
    std::error_code unreadable;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", unreadable)) {
        std::string comm;
        std::getline(std::ifstream(entry.path() / "comm"), comm);
        if (comm != name)
            continue;
        std::ifstream environment(entry.path() / "environ");
        for (std::string variable; std::getline(environment, variable, '\0');)
            if (variable == "DISPLAY=" + display)
                return static_cast<pid_t>(std::stol(entry.path().filename()));
    }
    return std::nullopt;
}

// Entries are keyed by the thread id's folder name. Voluntary and involuntary switches are added
// into one count per thread. A process that has gone makes the listing fail quietly and leaves the
// map empty.
ThreadSwitchCounts contextSwitches(pid_t pid) {
    ThreadSwitchCounts threads;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code gone;
    for (const auto& task : std::filesystem::directory_iterator(tasks, gone)) {
        ThreadSwitches& thread = threads[task.path().filename()];
        std::getline(std::ifstream(task.path() / "comm"), thread.name);
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            for (const std::string_view key :
                 {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"})
                if (line.starts_with(key))
                    thread.switches += std::stoll(line.substr(key.size()));
    }
    return threads;
}

// With before {100: 40} and after {100: 43, 105: 2}, thread 100 adds 3 and the new thread 105 adds
// 2, for 5 in all.
long long wakeUpsBetween(const ThreadSwitchCounts& before, const ThreadSwitchCounts& after,
                         std::ostream& out) {
    long long sum = 0;
    for (const auto& [id, thread] : after) {
        const auto earlier = before.find(id);
        const long long added =
            thread.switches - (earlier == before.end() ? 0 : earlier->second.switches);
        if (added > 0)
            out << "    thread " << id << " \"" << thread.name << "\": " << added
                << (earlier == before.end() ? " (started meanwhile)" : "") << "\n";
        sum += added;
    }
    // Each thread seen before but not after adds one.
    for (const auto& [id, thread] : before)
        if (!after.contains(id)) {
            out << "    thread " << id << " \"" << thread.name << "\": ended meanwhile\n";
            ++sum;
        }
    return sum;
}

} // namespace orvane::bench
