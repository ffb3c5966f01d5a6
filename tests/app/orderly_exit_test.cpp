// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/orderly_exit.h"

#include <QCoreApplication>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace orvane::app {
namespace {

// Runs in a child process: the event loop with the exit signals watched, the signal raised
// before the loop runs or once it does. Exits 0 when the loop ended with 0, 3 when it was still
// running after five seconds.
[[noreturn]] void raiseDuringTheLoop(int signal, bool beforeTheLoop) {
    int argc = 1;
    char name[] = "orderly_exit_test";
    char* argv[] = {name, nullptr};
    // Another test of this program may have made the application already.
    std::optional<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application.emplace(argc, argv);
    ExitSignals exitSignals;
    exitSignals.watch();
    QTimer::singleShot(5000, [] { QCoreApplication::exit(3); });
    if (beforeTheLoop)
        std::raise(signal);
    else
        QTimer::singleShot(0, [signal] { std::raise(signal); });
    std::_Exit(QCoreApplication::exec());
}

struct ExitSignal {
    int number;
    const char* name;
};

class ExitSignalTest : public ::testing::TestWithParam<ExitSignal> {};

void PrintTo(const ExitSignal& signal, std::ostream* out) {
    *out << signal.name;
}

TEST_P(ExitSignalTest, EndsTheEventLoopWithStatusZero) {
    EXPECT_EXIT(raiseDuringTheLoop(GetParam().number, false), ::testing::ExitedWithCode(0), "");
}

TEST_P(ExitSignalTest, ASignalBeforeTheLoopRunsEndsItAsSoonAsItRuns) {
    EXPECT_EXIT(raiseDuringTheLoop(GetParam().number, true), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(SessionEnds, ExitSignalTest,
                         ::testing::Values(ExitSignal{SIGTERM, "SIGTERM"},
                                           ExitSignal{SIGINT, "SIGINT"},
                                           ExitSignal{SIGHUP, "SIGHUP"}),
                         [](const auto& test) { return std::string(test.param.name); });

// Once the watcher is gone the signals have their default action again.
TEST(ExitSignals, GiveTheSignalsBackWhenTheyGo) {
    EXPECT_EXIT(
        {
            { ExitSignals exitSignals; }
            std::raise(SIGTERM);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

} // namespace
} // namespace orvane::app
