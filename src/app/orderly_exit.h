// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How Orvane ends: the event loop stops (the tray's Quit, or SIGTERM, SIGINT or SIGHUP from the
// session), run() then takes its objects down newest first while the services they use still
// exist, and the process exits 0.

#include <QSocketNotifier>
#include <memory>

namespace orvane::app {

class QtBackgroundQueue;

// Ends the event loop, after which the objects are taken down in order. Main thread only.
void quit();

// SIGTERM, SIGINT and SIGHUP quit. Their handler only writes into a pipe that the event loop
// watches, so a signal that arrives before the loop runs quits as soon as it does.
class ExitSignals {
public:
    ExitSignals();
    // Gives the signals their default action again.
    ~ExitSignals();
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

    // Starts watching the pipe; needs the application object.
    void watch();

private:
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Declared right after the desktop services are installed, so that it runs before any of them
// goes: it ends the shared state object, store and keyboard (the store's worker finishing the
// work asked of it), waits for the work in the background, and uninstalls the services.
class OrderlyTeardown {
public:
    explicit OrderlyTeardown(QtBackgroundQueue& backgroundQueue)
        : backgroundQueue_(backgroundQueue) {}
    ~OrderlyTeardown();
    OrderlyTeardown(const OrderlyTeardown&) = delete;
    OrderlyTeardown& operator=(const OrderlyTeardown&) = delete;

private:
    QtBackgroundQueue& backgroundQueue_;
};

} // namespace orvane::app
