// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Automatic update checks on the manual main queue: the virtual clock moves the timer, and a
// wall clock that the test can set apart from it stands for the machine's calendar time.

#include "app/updates/update_schedule.h"
#include "sim/manual_queue.h"
#include "sim/services.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace orvane::app {
namespace {

using namespace std::chrono_literals;
using std::chrono::system_clock;

constexpr const char* enabledKey = "automaticallyChecksForUpdates";
constexpr const char* lastCheckKey = "lastUpdateCheckTime";
// 2026-12-14 12:00 UTC.
constexpr double startSeconds = 1797249600;

// One run of Orvane: its main queue, its settings and the calendar.
struct Machine {
    system_clock::time_point wallNow() const {
        const auto sinceStart = queue.now() - platform::MainQueue::Clock::time_point{};
        return system_clock::time_point(std::chrono::seconds(std::int64_t(startSeconds))) +
               std::chrono::duration_cast<system_clock::duration>(sinceStart) + wallOffset;
    }
    std::unique_ptr<UpdateSchedule> makeSchedule() {
        return std::make_unique<UpdateSchedule>(
            queue, defaults, [this] { return wallNow(); }, [this] { ++checks; });
    }
    void storeLastCheck(std::chrono::seconds beforeStart) {
        defaults.setNumber(lastCheckKey, startSeconds - double(beforeStart.count()));
    }

    sim::ManualQueue queue;
    sim::UserDefaults defaults;
    system_clock::duration wallOffset{};
    int checks = 0;
};

class UpdateScheduleTest : public ::testing::Test, protected Machine {};

TEST_F(UpdateScheduleTest, IsOffUntilTheUserTurnsItOnAndThenNothingWaits) {
    const auto schedule = makeSchedule();
    EXPECT_FALSE(schedule->enabled());
    // No timer at all: Orvane stays asleep when idle.
    EXPECT_EQ(queue.pending(), 0u);
    queue.advance(72h);
    EXPECT_EQ(checks, 0);
}

TEST_F(UpdateScheduleTest, ChecksAMinuteAfterBeingTurnedOnAndThenOnceADay) {
    const auto schedule = makeSchedule();
    schedule->setEnabled(true);
    EXPECT_EQ(defaults.flag(enabledKey), true);
    queue.advance(59s);
    EXPECT_EQ(checks, 0);
    queue.advance(1s);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(defaults.number(lastCheckKey), startSeconds + 60);
    queue.advance(24h - 1s);
    EXPECT_EQ(checks, 1);
    queue.advance(1s);
    EXPECT_EQ(checks, 2);
    queue.advance(72h);
    EXPECT_EQ(checks, 5);
    // One timer for the next day, nothing else.
    EXPECT_EQ(queue.pending(), 1u);
}

TEST(UpdateSchedule, AfterARestartWaitsForTheRestOfTheDayFromTheStoredCheck) {
    struct Case {
        std::chrono::seconds lastCheckBeforeStart;
        std::chrono::seconds firstCheckAfterStart;
    };
    const Case cases[] = {
        {23h, 1h},   {1h, 23h}, {0s, 24h}, {24h, 1min}, // due: after the settling minute
        {48h, 1min},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastCheckBeforeStart.count());
        Machine machine;
        machine.defaults.setFlag(enabledKey, true);
        machine.storeLastCheck(c.lastCheckBeforeStart);
        const auto schedule = machine.makeSchedule();
        machine.queue.advance(c.firstCheckAfterStart - 1s);
        EXPECT_EQ(machine.checks, 0);
        machine.queue.advance(1s);
        EXPECT_EQ(machine.checks, 1);
    }
}

TEST(UpdateSchedule, AStoredCheckTimeThatIsNoTimeOrInTheFutureCountsAsNoCheck) {
    // In the future: the clock was set back a year after the last check, which must not wait
    // for a year.
    const double aYearAhead = startSeconds + 365 * 24 * 3600;
    for (const double stored : {std::nan(""), 1e300, -1e300, 1e19, aYearAhead}) {
        SCOPED_TRACE(stored);
        Machine machine;
        machine.defaults.setFlag(enabledKey, true);
        machine.defaults.setNumber(lastCheckKey, stored);
        const auto schedule = machine.makeSchedule();
        machine.queue.advance(1min);
        EXPECT_EQ(machine.checks, 1);
    }
}

TEST_F(UpdateScheduleTest, WaitsForADayByTheWallClockWhenItFallsBehindTheTimer) {
    const auto schedule = makeSchedule();
    schedule->setEnabled(true);
    queue.advance(1min);
    ASSERT_EQ(checks, 1);
    // The calendar went back four hours meanwhile: the timer's day is not yet a day.
    wallOffset = -4h;
    queue.advance(24h);
    EXPECT_EQ(checks, 1);
    queue.advance(4h - 1s);
    EXPECT_EQ(checks, 1);
    queue.advance(1s);
    EXPECT_EQ(checks, 2);
}

TEST_F(UpdateScheduleTest, TurningOffStopsTheTimerAndTurningOnAgainKeepsTheDay) {
    const auto schedule = makeSchedule();
    schedule->setEnabled(true);
    queue.advance(1min);
    ASSERT_EQ(checks, 1);
    schedule->setEnabled(false);
    EXPECT_EQ(defaults.flag(enabledKey), false);
    EXPECT_EQ(queue.pending(), 0u);
    queue.advance(48h);
    EXPECT_EQ(checks, 1);

    // Off and on again within the day: no second check that day.
    schedule->setEnabled(true);
    queue.advance(1min);
    EXPECT_EQ(checks, 2);
    schedule->setEnabled(false);
    schedule->setEnabled(true);
    queue.advance(24h - 1s);
    EXPECT_EQ(checks, 2);
    queue.advance(1s);
    EXPECT_EQ(checks, 3);
}

TEST_F(UpdateScheduleTest, GoneItLeavesNoTimerBehind) {
    defaults.setFlag(enabledKey, true);
    makeSchedule().reset();
    EXPECT_EQ(queue.pending(), 0u);
}

} // namespace
} // namespace orvane::app
