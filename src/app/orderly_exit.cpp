// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/orderly_exit.h"

#include "app/qt_services.h"
#include "platform/platform.h"
#include "support/shared_instance.h"

#include <QCoreApplication>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace orvane::app {
namespace {

constexpr std::array exitSignals = {SIGTERM, SIGINT, SIGHUP};

// The handler's only state: the pipe's writing end.
volatile std::sig_atomic_t signalPipe = -1;

// The handler only writes one byte, and it restores errno for the code it interrupted. The pipe is
// non-blocking, so a full pipe makes the write fail instead of hanging the handler.
void onExitSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a quit; nothing more to say.
    [[maybe_unused]] const auto written = write(signalPipe, &byte, 1);
    errno = savedErrno;
}

void handleExitSignals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by one of these signals resume instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : exitSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace

void quit() {
    QCoreApplication::exit(0);
}

ExitSignals::ExitSignals() {
    // If the pipe cannot be made, no handler is installed, the signals keep their default action,
    // and watch returns early.
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // The pipe end is stored before the handler is installed, so the handler never writes to -1.
    signalPipe = pipe_[1];
    handleExitSignals(onExitSignal);
}

ExitSignals::~ExitSignals() {
    // The default action is restored first, and the pipe is closed last, so no handler can write
    // to a closed descriptor.
    handleExitSignals(SIG_DFL);
    notifier_.reset();
    signalPipe = -1;
    for (const int end : pipe_)
        if (end >= 0)
            close(end);
}

void ExitSignals::watch() {
    if (pipe_[0] < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        // The read end is non-blocking, so this loop drains every byte and then stops. Several
        // signals therefore cause only one quit.
        while (read(pipe_[0], bytes, sizeof bytes) > 0) {
        }
        quit();
    });
}

OrderlyTeardown::~OrderlyTeardown() {
    // Shared instances end first, then the background work is awaited, and only then are the
    // services removed.
    endSharedInstances();
    backgroundQueue_.waitForDone();
    platform::install(nullptr);
}

} // namespace orvane::app
