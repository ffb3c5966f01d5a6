// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How the time from a hot key's release to the front window at its new place grows with the
// windows open beside it, for the orvane program itself, against one configure request from a
// client for the same frame in the same rounds.
//
//   bench_hot_key_scale [--moves N]
//
// Runs in a desktop like bench_hot_key_latency's, with the same program, store, keys and front
// window (an xlogo). Beside the xlogo, other windows are open: first 300 windows of one client,
// then 1, 10, 100 and 300 windows of test clients with at most ten windows each. With each set,
// N rounds (60 by default) move the xlogo to the next display and back, each move made by
// Orvane's hot key and by one configure request from this program's own connection, which take
// turns at going first; the window is put back in between. Every clock stops at the window
// manager's ConfigureNotify of the xlogo's frame (see ProbeClient::waitForConfigure).

#include "benchmark_main.h"
#include "clients.h"
#include "hot_key_moves.h"
#include "measurement.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace orvane::bench {
namespace {

constexpr auto startLimit = std::chrono::seconds(60);
constexpr std::size_t windowsPerClient = 10;
// How far above one configure request Orvane's move may land: on a nearly empty desktop, and
// with 300 other windows open.
constexpr double emptyGapTarget = 0.15;
constexpr double fullGapTarget = 0.3;

struct Result {
    std::string others;
    Samples orvane;
    Samples requests;
};

Result measure(std::string others, ProbeClient& probe, OrvaneHotKeys& hotKeys, WindowID window,
               int moves) {
    // The window manager is still busy with the windows just opened, and may give one of them
    // the focus after the xlogo got it: the xlogo must have stayed active a while.
    const auto deadline = Clock::now() + startLimit;
    for (;;) {
        if (!probe.activate(window, startLimit))
            throw Failure("the window manager did not activate the xlogo window");
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (probe.activeWindow() == window)
            break;
        if (Clock::now() > deadline)
            throw Failure("the xlogo window does not stay active");
    }
    probe.watch(window);
    Result result{std::move(others), {"Orvane", {}}, {"configure request", {}}};
    for (int round = 0; round < moves; ++round) {
        const auto direction = round % 2 == 0 ? DisplayDirection::next : DisplayDirection::previous;
        const Move move = planMove(probe, window, direction);
        if (round % 4 < 2) {
            result.orvane.milliseconds.push_back(hotKeys.time(probe, move));
            putBack(probe, move);
            result.requests.milliseconds.push_back(timeConfigureRequest(probe, move));
        } else {
            result.requests.milliseconds.push_back(timeConfigureRequest(probe, move));
            putBack(probe, move);
            result.orvane.milliseconds.push_back(hotKeys.time(probe, move));
        }
    }
    // Back where the set started, so that every set makes the same moves.
    if (moves % 2 == 1)
        hotKeys.time(probe, planMove(probe, window, DisplayDirection::previous));
    return result;
}

void print(const Result& result, double target) {
    const double ours = median(result.orvane.milliseconds);
    const double least = median(result.requests.milliseconds);
    std::printf("  %-30s %7.3f / %7.3f ms  %7.3f / %7.3f ms  %6.3f ms  %5.2f x  gap <= %g ms: %s\n",
                result.others.c_str(), ours, percentile(result.orvane.milliseconds, 0.9), least,
                percentile(result.requests.milliseconds, 0.9), ours - least,
                least > 0 ? ours / least : 0, target, ours - least <= target ? "met" : "MISSED");
    std::fflush(stdout);
}

// Opens test clients until `total` other windows are open, at most ten windows a client.
void openWindows(Clients& clients, x11::Desktop& desktop, std::size_t& open, std::size_t total) {
    while (open < total) {
        const std::size_t count = std::min(windowsPerClient, total - open);
        const auto pid = clients.startWindowClient(count);
        if (!pid || !waitForWindows(desktop, *pid, count, startLimit))
            throw Failure("the window manager did not list a test client's windows");
        open += count;
    }
}

int run(int moves) {
    HotKeyBench setUp("orvane-scale");
    OrvaneHotKeys hotKeys(setUp.keyboard, setUp.program);
    std::cout << moves << " moves of one xlogo per tool and set of other windows; "
              << setUp.desktop.activeDisplays().size() << " displays, " << setUp.manager
              << "; load average " << loadAverage() << "\n";
    std::printf("  %-30s %-19s  %-19s  %-8s  %-7s\n", "other windows open", "Orvane median / p90",
                "request median / p90", "gap", "ratio");
    std::fflush(stdout);

    {
        Clients oneClient;
        const auto pid = oneClient.startWindowClient(300);
        if (!pid || !waitForWindows(setUp.desktop, *pid, 300, startLimit))
            throw Failure("the window manager did not list the 300 windows of one client");
        print(measure("300 of one client", setUp.probe, hotKeys, setUp.window, moves),
              fullGapTarget);
    }
    std::size_t open = 0;
    for (const std::size_t total : {1, 10, 100, 300}) {
        openWindows(setUp.clients, setUp.desktop, open, total);
        print(measure(std::to_string(total) + " of " +
                          std::to_string((total + windowsPerClient - 1) / windowsPerClient) +
                          " clients",
                      setUp.probe, hotKeys, setUp.window, moves),
              total >= 300 ? fullGapTarget : emptyGapTarget);
    }
    std::cout << "load average at the end " << loadAverage() << "\n";
    return 0;
}

} // namespace
} // namespace orvane::bench

int main(int argc, char** argv) {
    return orvane::bench::benchmarkMain(argc, argv, "bench_hot_key_scale",
                                        {.flag = "--moves", .fallback = 60, .most = 100000},
                                        orvane::bench::run);
}
