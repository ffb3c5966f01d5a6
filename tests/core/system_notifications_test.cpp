// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "state_fixture.h"

namespace orvane {
namespace {

using testing::runningApp;

// Sets Orvane's own desktop id so notifications about Orvane itself can be told apart; settle runs
// the loops so posted notifications reach the state.
class SystemNotificationsTest : public testing::StateTest {
protected:
    void SetUp() override {
        threeDisplays();
        desktop.setOwnDesktopId("org.orvane");
        makeState();
        settle();
    }
    // Posts a notification carrying the single application record.
    void post(SystemNotification name, const RunningApplication& app) {
        notifications.post(name, {app});
    }
    std::vector<Pid> history() const {
        std::vector<Pid> pids;
        for (const auto& app : state->openedApps.get())
            pids.push_back(app.pid);
        return pids;
    }
};

// The repeated pid 1 moves to the end, and an activation of Orvane itself, pid 4, is still
// recorded.
TEST_F(SystemNotificationsTest, ActivationsFeedTheHistoryInOrder) {
    for (Pid pid : {1, 2, 3, 1})
        post(SystemNotification::applicationActivated, runningApp(pid, "App", "org.app"));
    post(SystemNotification::applicationActivated, runningApp(4, "Orvane", "org.orvane"));
    EXPECT_EQ(history(), (std::vector<Pid>{2, 3, 1, 4}));
}

// The launch of the application with Orvane's own identifier adds no observer, so only the
// viewer's remains; its termination removes it and logs the number still watched.
TEST_F(SystemNotificationsTest, LaunchesAreObservedAndTerminationsForgotten) {
    const auto viewer = runningApp(20, "Viewer", "org.viewer");
    desktop.addApplication(viewer);
    post(SystemNotification::applicationLaunched, viewer);
    post(SystemNotification::applicationLaunched, runningApp(21, "Orvane", "org.orvane"));
    EXPECT_EQ(state->axObservers.get().size(), 1u);

    logs.clear();
    post(SystemNotification::applicationTerminated, viewer);
    EXPECT_TRUE(state->axObservers.get().empty());
    EXPECT_EQ(appLog(),
              std::vector<std::string>{"Stopped watching Viewer for new windows: 0 watched"});
}

// Once the icon is dropped, that record's activation and termination have no effect: the history
// stays empty and the viewer's observer stays next to the new one, giving 2.
TEST_F(SystemNotificationsTest, AnIncompleteRecordIsDropped) {
    auto viewer = runningApp(20, "Viewer", "org.viewer");
    post(SystemNotification::applicationLaunched, viewer);
    ASSERT_EQ(state->axObservers.get().size(), 1u);
    viewer.icon.reset();
    post(SystemNotification::applicationActivated, viewer);
    post(SystemNotification::applicationLaunched, runningApp(21, "Other", "org.other"));
    post(SystemNotification::applicationTerminated, viewer);
    EXPECT_TRUE(history().empty());
    EXPECT_EQ(state->axObservers.get().size(), 2u);
}

// Watches every field from openedAppsField to openSettingsField through their integer range, so
// any announcement caused by these three notifications would count.
TEST_F(SystemNotificationsTest, HideUnhideAndSpaceChangesChangeNothing) {
    int changes = 0;
    std::vector<platform::Subscription> watches;
    for (int field = OrvaneState::openedAppsField; field <= OrvaneState::openSettingsField; ++field)
        watches.push_back(state->registrar.observe(field, [&] { ++changes; }));
    const auto app = runningApp(20, "Viewer", "org.viewer");
    for (auto name :
         {SystemNotification::applicationHidden, SystemNotification::applicationUnhidden,
          SystemNotification::activeSpaceChanged})
        post(name, app);
    EXPECT_EQ(changes, 0);
}

// A screen change updates display 3's bounds but not the lists, which still hold 3 active
// displays.
TEST_F(SystemNotificationsTest, ScreenChangesRefreshBoundsAndOcclusionRefreshesLists) {
    desktop.setBounds(3, {{4480, 0}, {1920, 1080}});
    desktop.setMirrored(3, true);
    notifications.post(SystemNotification::screenParametersChanged);
    EXPECT_EQ(state->displayBounds.get().at(3), (Rect{{4480, 0}, {1920, 1080}}));
    EXPECT_EQ(state->activeDisplays.get().size(), 3u);

    // Only an occlusion change of one of Orvane's own windows refreshes the lists.
    notifications.post(SystemNotification::windowOcclusionChanged, {.objectIsWindow = false});
    EXPECT_EQ(state->activeDisplays.get().size(), 3u);
    notifications.post(SystemNotification::windowOcclusionChanged, {.objectIsWindow = true});
    EXPECT_EQ(state->activeDisplays.get(), (std::vector<DisplayID>{1, 2}));

    // Another occlusion change with unchanged displays announces nothing, since the refresh only
    // assigns when the lists differ.
    int changes = 0;
    auto watch = state->activeDisplays.observe([&] { ++changes; });
    notifications.post(SystemNotification::windowOcclusionChanged, {.objectIsWindow = true});
    EXPECT_EQ(changes, 0);
}

using EarlyNotificationsTest = testing::StateTest;

// Posted before settle subscribes the loops, the activation is lost rather than held for later.
TEST_F(EarlyNotificationsTest, NotificationsBeforeTheLoopsRunAreNotSeen) {
    threeDisplays();
    makeState();
    notifications.post(SystemNotification::applicationActivated,
                       {runningApp(1, "Early", "org.early")});
    settle();
    EXPECT_TRUE(state->openedApps.get().empty());
}

} // namespace
} // namespace orvane
