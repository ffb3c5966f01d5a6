// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How Orvane's resident memory grows in long use: a randomized session of windows opened,
// activated and closed, hot key moves of the front window and changes of the primary display,
// with the orvane program's resident set sampled all along; the growth after a warm-up, per hour.
//
//   bench_memory_growth [--minutes N]
//
// Runs in a desktop like bench_hot_key_latency's, with the same program, store and keys. The
// steps are drawn from a fixed seed, so that two runs make the same session. Every 5 s the
// program's VmRSS is read from /proc; the first fifth of the session is the warm-up, and the
// growth is the least-squares slope of the samples after it.

#include "benchmark_main.h"
#include "clients.h"
#include "hot_key_moves.h"
#include "measurement.h"
#include "process_costs.h"
#include "processes.h"

#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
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
// Under a megabyte an hour once warm.
constexpr double targetMegabytesPerHour = 1.0;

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
    Session(x11::Desktop& desktop, ProbeClient& probe, testing::XTestKeyboard& keyboard)
        : desktop_(desktop), probe_(probe), keyboard_(keyboard),
          command_(keyboard.key(testing::commandKey)), option_(keyboard.key(testing::optionKey)),
          next_(keyboard.key(testing::rightArrow)), previous_(keyboard.key(testing::leftArrow)) {}

    void step(std::mt19937& random) {
        switch (std::uniform_int_distribution<int>(0, 9)(random)) {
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
        default:
            return typeMove(random);
        }
    }

private:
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

    constexpr unsigned seed = 23;
    std::mt19937 random(seed);
    Session session(setUp.desktop, setUp.probe, setUp.keyboard);
    const auto start = Clock::now();
    const auto end = start + std::chrono::minutes(minutes);
    const auto warm = start + std::chrono::minutes(minutes) / 5;
    auto nextSample = start;
    std::vector<std::pair<double, double>> samples;
    std::size_t steps = 0;
    while (Clock::now() < end) {
        if (Clock::now() >= nextSample) {
            const auto resident = residentMegabytes(orvane);
            if (!resident)
                throw Failure("Orvane stopped:\n" + setUp.program.log());
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (Clock::now() >= warm)
                samples.emplace_back(seconds, *resident);
            std::printf("  %6.0f s  %5zu steps  %7.2f MB\n", seconds, steps, *resident);
            std::fflush(stdout);
            nextSample += sampleEvery;
        }
        session.step(random);
        ++steps;
    }
    const double growth = slopePerHour(samples);
    std::printf("%zu steps (seed %u); resident after the warm-up %.2f MB, at the end %.2f MB; "
                "growth after the warm-up %.2f MB an hour; target under %g MB an hour: %s\n",
                steps, seed, samples.empty() ? 0.0 : samples.front().second,
                samples.empty() ? 0.0 : samples.back().second, growth, targetMegabytesPerHour,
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
