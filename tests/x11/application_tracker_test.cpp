// Application life cycles read from successive client lists, and the observers that hear of new
// windows from any thread.

#include "x11/application_tracker.h"
#include "x11/window_observers.h"

#include <gtest/gtest.h>
#include <thread>

namespace orvane::x11 {
namespace {

using Event = ApplicationEvent;
using Changes = std::vector<ApplicationChange>;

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
    std::set<Pid> ended;
    Changes expected;
};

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
    ApplicationTracker tracker(story.start, story.startActive,
                               [&ended](Pid pid) { return ended.contains(pid); });
    for (const Step& step : story.steps) {
        SCOPED_TRACE(step.what);
        ended = step.ended;
        EXPECT_EQ(tracker.update(step.windows, step.active), step.expected);
    }
}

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

INSTANTIATE_TEST_SUITE_P(Stories, Tracking, ::testing::ValuesIn(stories),
                         [](const auto& story) { return std::string(story.param.name); });

TEST(WindowObservers, OnlyLiveObserversWithTheNotificationAddedHearIt) {
    WindowObservers observers;
    std::vector<std::string> heard;
    const auto listener = [&heard](const std::string& who) {
        return [&heard, who](Pid pid, const std::string& name) {
            heard.push_back(who + " " + std::to_string(pid) + " " + name);
        };
    };
    auto adding = observers.create(listener("adding"));
    auto silent = observers.create(listener("silent"));
    auto removing = observers.create(listener("removing"));
    auto destroyed = observers.create(listener("destroyed"));
    // The core adds notifications from a background thread.
    std::thread background([&] {
        for (auto* observer : {adding.get(), removing.get(), destroyed.get()})
            observers.add(*observer, 10, "AXWindowCreated");
    });
    background.join();
    observers.remove(*removing, 10, "AXWindowCreated");
    destroyed.reset();

    observers.notify(10, "AXWindowCreated");
    observers.notify(20, "AXWindowCreated");
    observers.notify(10, "AXWindowMoved");
    EXPECT_EQ(heard, std::vector<std::string>{"adding 10 AXWindowCreated"});
}

TEST(WindowObservers, ACallbackMayChangeNotificationsWhileItIsCalled) {
    WindowObservers observers;
    int calls = 0;
    std::shared_ptr<WindowObserver> observer;
    observer = observers.create([&](Pid pid, const std::string& name) {
        ++calls;
        observers.remove(*observer, pid, name);
    });
    observers.add(*observer, 10, "AXWindowCreated");
    observers.notify(10, "AXWindowCreated");
    observers.notify(10, "AXWindowCreated");
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace orvane::x11
