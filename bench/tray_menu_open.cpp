// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Orvane's tray against the least a Qt tray program does, measured in turns in the same run: the
// start until the icon is in the tray, a click on the icon until the menu is mapped, the wake-ups
// while nothing happens before and after the settings window was used, and the resident memory.
//
//   bench_tray_menu_open [--opens N] [--starts N] [--idle-seconds N]
//
// Runs in the X display that $DISPLAY names, which must be a desktop like the x11 tests' with an
// XEmbed tray (bench/run starts one with trayer). The orvane program runs there on a store of its
// own; the reference is bench_minimal_tray, a Qt Widgets program with the same menu rows and a
// small settings window.
//
// - Start: after one start of each that is not counted (the desktop's own warming up), each
//   program is started and ended N times (--starts, 5), in turns. The clock runs from right
//   before the program is spawned until the tray host maps its icon, seen as the event comes.
//   Target: Orvane's median within 1.5 x of the reference's.
// - Open: both then run, and twelve xlogo processes activated one after the other are Orvane's
//   recent applications (the reference has twelve rows for them). An open is a click on the
//   program's tray icon through XTEST: the clock starts right before the button's press is sent
//   and stops when this program sees the menu's window mapped; the release and Escape, which
//   closes the menu, are untimed. Blocks of ten opens per program, in turns, N opens each
//   (--opens, 50). Target: Orvane's median within 1.2 x of the reference's.
// - Idle: both rest together for N seconds (--idle-seconds, 60), and each one's wake-ups are
//   counted (the context switches of all its threads, from /proc, each thread that woke named;
//   a thread that ended meanwhile counts one). Then "Settings" is chosen in each one's menu with
//   the keys, its window closed as its close button does, and a second later both rest again.
//   Target: no wake-ups of Orvane's, both times.
// - Memory: each one's resident memory at the end of each rest. Target: Orvane's after the
//   settings window was used within 1.25 x of the reference's.
//
// The exit status says whether the run worked, not whether the targets were met.

#include "benchmark_main.h"
#include "clients.h"
#include "errors_only_log.h"
#include "measurement.h"
#include "process_costs.h"
#include "processes.h"
#include "program_data.h"
#include "temporary_folder.h"
#include "tray_observer.h"

#include <array>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <thread>

namespace orvane::bench {
namespace {

using namespace std::chrono_literals;

constexpr auto startLimit = 20s;
// A person's next click, or next start, comes later than this; Qt may still be closing a menu,
// the tray host still dropping an ended program's icon.
constexpr auto pause = 150ms;
constexpr auto settle = 1s;
constexpr int recentApps = 12;
constexpr int opensPerBlock = 10;
constexpr double frameMilliseconds = 1000.0 / 60;
constexpr double startTarget = 1.5;
constexpr double openTarget = 1.2;
constexpr double memoryTarget = 1.25;

struct Options {
    int opens = 0;
    int starts = 0;
    std::chrono::seconds idle{};
};

// One of the two programs, and what was measured of it.
struct TrayProgram {
    std::string label;
    std::vector<std::string> command;
    // Its windows' class instance name.
    std::string instance;
    std::string settingsTitle;
    // The run kept for the opens and the rests, and its icon's centre.
    pid_t pid = 0;
    Point icon;
    std::vector<double> starts;
    std::vector<double> opens;
    long long wakeUps[2] = {};
    double resident[2] = {};
};

using Programs = std::array<TrayProgram, 2>;

// Orvane first in even rounds, the reference first in odd ones.
std::array<TrayProgram*, 2> inTurn(Programs& programs, int round) {
    if (round % 2 == 0)
        return {&programs[0], &programs[1]};
    return {&programs[1], &programs[0]};
}

// Starts the program with the clients and waits for its icon; gives the time to it and its pid.
std::pair<double, pid_t> startOnce(TrayObserver& observer, Clients& clients,
                                   const TrayProgram& program) {
    std::optional<pid_t> pid;
    const auto time = observer.timeIconAppearing(
        program.instance, [&] { return (pid = clients.start(program.command)).has_value(); },
        startLimit);
    if (!time)
        throw Failure("the icon of " + program.label +
                      " is not in the tray (is a tray host running?)");
    return {*time, *pid};
}

void timeStarts(TrayObserver& observer, Programs& programs, int starts) {
    for (int round = 0; round <= starts; ++round)
        for (TrayProgram* program : inTurn(programs, round)) {
            {
                Clients once;
                const double time = startOnce(observer, once, *program).first;
                if (round > 0)
                    program->starts.push_back(time);
            }
            std::this_thread::sleep_for(pause);
        }
}

void activateRecentApps(Clients& clients) {
    x11::Desktop desktop(displayToMeasureOn());
    for (int i = 0; i < recentApps; ++i) {
        const auto pid = clients.start({"xlogo", "-geometry", "200x150+100+100"});
        const auto windows = pid ? waitForWindows(desktop, *pid, 1, startLimit) : std::nullopt;
        if (!windows)
            throw Failure("cannot start xlogo");
        testing::runProgram(
            {"xdotool", "windowactivate", "--sync", std::to_string(windows->front())});
    }
}

void findIcons(TrayObserver& observer, Programs& programs) {
    for (TrayProgram& program : programs) {
        const auto icon = observer.trayIcon(program.instance);
        if (!icon)
            throw Failure("the icon of " + program.label + " left the tray");
        program.icon = {icon->area.minX() + icon->area.width() / 2,
                        icon->area.minY() + icon->area.height() / 2};
    }
}

void timeOpens(TrayObserver& observer, Programs& programs, int opens) {
    for (int block = 0; block * opensPerBlock < opens; ++block)
        for (TrayProgram* program : inTurn(programs, block))
            for (int i = 0; i < opensPerBlock && int(program->opens.size()) < opens; ++i) {
                // The pointer comes to the icon from aside, as a hand brings it, so that the
                // icon's window sees it enter.
                observer.moveTo({program->icon.x, program->icon.y - 40});
                program->opens.push_back(observer.timeClick(program->icon, program->instance));
                observer.closeMenu();
                std::this_thread::sleep_for(pause);
            }
}

// Both programs rest together; their wake-ups and resident memory go in the slot.
void rest(Programs& programs, std::chrono::seconds idle, int slot, const char* when) {
    std::array<ThreadSwitchCounts, 2> before;
    for (std::size_t i = 0; i < programs.size(); ++i)
        before[i] = contextSwitches(programs[i].pid);
    std::this_thread::sleep_for(idle);
    std::cout << "Idle for " << idle.count() << " s " << when << " (load " << loadAverage()
              << "):\n";
    for (std::size_t i = 0; i < programs.size(); ++i) {
        TrayProgram& program = programs[i];
        std::ostringstream threads;
        program.wakeUps[slot] = wakeUpsBetween(before[i], contextSwitches(program.pid), threads);
        const auto resident = residentMegabytes(program.pid);
        if (!resident)
            throw Failure(program.label + " is gone");
        program.resident[slot] = *resident;
        char line[200];
        std::snprintf(line, sizeof line, "  %-36s %6lld wake-ups %8.1f MB resident%s\n",
                      program.label.c_str(), program.wakeUps[slot], program.resident[slot],
                      i > 0                        ? ""
                      : program.wakeUps[slot] == 0 ? "   target: none: met"
                                                   : "   target: none: MISSED");
        std::cout << line << threads.str();
    }
}

void printTimes(const Programs& programs, std::vector<double> TrayProgram::*times, double target) {
    char line[200];
    std::snprintf(line, sizeof line, "  %-36s %12s %12s\n", "", "median", "p90");
    std::cout << line;
    for (const TrayProgram& program : programs)
        printMedians(std::cout, {program.label, program.*times});
    printRatio(std::cout, "ratio of the medians", median(programs[0].*times),
               median(programs[1].*times), target);
}

void printStarts(const Programs& programs) {
    std::cout << "From the start of the program to its icon in the tray, "
              << programs[0].starts.size() << " starts each in turns (load " << loadAverage()
              << "):\n";
    printTimes(programs, &TrayProgram::starts, startTarget);
}

void printOpens(const Programs& programs) {
    std::cout << "From the click on the tray icon to the menu mapped, " << programs[0].opens.size()
              << " opens each in turns of " << opensPerBlock << ", with " << recentApps
              << " recent applications (load " << loadAverage() << "):\n";
    printTimes(programs, &TrayProgram::opens, openTarget);
    const double orvaneOpen = median(programs[0].opens);
    char line[200];
    std::snprintf(line, sizeof line,
                  "  goal: Orvane's median under one frame at 60 Hz (%.1f ms): %s\n",
                  frameMilliseconds, orvaneOpen < frameMilliseconds ? "met" : "MISSED");
    std::cout << line;
}

void printMemory(const Programs& programs) {
    std::cout << "Resident memory after the settings windows were used:\n";
    for (const TrayProgram& program : programs) {
        char line[200];
        std::snprintf(line, sizeof line, "  %-36s %9.1f MB (%.1f MB before)\n",
                      program.label.c_str(), program.resident[1], program.resident[0]);
        std::cout << line;
    }
    printRatio(std::cout, "ratio after", programs[0].resident[1], programs[1].resident[1],
               memoryTarget);
}

int run(const Options& options) {
    const ErrorsOnlyLog quiet;
    TemporaryFolder home("orvane-tray");
    if (const auto problem = testing::storeShortcutKeys(home.path(), {}, startLimit))
        throw Failure(*problem);
    Programs programs{
        TrayProgram{.label = "orvane",
                    .command = testing::programCommand(ORVANE_PROGRAM, home.path(),
                                                       home.path() / "orvane.log"),
                    .instance = "orvane",
                    .settingsTitle = "Orvane Settings"},
        TrayProgram{.label = "minimal Qt tray program",
                    // Started as Orvane is, so that both starts cost the same shell.
                    .command = testing::programCommand(ORVANE_MINIMAL_TRAY, home.path(),
                                                       home.path() / "minimal_tray.log"),
                    .instance = "bench_minimal_tray",
                    .settingsTitle = "Minimal Tray Settings"}};
    std::cout << "Orvane against the " << programs[1].label << " (" << ORVANE_MINIMAL_TRAY
              << "), in turns on the same desktop (load " << loadAverage() << " at the start)\n";
    TrayObserver observer;
    timeStarts(observer, programs, options.starts);
    printStarts(programs);

    Clients clients;
    for (TrayProgram& program : programs)
        program.pid = startOnce(observer, clients, program).second;
    activateRecentApps(clients);
    findIcons(observer, programs);
    timeOpens(observer, programs, options.opens);
    printOpens(programs);

    rest(programs, options.idle, 0, "with the menus closed, before Settings was used");
    for (const TrayProgram& program : programs)
        observer.useSettings(program.icon, program.instance, program.settingsTitle);
    std::this_thread::sleep_for(settle);
    rest(programs, options.idle, 1, "from a second after Settings was closed");
    printMemory(programs);
    return 0;
}

} // namespace
} // namespace orvane::bench

int main(int argc, char** argv) {
    using orvane::bench::CountOption;
    const CountOption options[] = {
        {"--opens", 50, 1000}, {"--starts", 5, 100}, {"--idle-seconds", 60, 3600}};
    return orvane::bench::benchmarkMain(
        argc, argv, "bench_tray_menu_open", options, [](const std::vector<int>& counts) {
            return orvane::bench::run({counts[0], counts[1], std::chrono::seconds(counts[2])});
        });
}
