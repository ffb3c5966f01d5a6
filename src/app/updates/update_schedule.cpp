// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/updates/update_schedule.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvane::app {
namespace {

using std::chrono::system_clock;

constexpr const char* enabledKey = "automaticallyChecksForUpdates";
// Seconds since 1970 by the wall clock.
constexpr const char* lastCheckKey = "lastUpdateCheckTime";

} // namespace

UpdateSchedule::UpdateSchedule(platform::MainQueue& queue, platform::UserDefaults& defaults,
                               WallClock wallClock, std::function<void()> check)
    : queue_(queue), defaults_(defaults), wallClock_(std::move(wallClock)),
      check_(std::move(check)) {
    if (enabled())
        waitFor(std::max<system_clock::duration>(remaining(), settleDelay));
}

UpdateSchedule::~UpdateSchedule() {
    if (timer_)
        queue_.cancel(*timer_);
}

bool UpdateSchedule::enabled() {
    return defaults_.flag(enabledKey).value_or(false);
}

// A choice that the settings file does not keep is not followed either.
void UpdateSchedule::setEnabled(bool enabled) {
    if (defaults_.setFlag(enabledKey, enabled))
        return;
    if (timer_)
        queue_.cancel(*std::exchange(timer_, std::nullopt));
    if (enabled)
        waitFor(std::max<system_clock::duration>(remaining(), settleDelay));
}

system_clock::duration UpdateSchedule::remaining() {
    const auto seconds = defaults_.number(lastCheckKey);
    // Far outside any clock (or not a number): no record of a check.
    if (!seconds || !(std::abs(*seconds) < 5e9))
        return system_clock::duration::zero();
    const auto last = system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(
        std::chrono::duration<double>(*seconds)));
    const system_clock::time_point now = wallClock_();
    // A check "in the future" tells nothing once the clock has been set back.
    if (last > now)
        return system_clock::duration::zero();
    return std::max<system_clock::duration>(last + interval - now, system_clock::duration::zero());
}

void UpdateSchedule::waitFor(system_clock::duration delay) {
    timer_ = queue_.postAfter(
        std::chrono::duration_cast<platform::MainQueue::Clock::duration>(delay), [this] {
            timer_.reset();
            fire();
        });
}

void UpdateSchedule::fire() {
    if (const auto wait = remaining(); wait > system_clock::duration::zero())
        return waitFor(wait);
    const double now = std::chrono::duration<double>(wallClock_().time_since_epoch()).count();
    defaults_.setNumber(lastCheckKey, now);
    waitFor(interval);
    check_();
}

} // namespace orvane::app
