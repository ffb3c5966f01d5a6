// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long the orvane program stays busy when one client maps many windows at once, and how
// long a hot key pressed in the middle of it waits.
//
//   bench_new_window_burst [--rounds N]
//
// Runs in a desktop like bench_hot_key_latency's, with the same program, store, keys and front
// window (an xlogo on the main display). For 10, 100 and 300 windows, N rounds (3 by default)
// of three bursts each, in which a test client maps that many normal windows at once. openbox
// places them on the primary display, which is where "Open App In" sends them when no display
// is chosen: none has to move, but Orvane hears of each one and looks at the client's windows.
//
// - In the first burst the windows take the focus as they come, as an application's new windows
//   do (the xlogo is made active again afterwards).
// - In the other two they take no keyboard input, so that the window manager leaves the focus
//   on the xlogo, and when half of them are listed (_NET_CLIENT_LIST, as a second client sees
//   it) the xlogo is moved to the next display: by Orvane's hot key in the second burst, and in
//   the third by the grabbed-key floor of bench_hot_key_latency (a client of its own that sends
//   one configure request when the release of a key it grabbed reaches it), each timed from the
//   key's release to the frame landed as there. A hot key that waits behind no backlog lands
//   about as fast as the floor does in the same kind of burst.
//
// The CPU time of Orvane's main thread and of the window manager (/proc/PID/schedstat) is read
// every millisecond. Each is idle again when it has not grown for a second; it was busy until
// the last reading at which it grew. The window manager goes on after it listed the last window
// (focus, stacking), and Orvane follows what it does. Printed per size and kind of burst, as
// medians over the rounds: the time from the client's start until the window manager listed the
// last window; how long after that the manager and Orvane stayed busy, with Orvane's CPU time
// after it and in the whole burst; and how long Orvane stayed busy after both the last window
// and the manager's last work, its backlog (the worst of which the target of 1 s judges). Then
// the two keys' times.

#include "benchmark_main.h"
#include "hot_key_moves.h"
#include "measurement.h"
#include "process_costs.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <iostream>
#include <poll.h>
#include <thread>

namespace orvane::bench {
namespace {

using namespace std::chrono_literals;

constexpr auto startLimit = 120s;
// Before Orvane handled new windows in time that grows with their number, a key waited seconds.
constexpr auto landingLimit = 120s;
constexpr auto quietFor = 1s;
// How long after the last window is listed Orvane may stay busy.
constexpr double handledWithinMilliseconds = 1000;

// Reads the process's main thread's CPU time every millisecond on a thread of its own, and
// keeps when it last grew.
class BusyWatch {
public:
    explicit BusyWatch(pid_t pid) : pid_(pid), sampler_([this] { sample(); }) {}
    ~BusyWatch() {
        stop_ = true;
        sampler_.join();
    }
    BusyWatch(const BusyWatch&) = delete;
    BusyWatch& operator=(const BusyWatch&) = delete;

    std::uint64_t cpuNanoseconds() const { return cpu_; }
    // Waits until the CPU time has not grown for `quietFor`; gives the last moment it grew.
    Clock::time_point waitUntilIdle() const {
        const auto deadline = Clock::now() + startLimit;
        while (Clock::now() - lastGrew() < quietFor) {
            if (Clock::now() > deadline)
                throw Failure("Orvane did not become idle");
            std::this_thread::sleep_for(10ms);
        }
        return lastGrew();
    }

private:
    Clock::time_point lastGrew() const { return Clock::time_point(Clock::duration(lastGrew_)); }

    void sample() {
        while (!stop_) {
            const auto cpu = mainThreadCpuNanoseconds(pid_);
            if (cpu && *cpu != cpu_) {
                cpu_ = *cpu;
                lastGrew_ = Clock::now().time_since_epoch().count();
            }
            std::this_thread::sleep_for(1ms);
        }
    }

    const pid_t pid_;
    std::atomic<bool> stop_ = false;
    std::atomic<std::uint64_t> cpu_ = 0;
    std::atomic<Clock::rep> lastGrew_ = Clock::now().time_since_epoch().count();
    std::thread sampler_;
};

// The window manager's client list as a pager sees it: told of every change, read again after
// each.
class ClientListWatch {
public:
    explicit ClientListWatch(const char* displayName)
        : connection_(xcb_connect(displayName, &screenNumber_)) {
        if (xcb_connection_has_error(connection_) ||
            !xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_),
                                         nullptr)) {
            xcb_disconnect(connection_);
            throw Failure("the client list's watch cannot open the X display");
        }
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, ewmh_.screens[screenNumber_]->root,
                                     XCB_CW_EVENT_MASK, &events);
    }
    ~ClientListWatch() {
        xcb_ewmh_connection_wipe(&ewmh_);
        xcb_disconnect(connection_);
    }
    ClientListWatch(const ClientListWatch&) = delete;
    ClientListWatch& operator=(const ClientListWatch&) = delete;

    std::size_t listed() {
        xcb_ewmh_get_windows_reply_t list{};
        if (!xcb_ewmh_get_client_list_reply(&ewmh_, xcb_ewmh_get_client_list(&ewmh_, screenNumber_),
                                            &list, nullptr))
            return 0;
        const std::size_t count = list.windows_len;
        xcb_ewmh_get_windows_reply_wipe(&list);
        return count;
    }

    // Waits until the list holds `count` windows at least; gives when the change that made it
    // so arrived.
    Clock::time_point waitUntilListed(std::size_t count) {
        return waitUntil([count](std::size_t listed) { return listed >= count; });
    }
    // Waits until the list holds `count` windows at most.
    void waitUntilGone(std::size_t count) {
        waitUntil([count](std::size_t listed) { return listed <= count; });
    }

private:
    Clock::time_point waitUntil(const std::function<bool(std::size_t)>& holds) {
        const auto deadline = Clock::now() + startLimit;
        pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
        auto changed = std::optional(Clock::now());
        while (Clock::now() < deadline && !xcb_connection_has_error(connection_)) {
            if (changed && holds(listed()))
                return *changed;
            changed = nextChange();
            if (!changed)
                poll(&socket, 1, 100);
        }
        throw Failure("the window manager did not list the burst's windows in time, or did "
                      "not end their listing");
    }

    // When the last of the client list's changes that arrived came; nothing when none did.
    std::optional<Clock::time_point> nextChange() {
        std::optional<Clock::time_point> changed;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom ==
                    ewmh_._NET_CLIENT_LIST)
                changed = Clock::now();
            std::free(event);
        }
        return changed;
    }

    int screenNumber_ = 0;
    xcb_connection_t* connection_;
    xcb_ewmh_connection_t ewmh_{};
};

struct Burst {
    double listedAfter = 0;  // from the client's start to the last window listed
    double managerAfter = 0; // the window manager busy after the last window was listed
    double busyAfter = 0;    // Orvane busy after the last window was listed
    double backlog = 0;      // Orvane busy after the last window and the manager's last work
    double cpu = 0;          // Orvane's main thread's CPU time from the start until idle
    double cpuAfter = 0;     // of which after the last window was listed
    double key = 0;          // the key's release to the xlogo landed
    double keyAt = 0;        // windows listed when the key was let go
};

struct Bench {
    HotKeyBench& setUp;
    ClientListWatch& list;
    BusyWatch& busy;
    BusyWatch& manager;
};

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::max(0.0, std::chrono::duration<double, std::milli>(to - from).count());
}

// One burst of `windows` windows. Without a key, they take the focus as they come, as an
// application's new windows do; with a key, they leave it on the xlogo, which the key moves
// when half of them are listed.
Burst burst(Bench& bench, std::size_t windows, const TimedWay* key) {
    HotKeyBench& setUp = bench.setUp;
    bench.busy.waitUntilIdle();
    const Move move = planMove(setUp.probe, setUp.window, DisplayDirection::next);
    const std::size_t before = bench.list.listed();
    Burst result;
    const auto cpuBefore = bench.busy.cpuNanoseconds();
    const auto start = Clock::now();
    {
        Clients client;
        if (!client.startWindowClient(windows, key != nullptr))
            throw Failure("cannot start the test window client");
        if (key) {
            bench.list.waitUntilListed(before + std::max<std::size_t>(windows / 2, 1));
            result.keyAt = double(bench.list.listed() - before);
            result.key = (*key)(move);
        }
        const auto last = bench.list.waitUntilListed(before + windows);
        const auto cpuAtLast = bench.busy.cpuNanoseconds();
        result.listedAfter = millisecondsBetween(start, last);
        const auto managerIdle = bench.manager.waitUntilIdle();
        const auto idle = bench.busy.waitUntilIdle();
        result.managerAfter = millisecondsBetween(last, managerIdle);
        result.busyAfter = millisecondsBetween(last, idle);
        result.backlog = millisecondsBetween(std::max(last, managerIdle), idle);
        result.cpu = double(bench.busy.cpuNanoseconds() - cpuBefore) / 1e6;
        result.cpuAfter = double(bench.busy.cpuNanoseconds() - cpuAtLast) / 1e6;
    }
    // The next burst starts from the same desktop.
    bench.list.waitUntilGone(before);
    if (key)
        putBack(setUp.probe, move);
    else
        setUp.probe.activate(setUp.window, startLimit);
    return result;
}

std::vector<double> figures(const std::vector<Burst>& bursts, double Burst::*figure) {
    std::vector<double> values;
    for (const Burst& one : bursts)
        values.push_back(one.*figure);
    return values;
}

void printBusy(const char* what, const std::vector<Burst>& bursts) {
    const auto backlog = figures(bursts, &Burst::backlog);
    const double worst = percentile(backlog, 1);
    std::printf("    %-17s listed in %6.0f ms; after the last, the manager busy %6.0f ms, Orvane "
                "%6.0f ms (%5.0f ms CPU of %5.0f ms); Orvane after both %6.1f ms (worst %6.1f)  "
                "target <= %g ms: %s\n",
                what, median(figures(bursts, &Burst::listedAfter)),
                median(figures(bursts, &Burst::managerAfter)),
                median(figures(bursts, &Burst::busyAfter)),
                median(figures(bursts, &Burst::cpuAfter)), median(figures(bursts, &Burst::cpu)),
                median(backlog), worst, handledWithinMilliseconds,
                worst <= handledWithinMilliseconds ? "met" : "MISSED");
}

void printKeys(const std::vector<Burst>& orvane, const std::vector<Burst>& floor) {
    const auto ours = figures(orvane, &Burst::key);
    const auto least = figures(floor, &Burst::key);
    std::printf("    a key pressed at about %.0f listed: Orvane's hot key %8.3f ms (worst %8.3f), "
                "the grabbed key's request %8.3f ms (worst %8.3f), gap %8.3f ms\n",
                median(figures(orvane, &Burst::keyAt)), median(ours), percentile(ours, 1),
                median(least), percentile(least, 1), median(ours) - median(least));
}

int run(int rounds) {
    HotKeyBench setUp("orvane-burst");
    OrvaneHotKeys hotKeys(setUp.keyboard, setUp.program);
    GrabbedKeyFloor grabbed(setUp.display, setUp.keyboard);
    ClientListWatch list(setUp.display);
    BusyWatch busy(setUp.program.pid());
    const auto managerPid = processOnDisplay("openbox", setUp.display);
    if (!managerPid)
        throw Failure("the window manager's process (openbox) was not found");
    BusyWatch manager(*managerPid);
    Bench bench{setUp, list, busy, manager};
    std::cout << rounds << " rounds of three bursts per size; "
              << setUp.desktop.activeDisplays().size() << " displays, " << setUp.manager
              << "; load average " << loadAverage() << "\n";
    std::fflush(stdout);
    const TimedWay orvaneKey = [&](const Move& move) {
        return hotKeys.time(setUp.probe, move, landingLimit);
    };
    const TimedWay floorKey = [&](const Move& move) { return grabbed.time(setUp.probe, move); };
    for (const std::size_t windows : {10, 100, 300}) {
        std::vector<Burst> focused, orvane, floor;
        for (int round = 0; round < rounds; ++round) {
            focused.push_back(burst(bench, windows, nullptr));
            orvane.push_back(burst(bench, windows, &orvaneKey));
            floor.push_back(burst(bench, windows, &floorKey));
        }
        std::printf("  %zu windows of one client\n", windows);
        printBusy("taking the focus:", focused);
        std::vector<Burst> unfocused = orvane;
        unfocused.insert(unfocused.end(), floor.begin(), floor.end());
        printBusy("leaving it:", unfocused);
        printKeys(orvane, floor);
        std::fflush(stdout);
    }
    std::cout << "load average at the end " << loadAverage() << "\n";
    return 0;
}

} // namespace
} // namespace orvane::bench

int main(int argc, char** argv) {
    return orvane::bench::benchmarkMain(argc, argv, "bench_new_window_burst",
                                        {.flag = "--rounds", .fallback = 3, .most = 1000},
                                        orvane::bench::run);
}
