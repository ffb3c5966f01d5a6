// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What every benchmark's main does: reads the counts it takes (rounds, moves), runs, and
// reports a failed run on standard error; and the desktop every benchmark needs.

#include "x11/desktop.h"

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::bench {

// A run that could not measure: a tool failed, a move did not land, the desktop is unfit.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An option of the benchmark, `flag N`, with N from 1 to `most`; `fallback` when it is not given.
struct CountOption {
    std::string_view flag;
    int fallback = 1;
    int most = 1;
};

// Runs `run` with the counts, one for each option in their order; gives its status, 2 after a
// usage line for other arguments, 1 after the message of what it threw.
int benchmarkMain(int argc, char** argv, std::string_view program,
                  std::span<const CountOption> options,
                  const std::function<int(const std::vector<int>&)>& run);
// The same for a benchmark with one option.
int benchmarkMain(int argc, char** argv, std::string_view program, const CountOption& option,
                  const std::function<int(int)>& run);

// The X display that $DISPLAY names; throws Failure when none is named.
const char* displayToMeasureOn();

// The name of the EWMH window manager; throws Failure when none runs or the desktop has fewer
// than two displays to move windows between.
std::string requireMultiDisplayDesktop(x11::Desktop& desktop);

} // namespace orvane::bench
