// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Application life cycles read from successive client lists.

#include "x11/application_tracker.h"

#include <gtest/gtest.h>

namespace orvane::x11 {
namespace {

using Event = ApplicationEvent;
using Changes = std::vector<ApplicationChange>;

// A window of the given process that counts as an ordinary window. dock sets the middle field
// false, and the stories show such windows launch nothing.
TrackedWindow normal(Pid pid, bool hidden = false) {
    return {pid, true, hidden};
}
TrackedWindow dock(Pid pid) {
    return {pid, false, false};
}

// One step of the desktop: the client list and active window it shows, whether each process
// has ended by then, and what that step must tell.
struct Step {
    const char* what;
    TrackedWindows windows;
    std::optional<WindowID> active;
    // The pids that the tracker's liveness callback reports as ended during this step.
    std::set<Pid> ended;
    Changes expected;
};

// The tracker is built from start and startActive, then each step's update is checked in order.
struct Story {
    const char* name;
    TrackedWindows start;
    std::optional<WindowID> startActive;
    std::vector<Step> steps;
};

class Tracking : public ::testing::TestWithParam<Story> {};

TEST_P(Tracking, EachStepTellsWhatChanged) {
    const Story& story = GetParam();
    std::set<Pid> ended;
    // The callback reads the ended set, which each step replaces before it calls update, so the
    // tracker sees only that step's ended processes.
    ApplicationTracker tracker(story.start, story.startActive,
                               [&ended](Pid pid) { return ended.contains(pid); });
    for (const Step& step : story.steps) {
        SCOPED_TRACE(step.what);
        ended = step.ended;
        // update returns the changes since the previous view, compared in order, so the order of
        // events matters.
        EXPECT_EQ(tracker.update(step.windows, step.active), step.expected);
    }
}

// Example: in the windowless story, process 10 loses its last window while it is alive, so nothing
// is told. At the last step 10 has ended, and its termination is told before the new window of 20.
// Hiding is told only once every window of 10 is hidden.
const Story stories[] = {
    {"WhatRunsAtTheStartWasLaunchedBefore",
     {{1, normal(10)}},
     1,
     {{"nothing new", {{1, normal(10)}}, 1, {}, {}}}},
    {"AFirstWindowLaunchesItsApplicationAndLaterOnesAreOnlyNewWindows",
     {},
     {},
     {{"first window",
       {{1, normal(10)}},
       {},
       {},
       {{Event::launched, 10}, {Event::windowCreated, 10}}},
      {"second window", {{1, normal(10)}, {2, normal(10)}}, {}, {}, {{Event::windowCreated, 10}}},
      {"two windows at once of a new process",
       {{1, normal(10)}, {2, normal(10)}, {3, normal(20)}, {4, normal(20)}},
       {},
       {},
       {{Event::launched, 20}, {Event::windowCreated, 20}, {Event::windowCreated, 20}}}}},
    {"DocksAndWindowsWithoutAProcessLaunchNothing",
     {},
     {},
     {{"a tray host and a window nobody owns",
       {{1, dock(10)}, {2, {std::nullopt, true, false}}},
       {},
       {},
       {}}}},
    {"AnApplicationEndsWhenItsLastWindowIsGoneAndItsProcessHasEnded",
     {{1, normal(10)}, {2, normal(10)}},
     {},
     {{"one window closes", {{2, normal(10)}}, {}, {}, {}},
      {"the last one goes with the process", {}, {}, {10}, {{Event::terminated, 10}}},
      {"and it is not told twice", {}, {}, {10}, {}}}},
    {"AWindowlessLiveProcessRunsOnAndEndsAtALaterView",
     {{1, normal(10)}, {2, normal(20)}},
     {},
     {{"its window closes, the process lives", {{2, normal(20)}}, {}, {}, {}},
      {"it opens a window again: no new launch",
       {{2, normal(20)}, {3, normal(10)}},
       {},
       {},
       {{Event::windowCreated, 10}}},
      {"it closes it again", {{2, normal(20)}}, {}, {}, {}},
      {"its process ends while another application changes",
       {{2, normal(20)}, {4, normal(20)}},
       {},
       {10},
       {{Event::terminated, 10}, {Event::windowCreated, 20}}}}},
    {"ActivationFollowsTheActiveWindowsProcess",
     {{1, normal(10)}, {2, normal(10)}, {3, normal(20)}},
     1,
     {{"another window of the same process",
       {{1, normal(10)}, {2, normal(10)}, {3, normal(20)}},
       2,
       {},
       {}},
      {"a window of another process",
       {{1, normal(10)}, {2, normal(10)}, {3, normal(20)}},
       3,
       {},
       {{Event::activated, 20}}},
      {"no active window: the last application stays active",
       {{1, normal(10)}, {2, normal(10)}, {3, normal(20)}},
       {},
       {},
       {}},
      {"back to the first",
       {{1, normal(10)}, {2, normal(10)}, {3, normal(20)}},
       1,
       {},
       {{Event::activated, 10}}}}},
    {"AnApplicationIsHiddenWhileEveryWindowOfItIsHidden",
     {{1, normal(10)}, {2, normal(10)}},
     {},
     {{"one of two minimised", {{1, normal(10, true)}, {2, normal(10)}}, {}, {}, {}},
      {"both minimised",
       {{1, normal(10, true)}, {2, normal(10, true)}},
       {},
       {},
       {{Event::hidden, 10}}},
      {"one restored", {{1, normal(10)}, {2, normal(10, true)}}, {}, {}, {{Event::unhidden, 10}}}}},
};

// The story name becomes the test name, so each name must be a valid identifier for googletest.
INSTANTIATE_TEST_SUITE_P(Stories, Tracking, ::testing::ValuesIn(stories),
                         [](const auto& story) { return std::string(story.param.name); });

} // namespace
} // namespace orvane::x11
