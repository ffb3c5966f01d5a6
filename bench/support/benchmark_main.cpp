// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "benchmark_main.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace orvane::bench {
namespace {

std::optional<int> parseCount(int argc, char** argv, const CountOption& option) {
    if (argc == 1)
        return option.fallback;
    if (argc != 3 || std::string_view(argv[1]) != option.flag)
        return std::nullopt;
    char* end = nullptr;
    const long count = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || count < 1 || count > option.most)
        return std::nullopt;
    return static_cast<int>(count);
}

} // namespace

int benchmarkMain(int argc, char** argv, std::string_view program, const CountOption& option,
                  const std::function<int(int)>& run) {
    const std::string name(program);
    const auto count = parseCount(argc, argv, option);
    if (!count) {
        const std::string flag(option.flag);
        std::fprintf(stderr, "usage: %s [%s N]   (N from 1 to %d, %d by default)\n", name.c_str(),
                     flag.c_str(), option.most, option.fallback);
        return 2;
    }
    try {
        return run(*count);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
        return 1;
    }
}

const char* displayToMeasureOn() {
    const char* display = std::getenv("DISPLAY");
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
