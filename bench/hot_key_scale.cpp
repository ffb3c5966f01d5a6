// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How the time from a hot key's release to the front window at its new place grows with the
// windows open beside it, for the orvane program itself, against one configure request from a
// client for the same frame in the same rounds, sent straight and sent at the release of a key
// that the client grabbed.
//
//   bench_hot_key_scale [--moves N]
//
// Runs in a desktop like bench_hot_key_latency's, with the same program, store, keys and front
// window (an xlogo). Beside the xlogo, other windows are open: first 300 windows of one client,
// then 1, 10, 100 and 300 windows of test clients with at most ten windows each. With each set,
// N rounds (60 by default) move the xlogo to the next display and back, each move made by
// Orvane's hot key, by one configure request sent by a client of its own at the release of
// Super+Alt+Down, which it grabbed (GrabbedKeyFloor), and by one configure request from this
// program's own connection, which take turns at going first; the window is put back in between.
// Every clock stops at the window manager's ConfigureNotify of the xlogo's frame (see
// ProbeClient::waitForConfigure). Orvane is held to the grabbed key's request, which pays the
// grab's end as every hot-key program does.

#include "benchmark_main.h"
#include "clients.h"
#include "hot_key_moves.h"
#include "measurement.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <utility>

namespace orvane::bench {
namespace {

constexpr auto startLimit = std::chrono::seconds(60);
constexpr std::size_t windowsPerClient = 10;
// How far above the grabbed key's request Orvane's move may land: on a nearly empty desktop,
// and with 300 other windows open.
constexpr double emptyGapTarget = 0.15;
constexpr double fullGapTarget = 0.3;

struct Result {
    std::string others;
    Samples orvane;
    Samples grabbed;
    Samples requests;
};

struct Ways {
    OrvaneHotKeys& hotKeys;
    GrabbedKeyFloor& grabbed;
};

Result measure(std::string others, ProbeClient& probe, const Ways& tools, WindowID window,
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
    Result result{std::move(others), {"Orvane", {}}, {"grabbed key", {}}, {"request", {}}};
    const std::vector<TimedWay> ways{
        [&](const Move& move) { return tools.hotKeys.time(probe, move); },
        [&](const Move& move) { return tools.grabbed.time(probe, move); },
        [&](const Move& move) { return timeConfigureRequest(probe, move); }};
    for (int round = 0; round < moves; ++round) {
        const auto direction = round % 2 == 0 ? DisplayDirection::next : DisplayDirection::previous;
        const auto times = timeInTurns(probe, planMove(probe, window, direction), round, ways);
        result.orvane.milliseconds.push_back(times[0]);
        result.grabbed.milliseconds.push_back(times[1]);
        result.requests.milliseconds.push_back(times[2]);
    }
    // Back where the set started, so that every set makes the same moves.
    if (moves % 2 == 1)
        tools.hotKeys.time(probe, planMove(probe, window, DisplayDirection::previous));
    return result;
}

void print(const Result& result, double target) {
    const auto figures = [](const Samples& samples) {
        return std::pair(median(samples.milliseconds), percentile(samples.milliseconds, 0.9));
    };
    const auto [ours, ours90] = figures(result.orvane);
    const auto [grabbed, grabbed90] = figures(result.grabbed);
    const auto [least, least90] = figures(result.requests);
    std::printf("  %-19s %6.3f / %6.3f  %6.3f / %6.3f  %6.3f / %6.3f  %6.3f ms  %6.3f ms  "
                "gap <= %g ms: %s\n",
                result.others.c_str(), ours, ours90, grabbed, grabbed90, least, least90,
                ours - grabbed, ours - least, target, ours - grabbed <= target ? "met" : "MISSED");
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
    GrabbedKeyFloor grabbed(setUp.display, setUp.keyboard);
    const Ways tools{hotKeys, grabbed};
    std::cout << moves << " moves of one xlogo per tool and set of other windows; "
              << setUp.desktop.activeDisplays().size() << " displays, " << setUp.manager
              << "; load average " << loadAverage() << "\n";
    std::cout << "medians / 90th percentiles in ms; the gaps are Orvane's median less the grabbed "
                 "key's and less the straight request's\n";
    std::printf("  %-19s %-15s  %-15s  %-15s  %-9s  %-9s\n", "other windows open", "Orvane",
                "grabbed key", "request", "gap", "to request");
    std::fflush(stdout);

    {
        Clients oneClient;
        const auto pid = oneClient.startWindowClient(300);
        if (!pid || !waitForWindows(setUp.desktop, *pid, 300, startLimit))
            throw Failure("the window manager did not list the 300 windows of one client");
        print(measure("300 of one client", setUp.probe, tools, setUp.window, moves), fullGapTarget);
    }
    std::size_t open = 0;
    for (const std::size_t total : {1, 10, 100, 300}) {
        openWindows(setUp.clients, setUp.desktop, open, total);
        print(measure(std::to_string(total) + " of " +
                          std::to_string((total + windowsPerClient - 1) / windowsPerClient) +
                          " clients",
                      setUp.probe, tools, setUp.window, moves),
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
