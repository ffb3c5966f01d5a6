// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long moving every window of the recent applications to the next or previous display
// takes per window, against the same moves made by one wmctrl call per window.
//
//   bench_move_recent_apps [--rounds N]
//
// Runs in the X display that $DISPLAY names, which must be a desktop like the x11 tests' (bench/run
// starts one): several outputs side by side, the primary one at the root origin, an EWMH window
// manager. Twelve window clients with ten windows each become the recent applications.
//
// A round moves all windows one way (next in odd rounds, previous in even ones) with both tools,
// putting them back in between, so that both make exactly the same moves; which tool goes
// first alternates. A tool's clock stops only once another client sees every window's frame
// where it was sent (see ProbeClient::waitFor): each look is a round trip that reads all
// frames, so the window manager has handled every request and the server holds the result.

#include "bench_platform.h"
#include "benchmark_main.h"
#include "clients.h"
#include "core/orvane_state.h"
#include "core/window_helpers.h"
#include "core/window_moves.h"
#include "errors_only_log.h"
#include "measurement.h"
#include "probe_client.h"
#include "processes.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <xcb/xproto.h>

namespace orvane::bench {
namespace {

constexpr std::size_t applicationCount = 12;
constexpr std::size_t windowsPerApplication = 10;
constexpr std::size_t windowCount = applicationCount * windowsPerApplication;
constexpr auto startLimit = std::chrono::seconds(20);
constexpr auto landingLimit = std::chrono::seconds(20);
constexpr Targets targets{.atMostMilliseconds = 0.3, .timesFaster = 30};

struct Application {
    pid_t pid = 0;
    std::vector<WindowID> windows;
};

// The frames that one move ends with, and the client requests that put them there.
struct Plan {
    DisplayDirection direction = DisplayDirection::next;
    std::vector<ExpectedFrame> expected;
    std::vector<x11::ClientRequest> requests;
};

const char* name(DisplayDirection direction) {
    return direction == DisplayDirection::next ? "next" : "previous";
}

DisplayDirection opposite(DisplayDirection direction) {
    return direction == DisplayDirection::next ? DisplayDirection::previous
                                               : DisplayDirection::next;
}

std::vector<Application> startApplications(Clients& clients, x11::Desktop& desktop) {
    std::vector<Application> applications;
    for (std::size_t i = 0; i < applicationCount; ++i) {
        const auto pid = clients.startWindowClient(windowsPerApplication);
        if (!pid)
            throw Failure("cannot start the window client");
        applications.push_back({*pid, {}});
    }
    for (Application& application : applications) {
        auto windows = waitForWindows(desktop, application.pid, windowsPerApplication, startLimit);
        if (!windows)
            throw Failure("the window manager did not list the windows of process " +
                          std::to_string(application.pid));
        application.windows = std::move(*windows);
    }
    return applications;
}

std::vector<WindowID> allWindows(const std::vector<Application>& applications) {
    std::vector<WindowID> windows;
    for (const Application& application : applications)
        windows.insert(windows.end(), application.windows.begin(), application.windows.end());
    return windows;
}

// Puts one column per application and one row per window on the main display. The wait fails
// when the display space is not the root's, which the plans below take it to be.
void arrangeOnMainDisplay(x11::Desktop& desktop, ProbeClient& probe,
                          const std::vector<Application>& applications) {
    std::vector<ExpectedFrame> expected;
    for (std::size_t column = 0; column < applications.size(); ++column)
        for (std::size_t row = 0; row < applications[column].windows.size(); ++row) {
            const WindowID window = applications[column].windows[row];
            const auto size = desktop.size(window);
            if (!size)
                throw Failure("window " + std::to_string(window) + " went away");
            const Point origin{40.0 + 140.0 * double(column), 40.0 + 90.0 * double(row)};
            desktop.writeFrame(window, origin, *size);
            expected.push_back({window, {origin, *size}});
        }
    if (!probe.waitFor(expected, landingLimit))
        throw Failure("the windows did not reach their places on the main display (is the "
                      "primary output at the root origin?)");
}

// The same moves as the recent-applications action: every window, from the display that holds
// its centre, to the display next to the front window's one.
Plan planMove(ProbeClient& probe, const std::vector<WindowID>& windows,
              DisplayDirection direction) {
    const auto current = getFrontmostWindowDisplayID();
    const auto target = direction == DisplayDirection::next ? getNextDisplayID(current)
                                                            : getPreviousDisplayID(current);
    if (!target)
        throw Failure("no front window, or no display next to it");
    auto& displays = platform::current().displays;
    const Rect targetBounds = displays.bounds(*target);
    Plan plan{direction, {}, {}};
    const auto frames = probe.read(windows);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (!frames[i])
            throw Failure("window " + std::to_string(windows[i]) + " went away");
        const Rect& frame = frames[i]->frame;
        const Point centre{frame.minX() + frame.width() / 2, frame.minY() + frame.height() / 2};
        const auto source = getDisplayID(centre);
        const auto moved =
            source ? mapFrameBetweenDisplays(frame, displays.bounds(*source), targetBounds)
                   : std::nullopt;
        if (!moved)
            throw Failure("window " + std::to_string(windows[i]) + " is on no display");
        plan.expected.push_back({windows[i], *moved});
        plan.requests.push_back(x11::requestForFrame(
            *moved, frames[i]->extents, frames[i]->borderWidth, XCB_GRAVITY_NORTH_WEST));
    }
    return plan;
}

void waitForLanding(ProbeClient& probe, const Plan& plan, const char* tool) {
    if (!probe.waitFor(plan.expected, landingLimit))
        throw Failure(std::string("the moves of ") + tool + " to the " + name(plan.direction) +
                      " display did not all land");
}

// The whole move, and the part of it that the action itself took before the wait.
struct OrvaneTime {
    double milliseconds = 0;
    double actionMilliseconds = 0;
};

OrvaneTime timeOrvane(OrvaneState& state, ProbeClient& probe, const Plan& plan) {
    const auto start = Clock::now();
    state.moveRecentAppsWindows(plan.direction);
    const double action = millisecondsSince(start);
    waitForLanding(probe, plan, "Orvane");
    return {millisecondsSince(start), action};
}

// One wmctrl process per window, one after the other, as a shell loop would run them. Gravity
// 0 keeps the window's own (north-west), under which the manager puts the frame's corner at x,y.
double timeWmctrl(ProbeClient& probe, const Plan& plan) {
    const auto start = Clock::now();
    for (std::size_t i = 0; i < plan.expected.size(); ++i) {
        const x11::ClientRequest& request = plan.requests[i];
        const std::string geometry =
            "0," + std::to_string(request.x) + "," + std::to_string(request.y) + "," +
            std::to_string(request.width) + "," + std::to_string(request.height);
        const auto finished = testing::runProgram(
            {"wmctrl", "-i", "-r", std::to_string(plan.expected[i].window), "-e", geometry});
        if (finished.status != 0)
            throw Failure("wmctrl failed");
    }
    waitForLanding(probe, plan, "wmctrl");
    return millisecondsSince(start);
}

// Brings the windows back so that the other tool makes the same move. Apart from the tools'
// times: every frame written straight from this program, with nothing read before, shows how
// much of a move is the window manager's and the server's.
double moveBack(ProbeClient& probe, const std::vector<WindowID>& windows,
                DisplayDirection direction) {
    const Plan back = planMove(probe, windows, opposite(direction));
    const auto start = Clock::now();
    for (std::size_t i = 0; i < back.expected.size(); ++i)
        probe.configure(back.expected[i].window, back.requests[i]);
    waitForLanding(probe, back, "the way back");
    return millisecondsSince(start);
}

std::shared_ptr<OrvaneState> recentAppsState(x11::Desktop& desktop,
                                             const std::vector<Application>& applications) {
    // The stored shortcuts play no part here.
    auto state = OrvaneState::create([](auto handOver) { handOver({}); });
    state->recentAppNumber.set(static_cast<std::int64_t>(applications.size()));
    for (const Application& application : applications) {
        const auto running = desktop.application(application.pid);
        if (!running)
            throw Failure("process " + std::to_string(application.pid) +
                          " is not a running application");
        state->recordActivatedApp(ActiveApp::fromRunningApp(*running));
    }
    return state;
}

int run(int rounds) {
    const char* display = displayToMeasureOn();
    ErrorsOnlyLog quiet;
    BenchPlatform bench(display);
    x11::Desktop& desktop = bench.desktop;
    ProbeClient probe(display);
    const std::string manager = requireMultiDisplayDesktop(desktop);

    Clients clients;
    const auto applications = startApplications(clients, desktop);
    const auto windows = allWindows(applications);
    arrangeOnMainDisplay(desktop, probe, applications);
    if (!probe.activate(applications.front().windows.front(), startLimit))
        throw Failure("the window manager did not activate the front window");
    const auto state = recentAppsState(desktop, applications);
    std::cout << "moving " << windowCount << " windows of " << applicationCount << " applications; "
              << desktop.activeDisplays().size() << " displays, " << manager << "; load average "
              << loadAverage() << "\n";
    Samples orvane{"Orvane moveRecentAppsWindows", {}};
    Samples wmctrl{"wmctrl -i -r ID -e, one per window", {}};
    std::vector<double> straight;
    for (int round = 0; round < rounds; ++round) {
        const auto direction = round % 2 == 0 ? DisplayDirection::next : DisplayDirection::previous;
        const bool orvaneFirst = round % 2 == 0;
        OrvaneTime orvaneTime;
        double wmctrlMs = 0;
        double straightMs = 0;
        if (orvaneFirst) {
            orvaneTime = timeOrvane(*state, probe, planMove(probe, windows, direction));
            straightMs = moveBack(probe, windows, direction);
            wmctrlMs = timeWmctrl(probe, planMove(probe, windows, direction));
        } else {
            wmctrlMs = timeWmctrl(probe, planMove(probe, windows, direction));
            straightMs = moveBack(probe, windows, direction);
            orvaneTime = timeOrvane(*state, probe, planMove(probe, windows, direction));
        }
        orvane.milliseconds.push_back(orvaneTime.milliseconds / windowCount);
        wmctrl.milliseconds.push_back(wmctrlMs / windowCount);
        straight.push_back(straightMs / windowCount);
        std::printf("round %d (%s), all windows: Orvane %.1f ms (the action itself %.1f ms), "
                    "wmctrl %.1f ms, written straight (the way back) %.1f ms\n",
                    round + 1, name(direction), orvaneTime.milliseconds,
                    orvaneTime.actionMilliseconds, wmctrlMs, straightMs);
        std::fflush(stdout);
    }
    printComparison(std::cout, "window", "rounds", orvane, wmctrl, targets);
    std::printf("the window manager's and server's share: every frame written straight from this "
                "program and seen by the second client, per window median %.3f ms, p90 %.3f ms\n",
                median(straight), percentile(straight, 0.9));
    std::cout << "load average at the end " << loadAverage() << "\n";
    return 0;
}

} // namespace
} // namespace orvane::bench

int main(int argc, char** argv) {
    return orvane::bench::benchmarkMain(argc, argv, "bench_move_recent_apps",
                                        {.flag = "--rounds", .fallback = 9, .most = 1000},
                                        orvane::bench::run);
}
