// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long Orvane's tray menu takes to open, and what Orvane costs while nothing happens.
//
//   bench_tray_menu_open [--opens N]
//
// Runs in the X display that $DISPLAY names, which must be a desktop like the x11 tests' with an
// XEmbed tray (bench/run starts one with trayer). The orvane program runs there on a store of its
// own; twelve xlogo processes, activated one after the other, are its recent applications, so
// that the menu holds twelve application rows. Each open is a click on the tray icon through
// XTEST from this program's connection: the clock starts right before the button's press is
// sent and stops when this program sees the menu's window mapped (a MapNotify on the root); the
// button's release and Escape, which closes the menu, are untimed. Goal: a median under one frame
// at 60 Hz (16.7 ms).
//
// Then, with the menu closed, Orvane's wake-ups over 60 s (the context switches of all its
// threads, from /proc, named by thread; a thread that ended meanwhile counts one) and its
// resident memory with the menu built. Goals: no wake-ups, under
// 40 MB.

#include "benchmark_main.h"
#include "clients.h"
#include "errors_only_log.h"
#include "measurement.h"
#include "processes.h"
#include "program_data.h"
#include "temporary_folder.h"
#include "tray_host.h"
#include "xtest_keyboard.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <poll.h>
#include <thread>
#include <xcb/xtest.h>

namespace orvane::bench {
namespace {

using namespace std::chrono_literals;

constexpr auto startLimit = 20s;
constexpr double frameMilliseconds = 1000.0 / 60;
constexpr auto idleTime = 60s;
constexpr auto pause = 150ms;

struct ThreadSwitches {
    std::string name;
    long long switches = 0;
};

// The context switches of each of the process's threads by thread id, with the thread's name,
// from /proc/PID/task/*.
std::map<std::string, ThreadSwitches> contextSwitches(pid_t pid) {
    std::map<std::string, ThreadSwitches> threads;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        ThreadSwitches& thread = threads[task.path().filename()];
        std::getline(std::ifstream(task.path() / "comm"), thread.name);
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            for (const std::string_view key :
                 {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"})
                if (line.starts_with(key))
                    thread.switches += std::stoll(line.substr(key.size()));
    }
    return threads;
}

// The wake-ups between two readings: of the threads that ran at both, what they added; of the
// threads started since, all of theirs; a thread that ended in between woke at least once, to
// end, and took its count with it. Each thread that woke is named.
long long wakeUpsBetween(const std::map<std::string, ThreadSwitches>& before,
                         const std::map<std::string, ThreadSwitches>& after) {
    long long sum = 0;
    for (const auto& [id, thread] : after) {
        const auto earlier = before.find(id);
        const long long added =
            thread.switches - (earlier == before.end() ? 0 : earlier->second.switches);
        if (added > 0)
            std::cout << "  thread " << id << " \"" << thread.name << "\": " << added
                      << (earlier == before.end() ? " (started meanwhile)" : "") << "\n";
        sum += added;
    }
    for (const auto& [id, thread] : before)
        if (!after.contains(id)) {
            std::cout << "  thread " << id << " \"" << thread.name << "\": ended meanwhile\n";
            ++sum;
        }
    return sum;
}

double residentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return double(std::stoll(line.substr(6))) / 1024;
    throw Failure("Orvane is gone");
}

// A connection that clicks and sees windows mapped on the root.
class Observer {
public:
    Observer() : keyboard_(displayToMeasureOn()), c_(keyboard_.connection()) {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, keyboard_.root(), XCB_CW_EVENT_MASK, &mask);
        keyboard_.sync();
    }

    std::optional<testing::FoundWindow> trayIcon() {
        return testing::findTrayIcon(c_, keyboard_.root());
    }

    void moveTo(Point at) {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, keyboard_.root(),
                            std::int16_t(at.x), std::int16_t(at.y), 0);
        keyboard_.sync();
    }

    // Clicks at the point and waits until one of Orvane's windows is mapped; gives the time.
    double timeClick(Point at) {
        moveTo(at);
        drain();
        const auto start = Clock::now();
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
        const bool opened = waitFor(XCB_MAP_NOTIFY, 5s);
        const double elapsed = millisecondsSince(start);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        keyboard_.sync();
        if (!opened)
            throw Failure("Orvane's menu did not open");
        return elapsed;
    }
    // The menu takes the keyboard a moment after it is mapped; until then Escape goes to the
    // front window, so it is typed again until the menu closes.
    void closeMenu() {
        for (int attempt = 0; attempt < 25; ++attempt) {
            testing::runProgram({"xdotool", "key", "Escape"});
            if (waitFor(XCB_UNMAP_NOTIFY, 200ms))
                return;
        }
        throw Failure("Orvane's menu did not close");
    }

private:
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            std::free(event);
    }
    // Waits for the map of one of Orvane's windows, or for the unmap of the one last mapped
    // (Qt may destroy a closed menu's window before its class can be read).
    bool waitFor(std::uint8_t type, Clock::duration limit) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                const std::uint8_t kind = event->response_type & 0x7f;
                const xcb_window_t window = kind == XCB_MAP_NOTIFY || kind == XCB_UNMAP_NOTIFY
                                                ? windowOf(*event)
                                                : XCB_NONE;
                std::free(event);
                if (kind != type)
                    continue;
                if (type == XCB_UNMAP_NOTIFY && window == menu_)
                    return true;
                if (type == XCB_MAP_NOTIFY && testing::isOrvaneWindow(c_, window)) {
                    menu_ = window;
                    return true;
                }
            }
            pollfd socket{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&socket, 1, 10);
        }
        return false;
    }
    static xcb_window_t windowOf(const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7f) == XCB_MAP_NOTIFY)
            return reinterpret_cast<const xcb_map_notify_event_t&>(event).window;
        return reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
    }

    testing::XTestKeyboard keyboard_;
    xcb_connection_t* c_;
    xcb_window_t menu_ = XCB_NONE;
};

int run(int opens) {
    const ErrorsOnlyLog quiet;
    TemporaryFolder home("orvane-tray");
    if (const auto problem = testing::storeShortcutKeys(home.path(), {}, startLimit))
        throw Failure(*problem);
    Clients clients;
    const auto started = Clock::now();
    const auto orvane = clients.start(
        testing::programCommand(ORVANE_PROGRAM, home.path(), home.path() / "orvane.log"));
    if (!orvane)
        throw Failure("cannot start " + std::string(ORVANE_PROGRAM));

    Observer observer;
    std::optional<testing::FoundWindow> icon;
    const auto deadline = Clock::now() + startLimit;
    while (!(icon = observer.trayIcon()) && Clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    if (!icon)
        throw Failure("Orvane's icon is not in the tray (is a tray host running?)");
    // Found by asking the server every millisecond: a millisecond or two later than the map.
    std::cout << "From the start of the program to its icon in the tray: "
              << std::chrono::duration<double, std::milli>(Clock::now() - started).count()
              << " ms\n";

    x11::Desktop desktop(displayToMeasureOn());
    for (int i = 0; i < 12; ++i) {
        const auto pid = clients.start({"xlogo", "-geometry", "200x150+100+100"});
        const auto windows = pid ? waitForWindows(desktop, *pid, 1, startLimit) : std::nullopt;
        if (!windows)
            throw Failure("cannot start xlogo");
        testing::runProgram(
            {"xdotool", "windowactivate", "--sync", std::to_string(windows->front())});
    }

    const Point centre{icon->area.minX() + icon->area.width() / 2,
                       icon->area.minY() + icon->area.height() / 2};
    std::vector<double> times;
    for (int i = 0; i < opens; ++i) {
        // The pointer comes to the icon from aside, as a hand brings it, so that the icon's
        // window sees it enter.
        observer.moveTo({centre.x, centre.y - 40});
        times.push_back(observer.timeClick(centre));
        observer.closeMenu();
        // A person's next click comes later than this; Qt may still be closing the menu.
        std::this_thread::sleep_for(pause);
    }
    std::cout << "From the click on the tray icon to the menu mapped, " << opens
              << " opens with twelve recent applications (load " << loadAverage() << "):\n"
              << "  median " << median(times) << " ms, 90th percentile " << percentile(times, 0.9)
              << " ms; goal: median under " << frameMilliseconds
              << " ms: " << (median(times) < frameMilliseconds ? "met" : "missed") << "\n";

    const auto before = contextSwitches(*orvane);
    std::this_thread::sleep_for(idleTime);
    std::cout << "Idle for " << idleTime.count() << " s with the menu closed:\n";
    const long long wakeUps = wakeUpsBetween(before, contextSwitches(*orvane));
    const double resident = residentMegabytes(*orvane);
    std::cout << "  " << wakeUps << " wake-ups (goal: none: " << (wakeUps == 0 ? "met" : "missed")
              << ")\n"
              << "Resident memory with the menu built: " << resident
              << " MB (goal: under 40 MB: " << (resident < 40 ? "met" : "missed") << ")\n";
    return 0;
}

} // namespace
} // namespace orvane::bench

int main(int argc, char** argv) {
    return orvane::bench::benchmarkMain(argc, argv, "bench_tray_menu_open", {"--opens", 50, 1000},
                                        orvane::bench::run);
}
