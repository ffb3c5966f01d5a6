// The window observers that both desktops hand to the core: the core adds and removes their
// notifications from any thread while the desktop's thread delivers them.

#include "platform/window_watches.h"

#include <gtest/gtest.h>
#include <thread>

namespace orvane::platform {
namespace {

// Four observers: adding keeps its notification, silent never adds one, removing adds then
// removes, and destroyed adds then is dropped; only a matching pid and name reach adding, so pid
// 20 and AXWindowMoved reach nobody.
TEST(WindowObservers, OnlyLiveObserversWithTheNotificationAddedHearIt) {
    WindowWatches observers;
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
    // Joining before remove and notify makes the background adds visible to them.
    background.join();
    observers.remove(*removing, 10, "AXWindowCreated");
    destroyed.reset();

    observers.notify(10, "AXWindowCreated");
    observers.notify(20, "AXWindowCreated");
    observers.notify(10, "AXWindowMoved");
    EXPECT_EQ(heard, std::vector<std::string>{"adding 10 AXWindowCreated"});
}

// The callback removes its own notification while notify is running, so the second notify finds
// nothing and calls stays 1; observer is assigned before add, so the captured reference is set
// when the callback runs.
TEST(WindowObservers, ACallbackMayChangeNotificationsWhileItIsCalled) {
    WindowWatches observers;
    int calls = 0;
    std::shared_ptr<WindowWatch> observer;
    observer = observers.create([&](Pid pid, const std::string& name) {
        ++calls;
        observers.remove(*observer, pid, name);
    });
    observers.add(*observer, 10, "AXWindowCreated");
    observers.notify(10, "AXWindowCreated");
    observers.notify(10, "AXWindowCreated");
    EXPECT_EQ(calls, 1);
}

// notifications(pid) joins the names every live observer added for that pid; dropping second
// removes its names for both pids, and liveCount falls from 2 to 1.
TEST(WindowObservers, TellTheNotificationsOfLiveObserversOnly) {
    WindowWatches observers;
    auto first = observers.create([](Pid, const std::string&) {});
    auto second = observers.create([](Pid, const std::string&) {});
    observers.add(*first, 10, "AXWindowCreated");
    observers.add(*second, 10, "AXWindowMoved");
    observers.add(*second, 20, "AXWindowResized");
    EXPECT_EQ(observers.notifications(10),
              (std::set<std::string>{"AXWindowCreated", "AXWindowMoved"}));
    EXPECT_EQ(observers.liveCount(), 2u);

    second.reset();
    EXPECT_EQ(observers.notifications(10), std::set<std::string>{"AXWindowCreated"});
    EXPECT_TRUE(observers.notifications(20).empty());
    EXPECT_EQ(observers.liveCount(), 1u);
}

} // namespace
} // namespace orvane::platform
