// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clients.h"

#include "processes.h"

#include <thread>

namespace orvane::bench {

// Ends the started programs in the reverse order of their starts, the last one first.
Clients::~Clients() {
    for (auto pid = pids_.rbegin(); pid != pids_.rend(); ++pid)
        testing::endProgram(*pid);
}

std::optional<pid_t> Clients::start(const std::vector<std::string>& argv) {
    const pid_t pid = testing::startProgram(argv);
    // A pid of zero or less means the start failed, and it is never recorded, so the destructor
    // ends only real processes.
    if (pid <= 0)
        return std::nullopt;
    pids_.push_back(pid);
    return pid;
}

std::optional<pid_t> Clients::startWindowClient(std::size_t windows, bool unfocused) {
    std::vector<std::string> argv{ORVANE_WINDOW_CLIENT};
    if (unfocused)
        argv.emplace_back("--unfocused");
    // One "normal" argument per window follows the optional flag. For example, 3 unfocused windows
    // give {client, "--unfocused", "normal", "normal", "normal"}.
    argv.insert(argv.end(), windows, "normal");
    return start(argv);
}

std::optional<std::vector<WindowID>> waitForWindows(x11::Desktop& desktop, pid_t pid,
                                                    std::size_t count,
                                                    std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Polls every 20 ms. A failed read is simply tried again, and the list returned may hold more
    // than `count` windows.
    while (std::chrono::steady_clock::now() < deadline) {
        auto windows = desktop.windows(pid);
        if (windows && windows->size() >= count)
            return windows;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

} // namespace orvane::bench
