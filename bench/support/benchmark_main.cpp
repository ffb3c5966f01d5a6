// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "benchmark_main.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace orvane::bench {
namespace {

// Reads the whole text as a base-10 count between 1 and `most`. An empty text leaves `end` at its
// start with a count of 0, so it is refused. "12x" stops at 'x' and is refused. "-3" is below 1,
// and a number too large for long is clamped by strtol and then refused as above `most`.
std::optional<int> parseCount(const char* text, const CountOption& option) {
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    if (*end != '\0' || count < 1 || count > option.most)
        return std::nullopt;
    return static_cast<int>(count);
}

// Each count starts at its option's fallback. The arguments are then read as flag and value pairs,
// so "--rounds 5" sets that option's count to 5. A flag given twice keeps its last value. An
// unknown flag, a flag with no value, or a bad value gives nothing, which makes the caller print
// the usage.
std::optional<std::vector<int>> parseCounts(int argc, char** argv,
                                            std::span<const CountOption> options) {
    std::vector<int> counts;
    for (const CountOption& option : options)
        counts.push_back(option.fallback);
    for (int arg = 1; arg < argc; arg += 2) {
        const auto option = std::find_if(options.begin(), options.end(), [&](const auto& known) {
            return known.flag == argv[arg];
        });
        // The flag is checked to be known and to have a value after it before `*option` is
        // dereferenced.
        const auto count = option != options.end() && arg + 1 < argc
                               ? parseCount(argv[arg + 1], *option)
                               : std::nullopt;
        if (!count)
            return std::nullopt;
        // The iterator's distance from the start of `options` is the index of the count it fills.
        counts[std::size_t(option - options.begin())] = *count;
    }
    return counts;
}

} // namespace

int benchmarkMain(int argc, char** argv, std::string_view program,
                  std::span<const CountOption> options,
                  const std::function<int(const std::vector<int>&)>& run) {
    const std::string name(program);
    const auto counts = parseCounts(argc, argv, options);
    // For the one option of bench_new_window_burst this prints "usage: bench_new_window_burst
    // [--rounds N]", then "--rounds: N from 1 to 1000, 3 by default".
    if (!counts) {
        std::string usage = "usage: " + name;
        for (const CountOption& option : options)
            usage += " [" + std::string(option.flag) + " N]";
        for (const CountOption& option : options)
            usage += "\n  " + std::string(option.flag) + ": N from 1 to " +
                     std::to_string(option.most) + ", " + std::to_string(option.fallback) +
                     " by default";
        std::fprintf(stderr, "%s\n", usage.c_str());
        return 2;
    }
    // Only std::exception and types derived from it, such as Failure, are turned into status 1
    // with their message.
    try {
        return run(*counts);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
        return 1;
    }
}

int benchmarkMain(int argc, char** argv, std::string_view program, const CountOption& option,
                  const std::function<int(int)>& run) {
    // A span of one option yields exactly one count, so `counts.front()` is always there.
    return benchmarkMain(argc, argv, program, std::span(&option, 1),
                         [&run](const std::vector<int>& counts) { return run(counts.front()); });
}

const char* displayToMeasureOn() {
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY is treated as unset.
    if (!display || !*display)
        throw Failure("DISPLAY is not set; bench/run starts a desktop to measure on");
    return display;
}

std::string requireMultiDisplayDesktop(x11::Desktop& desktop) {
    const auto manager = desktop.windowManagerName();
    if (!manager)
        throw Failure("no EWMH window manager runs on the desktop");
    if (desktop.activeDisplays().size() < 2)
        throw Failure("the desktop has fewer than two displays");
    return *manager;
}

} // namespace orvane::bench
