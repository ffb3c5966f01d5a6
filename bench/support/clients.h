// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The X clients that a benchmark starts in the desktop, and waiting for their windows.

#include "x11/desktop.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orvane::bench {

// Every client started through it is ended when it goes away.
class Clients {
public:
    Clients() = default;
    ~Clients();
    Clients(const Clients&) = delete;
    Clients& operator=(const Clients&) = delete;

    // Starts a program found on PATH; gives its pid, or nothing when it could not start.
    std::optional<pid_t> start(const std::vector<std::string>& argv);
    // Starts the test window client with that many normal windows, mapped at once; unfocused
    // ones take no keyboard input, so the window manager leaves the focus where it was.
    std::optional<pid_t> startWindowClient(std::size_t windows, bool unfocused = false);

private:
    std::vector<pid_t> pids_;
};

// Waits until the window manager lists that many windows of the process; gives them front to
// back, or nothing when the time is up first.
std::optional<std::vector<WindowID>> waitForWindows(x11::Desktop& desktop, pid_t pid,
                                                    std::size_t count,
                                                    std::chrono::milliseconds limit);

} // namespace orvane::bench
