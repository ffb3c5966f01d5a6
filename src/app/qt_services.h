// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The execution and settings services of the application, on Qt: the main queue is Qt's event
// loop, background work goes to Qt's thread pool and user defaults live in QSettings.

#include "platform/background_queue.h"
#include "platform/main_queue.h"
#include "platform/user_defaults.h"

#include <QObject>
#include <QSettings>
#include <QThreadPool>
#include <map>

class QTimer;

namespace orvane::app {

class QtMainQueue final : public QObject, public platform::MainQueue {
public:
    // Safe from any thread: the task is queued to the thread that owns this object.
    void post(Task task) override;
    TaskID postAfter(Clock::duration delay, Task task) override;
    void cancel(TaskID task) override;
    Clock::time_point now() const override { return Clock::now(); }

private:
    std::map<TaskID, QTimer*> timers_;
    TaskID next_ = 1;
};

// Its own pool of threads, so that Orvane can wait for its own background work at exit.
class QtBackgroundQueue final : public platform::BackgroundQueue {
public:
    // Qt ends a pool thread that has been idle for 30 s, which wakes it once more after every
    // burst of work; idle threads that wait without a timeout keep Orvane asleep.
    QtBackgroundQueue() { pool_.setExpiryTimeout(-1); }
    void post(std::function<void()> task) override;
    // Returns once every task posted so far has run.
    void waitForDone() { pool_.waitForDone(); }

private:
    QThreadPool pool_;
};

// A write that does not reach the settings file is logged on "View" with the file and the reason,
// and taken back, so that reading the setting gives what the file holds.
class QtUserDefaults final : public platform::UserDefaults {
public:
    std::optional<double> number(std::string_view key) override;
    WriteFailure setNumber(std::string_view key, double value) override;
    std::optional<bool> flag(std::string_view key) override;
    WriteFailure setFlag(std::string_view key, bool value) override;

private:
    WriteFailure store(std::string_view key, const QVariant& value);

    QSettings settings_{"Orvane", "Orvane"};
};

} // namespace orvane::app
