// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long the front window takes to reach the next or previous display once its hot key is let
// go, with the orvane program itself, against the same moves made by one configure request from
// a client (sent straight, and sent by a client when a key it grabbed is let go) and by one
// xdotool process each.
//
//   bench_hot_key_latency [--moves N]
//
// Runs in the X display that $DISPLAY names, which must be a desktop like the x11 tests' (bench/run
// starts one): several outputs side by side, the primary one at the root origin, an EWMH window
// manager, XTEST. The orvane program runs there on a store of its own in a temporary folder that
// holds Super+Alt+Right for the next display and Super+Alt+Left for the previous one (window
// managers keep Control+Alt with the arrows for themselves); an xlogo is the front window.
//
// A round moves the window one way (next in even rounds, previous in odd ones, so it goes back
// and forth) with Orvane's hot key, with one configure request sent by a client of its own when
// the release of Super+Alt+Down, which it grabbed, reaches it (the least any hot-key program can
// do, see GrabbedKeyFloor), and with one configure request from this program's own connection
// (the least any client can do: the window manager's and the server's share), which take turns
// at going first, then with one xdotool process; the window is put back in between, so that all
// four make exactly the same move. The keys are typed through XTEST (see OrvaneHotKeys);
// xdotool's clock starts right before its process is spawned. Every clock stops
// when the window manager's ConfigureNotify of the window's frame puts the outer frame where the
// move puts it, within a pixel: nothing asks the server anything while the tools work.

#include "benchmark_main.h"
#include "clients.h"
#include "hot_key_moves.h"
#include "measurement.h"
#include "processes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace orvane::bench {
namespace {

constexpr auto landingLimit = std::chrono::seconds(10);
constexpr Targets targets{.atMostMilliseconds = 2, .timesFaster = 30};
// How far above the grabbed key's configure request the hot key's move may land.
constexpr double floorGapTarget = 0.15;

// One xdotool process that moves the window and then sizes it, as a shell binding would.
double timeXdotool(ProbeClient& probe, const Move& move) {
    const std::string window = std::to_string(move.after.window);
    const x11::ClientRequest& request = move.request;
    probe.dropEvents();
    const auto start = Clock::now();
    const auto finished = testing::runProgram(
        {"xdotool", "windowmove", window, std::to_string(request.x), std::to_string(request.y),
         "windowsize", window, std::to_string(request.width), std::to_string(request.height)});
    if (finished.status != 0)
        throw Failure("xdotool failed");
    const auto landed = probe.waitForConfigure(move.after, landingLimit);
    if (!landed)
        throw Failure("the move of xdotool did not land");
    return std::chrono::duration<double, std::milli>(*landed - start).count();
}

// Orvane's move made by its core in this program, on a connection of its own to the same
// desktop: no key to deliver, no event loop to wake. Apart from the tools' times, it shows how
// much of the program's time is the action and its landing, and (as `action`) the action itself.
struct CoreMoves {
    std::vector<double> landed;
    std::vector<double> action;
};

CoreMoves timeCoreMoves(ProbeClient& probe, WindowID window, int count) {
    // The stored shortcuts play no part here.
    const auto state = OrvaneState::create([](auto handOver) { handOver({}); });
    CoreMoves times;
    for (int i = 0; i < count; ++i) {
        const auto direction = i % 2 == 0 ? DisplayDirection::next : DisplayDirection::previous;
        const Move move = planMove(probe, window, direction);
        probe.dropEvents();
        const auto start = Clock::now();
        state->withFrontmostWindow(direction);
        times.action.push_back(millisecondsSince(start));
        const auto landed = probe.waitForConfigure(move.after, landingLimit);
        if (!landed)
            throw Failure("the move of Orvane's core did not land");
        times.landed.push_back(std::chrono::duration<double, std::milli>(*landed - start).count());
    }
    return times;
}

int run(int moves) {
    HotKeyBench setUp("orvane-latency");
    OrvaneHotKeys hotKeys(setUp.keyboard, setUp.program);
    GrabbedKeyFloor grabbed(setUp.display, setUp.keyboard);
    std::cout << moves << " moves of one xlogo each; " << setUp.desktop.activeDisplays().size()
              << " displays, " << setUp.manager << "; load average " << loadAverage() << "\n";
    std::cout << "Orvane: Super+Alt+arrow typed through XTEST, the modifiers let go first, the "
                 "clock started at the arrow's release\n";
    std::cout.flush();

    Samples orvane{"Orvane, hot key release", {}};
    Samples xdotool{"xdotool windowmove + windowsize", {}};
    Samples grabbedKey{"request at a grabbed key's release", {}};
    Samples requests{"one configure request from a client", {}};
    const std::vector<TimedWay> ways{
        [&](const Move& move) { return hotKeys.time(setUp.probe, move); },
        [&](const Move& move) { return grabbed.time(setUp.probe, move); },
        [&](const Move& move) { return timeConfigureRequest(setUp.probe, move); }};
    for (int round = 0; round < moves; ++round) {
        const auto direction = round % 2 == 0 ? DisplayDirection::next : DisplayDirection::previous;
        const Move move = planMove(setUp.probe, setUp.window, direction);
        // Orvane and the two requests take turns at going first; xdotool comes last.
        const auto times = timeInTurns(setUp.probe, move, round, ways);
        orvane.milliseconds.push_back(times[0]);
        grabbedKey.milliseconds.push_back(times[1]);
        requests.milliseconds.push_back(times[2]);
        putBack(setUp.probe, move);
        xdotool.milliseconds.push_back(timeXdotool(setUp.probe, move));
    }
    printComparison(std::cout, "move", "moves", orvane, xdotool, targets);
    printFloorGap(std::cout, orvane, requests, std::nullopt);
    printFloorGap(std::cout, orvane, grabbedKey, floorGapTarget);
    const auto core = timeCoreMoves(setUp.probe, setUp.window, 50);
    std::printf("the same moves made by Orvane's core in this program, 50 times: median %.3f ms, "
                "p90 %.3f ms; the action itself median %.3f ms\n",
                median(core.landed), percentile(core.landed, 0.9), median(core.action));
    std::fflush(stdout);
    std::cout << "load average at the end " << loadAverage() << "\n";
    return 0;
}

} // namespace
} // namespace orvane::bench

int main(int argc, char** argv) {
    return orvane::bench::benchmarkMain(argc, argv, "bench_hot_key_latency",
                                        {.flag = "--moves", .fallback = 200, .most = 100000},
                                        orvane::bench::run);
}
