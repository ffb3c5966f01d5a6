// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The command line of the orvane program: --help and --version answer at once, without an X
// display; the options of every Qt application are left to Qt; anything else is refused with
// the usage.

#include <optional>
#include <string>

namespace orvane::app {

// What the program prints before it ends, instead of running.
struct CommandLineAnswer {
    int exitStatus = 0;
    std::string text;
    // Usage errors go to standard error, answers asked for to standard output.
    bool toStandardError = false;
};

// Reads the arguments (argv[0] first). Nothing when Orvane is to run.
std::optional<CommandLineAnswer> answerCommandLine(int argc, char** argv,
                                                   const std::string& version);

// The display that Qt's -display option names, which Orvane's own connection must use too.
std::optional<std::string> displayOption(int argc, char** argv);

// The exit status of a command line that Orvane does not understand, as other command-line
// programs answer a usage error.
constexpr int usageErrorStatus = 2;

} // namespace orvane::app
