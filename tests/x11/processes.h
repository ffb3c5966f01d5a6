// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Starting the X clients and tools that the desktop tests drive, by argument list (no shell).

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orvane::testing {

// Starts a program found on PATH with the current environment; its standard output goes to
// /dev/null. Gives the pid, or -1 when it could not be started.
pid_t startProgram(const std::vector<std::string>& argv);

// Ends a program started above and reaps it.
void endProgram(pid_t pid);

// Runs a program to its end; gives its exit status (-1 when it did not exit normally) and what
// it wrote to standard output.
struct Finished {
    int status = -1;
    std::string output;
};
Finished runProgram(const std::vector<std::string>& argv);

// Sends the signal to a program started above and waits up to the limit for it to end. Tells how
// it ended: "exit status N", "killed by signal N", or "still running" (it is then killed).
std::string signalAndWait(pid_t pid, int signal, std::chrono::milliseconds limit);

// True while the process exists and is not a zombie.
bool processRuns(pid_t pid);

} // namespace orvane::testing
