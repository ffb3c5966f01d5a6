// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window watches that both desktops hand to the core: the core adds and removes their
// notifications from any thread while the desktop's thread delivers them.

#include "platform/window_watches.h"

#include <gtest/gtest.h>
#include <thread>

namespace orvane::platform {
namespace {

// A notification reaches a watch only if the watch is still alive and has that exact pid and name
// added; additions made on another thread must be seen by notify on this one.
TEST(WindowObservers, OnlyLiveObserversWithTheNotificationAddedHearIt) {
    WindowWatches watches;
    std::vector<std::string> heard;
    // listener(who) makes a callback that records "who pid name", so heard shows which watch got
    // which notification, e.g. pid 10 with AXWindowCreated on the watch "adding" gives "adding 10
    // AXWindowCreated".
    const auto listener = [&heard](const std::string& who) {
        return [&heard, who](Pid pid, const std::string& name) {
            heard.push_back(who + " " + std::to_string(pid) + " " + name);
        };
    };
    auto adding = watches.create(listener("adding"));
    auto silent = watches.create(listener("silent"));
    auto removing = watches.create(listener("removing"));
    auto destroyed = watches.create(listener("destroyed"));
    // The core adds notifications from a background thread.
    std::thread background([&] {
        for (auto* watch : {adding.get(), removing.get(), destroyed.get()})
            watches.add(*watch, 10, "AXWindowCreated");
    });
    // Joining first means all three adds are done before the remove and the notifies run on this
    // thread.
    background.join();
    watches.remove(*removing, 10, "AXWindowCreated");
    // Dropping the last pointer to a watch is what stops its delivery; no remove is called for it.
    destroyed.reset();

    // Of these three notifies only this one matches an added pair: pid 20 and AXWindowMoved were
    // never added to any watch.
    watches.notify(10, "AXWindowCreated");
    watches.notify(20, "AXWindowCreated");
    watches.notify(10, "AXWindowMoved");
    EXPECT_EQ(heard, std::vector<std::string>{"adding 10 AXWindowCreated"});
}

// The callback removes the very notification it is being called for, so the second notify finds
// nothing and calls stays at 1.
TEST(WindowObservers, ACallbackMayChangeNotificationsWhileItIsCalled) {
    WindowWatches watches;
    int calls = 0;
    std::shared_ptr<WindowWatch> watch;
    // watch is assigned only after create returns; the lambda captures it by reference and reads
    // it only when called, by which time it is set.
    watch = watches.create([&](Pid pid, const std::string& name) {
        ++calls;
        watches.remove(*watch, pid, name);
    });
    watches.add(*watch, 10, "AXWindowCreated");
    watches.notify(10, "AXWindowCreated");
    watches.notify(10, "AXWindowCreated");
    EXPECT_EQ(calls, 1);
}

// notifications(pid) is the union of names that live watches added for that pid, and liveCount
// counts the watches not yet destroyed.
TEST(WindowObservers, TellTheNotificationsOfLiveObserversOnly) {
    WindowWatches watches;
    auto first = watches.create([](Pid, const std::string&) {});
    auto second = watches.create([](Pid, const std::string&) {});
    watches.add(*first, 10, "AXWindowCreated");
    watches.add(*second, 10, "AXWindowMoved");
    watches.add(*second, 20, "AXWindowResized");
    EXPECT_EQ(watches.notifications(10),
              (std::set<std::string>{"AXWindowCreated", "AXWindowMoved"}));
    EXPECT_EQ(watches.liveCount(), 2u);

    // Destroying second drops both its names: AXWindowMoved from pid 10 and AXWindowResized, the
    // only name for pid 20.
    second.reset();
    EXPECT_EQ(watches.notifications(10), std::set<std::string>{"AXWindowCreated"});
    EXPECT_TRUE(watches.notifications(20).empty());
    EXPECT_EQ(watches.liveCount(), 1u);
}

} // namespace
} // namespace orvane::platform
