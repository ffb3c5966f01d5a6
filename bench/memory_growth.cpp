// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How Orvane's resident memory grows in long use: a randomized session of windows opened,
// activated and closed, hot key moves of the front window, changes of the primary display, and
// the tray menu as a person uses it (opened and closed, "Settings" opened and closed, "Main
// Display" chosen, a display mirrored and the mirroring stopped), with the orvane program's
// resident set sampled all along; the growth after a warm-up, per hour.
//
//   bench_memory_growth [--minutes N]
//
// Runs in a desktop like bench_hot_key_latency's with an XEmbed tray (bench/run starts one with
// trayer), with the same program, store and keys. The steps are drawn from a fixed seed, so that
// two runs make the same session. Every 5 s the program's VmRSS and its anonymous memory
// (RssAnon) are read from /proc; the first fifth of the session is the warm-up, and the growth is
// the least-squares slope of the samples after it.

#include "benchmark_main.h"
#include "clients.h"
#include "core/window_helpers.h"
#include "hot_key_moves.h"
#include "measurement.h"
#include "process_costs.h"
#include "processes.h"
#include "tray_observer.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace orvane::bench {
namespace {

using namespace std::chrono_literals;

constexpr auto sampleEvery = 5s;
constexpr auto startLimit = 20s;
constexpr std::size_t mostClientsOpen = 8;
// Under half a megabyte an hour once warm.
constexpr double targetMegabytesPerHour = 0.5;
// What a person leaves between a choice in the menu and the next: the displays change meanwhile.
constexpr auto afterChoice = 1s;

// The least-squares slope of the values over their times, per hour.
double slopePerHour(const std::vector<std::pair<double, double>>& samples) {
    if (samples.size() < 2)
        return 0;
    double meanT = 0, meanV = 0;
    for (const auto& [t, v] : samples) {
        meanT += t;
        meanV += v;
    }
    meanT /= double(samples.size());
    meanV /= double(samples.size());
    double covariance = 0, variance = 0;
    for (const auto& [t, v] : samples) {
        covariance += (t - meanT) * (v - meanV);
        variance += (t - meanT) * (t - meanT);
    }
    return variance > 0 ? covariance / variance * 3600.0 : 0;
}

class Session {
public:
    Session(x11::Desktop& desktop, ProbeClient& probe, testing::XTestKeyboard& keyboard,
            TrayObserver& tray)
        : desktop_(desktop), probe_(probe), keyboard_(keyboard), tray_(tray),
          command_(keyboard.key(testing::commandKey)), option_(keyboard.key(testing::optionKey)),
          next_(keyboard.key(testing::rightArrow)), previous_(keyboard.key(testing::leftArrow)) {}

    void step(std::mt19937& random) {
        switch (std::uniform_int_distribution<int>(0, 13)(random)) {
        case 0:
        case 1:
            return openClient(random);
        case 2:
            return closeClient();
        case 3:
            return togglePrimary();
        case 4:
        case 5:
            return activateSome(random);
        case 6:
            return again([this] { openAndCloseMenu(); });
        case 7:
            return again([this] { tray_.useSettings(icon_, "orvane", "Orvane Settings"); });
        case 8:
            return chooseMainDisplay(random);
        case 9:
            return mirrorAndStop();
        default:
            return typeMove(random);
        }
    }

private:
    // On a busy machine a menu can open later than the observer waits for it: a person closes
    // what did open and tries again.
    void again(const std::function<void()>& use) {
        for (int attempt = 1;; ++attempt) {
            // The tray may have moved the icon since: it is looked up for each try.
            const auto icon = tray_.trayIcon("orvane");
            if (!icon)
                throw Failure("Orvane's icon left the tray");
            icon_ = centreOf(icon->area);
            try {
                return use();
            } catch (const Failure&) {
                if (attempt == 3)
                    throw;
            }
            try {
                tray_.closeMenu();
            } catch (const Failure&) {
                // Nothing was open.
            }
        }
    }

    void openAndCloseMenu() {
        tray_.timeClick(icon_, "orvane");
        tray_.closeMenu();
    }

    // Main Display > DUMMY0 or DUMMY1, so that DUMMY2 is never the main display.
    void chooseMainDisplay(std::mt19937& random) {
        std::vector<std::string> keys{"Down", "Down", "Down", "Down", "Right", "Down"};
        if (random() % 2)
            keys.push_back("Down");
        keys.push_back("Return");
        again([&] { tray_.typeInMenu(icon_, "orvane", keys); });
        std::this_thread::sleep_for(afterChoice);
    }

    // Mirror Display > DUMMY2 (the second row that can be chosen, whichever of the others is
    // main) > its first target, and then Mirror Display > DUMMY2 > Stop Mirroring.
    void mirrorAndStop() {
        const std::vector<std::string> toDummy2{"Down",  "Down", "Down", "Down",  "Down",
                                                "Right", "Down", "Down", "Right", "Down"};
        auto mirror = toDummy2;
        mirror.push_back("Return");
        for (int change = 0; change < 2; ++change) {
            again([&] { tray_.typeInMenu(icon_, "orvane", mirror); });
            std::this_thread::sleep_for(afterChoice);
        }
    }

    void openClient(std::mt19937& random) {
        if (clients_.size() >= mostClientsOpen)
            closeClient();
        auto clients = std::make_unique<Clients>();
        const auto count = std::size_t(std::uniform_int_distribution<int>(1, 4)(random));
        const auto pid = clients->startWindowClient(count);
        if (!pid)
            throw Failure("cannot start the test window client");
        const auto windows = waitForWindows(desktop_, *pid, count, startLimit);
        if (!windows)
            throw Failure("the window manager did not list a test client's windows");
        windows_.insert(windows_.end(), windows->begin(), windows->end());
        clients_.push_back(std::move(clients));
        probe_.activate(windows->front(), startLimit);
    }

    void closeClient() {
        if (!clients_.empty())
            clients_.pop_front();
    }

    void togglePrimary() {
        primaryMoved_ = !primaryMoved_;
        testing::runProgram(
            {"xrandr", "--current", "--output", primaryMoved_ ? "DUMMY1" : "DUMMY0", "--primary"});
    }

    void activateSome(std::mt19937& random) {
        if (windows_.empty())
            return;
        std::uniform_int_distribution<std::size_t> index(0, windows_.size() - 1);
        // A window of a closed client is gone: the manager refuses, and the step is over.
        probe_.activate(windows_[index(random)], 200ms);
        if (windows_.size() > 200)
            windows_.erase(windows_.begin(), windows_.begin() + 100);
    }

    void typeMove(std::mt19937& random) {
        const xcb_keycode_t arrow = random() % 2 ? next_ : previous_;
        keyboard_.press(command_);
        keyboard_.press(option_);
        keyboard_.press(arrow);
        keyboard_.release(command_);
        keyboard_.release(option_);
        keyboard_.release(arrow);
        std::this_thread::sleep_for(20ms);
    }

    x11::Desktop& desktop_;
    ProbeClient& probe_;
    testing::XTestKeyboard& keyboard_;
    TrayObserver& tray_;
    // Where the icon was when the menu step began.
    Point icon_;
    xcb_keycode_t command_, option_, next_, previous_;
    std::deque<std::unique_ptr<Clients>> clients_;
    std::vector<WindowID> windows_;
    bool primaryMoved_ = false;
};

int run(int minutes) {
    HotKeyBench setUp("orvane-memory");
    const pid_t orvane = setUp.program.pid();
    std::cout << minutes << " minutes of a randomized session; " << setUp.manager
              << "; load average " << loadAverage() << "\n";
    std::cout.flush();

    TrayObserver tray;
    std::optional<testing::FoundWindow> icon;
    // The tray embeds the icon after Orvane's start, which a busy machine makes slow.
    const auto iconDeadline = Clock::now() + 3 * startLimit;
    while (!(icon = tray.trayIcon("orvane"))) {
        if (Clock::now() > iconDeadline)
            throw Failure("Orvane's icon is not in the tray (bench/run starts one)");
        std::this_thread::sleep_for(100ms);
    }
    // The tray may still be placing it.
    std::this_thread::sleep_for(1s);
    constexpr unsigned seed = 23;
    std::mt19937 random(seed);
    Session session(setUp.desktop, setUp.probe, setUp.keyboard, tray);
    const auto start = Clock::now();
    const auto end = start + std::chrono::minutes(minutes);
    const auto warm = start + std::chrono::minutes(minutes) / 5;
    auto nextSample = start;
    std::vector<std::pair<double, double>> resident, anonymous;
    std::size_t steps = 0;
    while (Clock::now() < end) {
        if (Clock::now() >= nextSample) {
            const auto rss = residentMegabytes(orvane);
            const auto anon = anonymousMegabytes(orvane);
            if (!rss || !anon)
                throw Failure("Orvane stopped:\n" + setUp.program.log());
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (Clock::now() >= warm) {
                resident.emplace_back(seconds, *rss);
                anonymous.emplace_back(seconds, *anon);
            }
            std::printf("  %6.0f s  %5zu steps  %7.2f MB resident  %7.2f MB anonymous\n", seconds,
                        steps, *rss, *anon);
            std::fflush(stdout);
            nextSample += sampleEvery;
        }
        session.step(random);
        ++steps;
    }
    const auto first = [](const auto& samples) {
        return samples.empty() ? 0.0 : samples.front().second;
    };
    const auto last = [](const auto& samples) {
        return samples.empty() ? 0.0 : samples.back().second;
    };
    const double growth = slopePerHour(anonymous);
    std::printf("%zu steps (seed %u); after the warm-up and at the end: resident %.2f and %.2f "
                "MB, anonymous %.2f and %.2f MB; growth after the warm-up: resident %.2f MB an "
                "hour, anonymous %.2f MB an hour; target under %g MB an hour of anonymous "
                "memory: %s\n",
                steps, seed, first(resident), last(resident), first(anonymous), last(anonymous),
                slopePerHour(resident), growth, targetMegabytesPerHour,
                growth < targetMegabytesPerHour ? "met" : "MISSED");
    std::cout << "load average at the end " << loadAverage() << "\n";
    return 0;
}

} // namespace
} // namespace orvane::bench

int main(int argc, char** argv) {
    return orvane::bench::benchmarkMain(argc, argv, "bench_memory_growth",
                                        {.flag = "--minutes", .fallback = 10, .most = 600},
                                        orvane::bench::run);
}
