// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// When automatic update checks run: at most once a day while the user has them on. The choice
// and the time of the last automatic check live in the user's settings, so a restart neither
// checks again early nor forgets the choice. One timer on the main queue waits for the next
// check; nothing else wakes Orvane.

#include "platform/main_queue.h"
#include "platform/user_defaults.h"

#include <chrono>
#include <functional>
#include <optional>

namespace orvane::app {

class UpdateSchedule {
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr auto interval = std::chrono::hours(24);
    // After start-up or after the user turns checks on: a check at login would mostly find the
    // network not up yet.
    static constexpr auto settleDelay = std::chrono::minutes(1);

    // Starts waiting for the next check when checks are on; check runs each automatic check.
    UpdateSchedule(platform::MainQueue& queue, platform::UserDefaults& defaults,
                   WallClock wallClock, std::function<void()> check);
    ~UpdateSchedule();
    UpdateSchedule(const UpdateSchedule&) = delete;
    UpdateSchedule& operator=(const UpdateSchedule&) = delete;

    // Off unless the user turned checks on: nothing reaches the network unasked.
    bool enabled();
    void setEnabled(bool enabled);

private:
    // How long until a day has passed since the last check, by the wall clock.
    std::chrono::system_clock::duration remaining();
    void waitFor(std::chrono::system_clock::duration delay);
    // Runs the check when it is due, else waits again: the timer's clock stops while the
    // machine sleeps, and the wall clock may have been set meanwhile.
    void fire();

    platform::MainQueue& queue_;
    platform::UserDefaults& defaults_;
    WallClock wallClock_;
    std::function<void()> check_;
    std::optional<platform::MainQueue::TaskID> timer_;
};

} // namespace orvane::app
