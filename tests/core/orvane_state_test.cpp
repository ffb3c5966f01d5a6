// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "state_fixture.h"

#include <cmath>

namespace orvane {
namespace {

using testing::runningApp;

// Counts how often the state announces a change to one field.
class OrvaneStateTest : public testing::StateTest {
protected:
    // Counts the announced changes of one field.
    int& count(OrvaneState::Field field) {
        // A std::map keeps the returned reference valid as more fields are counted; the
        // subscription is kept in subscriptions_ for as long as the fixture lives.
        auto& counter = counts_[field];
        subscriptions_.push_back(state->registrar.observe(field, [&counter] { ++counter; }));
        return counter;
    }

private:
    std::map<int, int> counts_;
    std::vector<platform::Subscription> subscriptions_;
};

// The mirrored display 2 is online and has bounds but is not active; the recent count starts at 7
// and nothing is opened or loaded yet.
TEST_F(OrvaneStateTest, CreationReadsTheDesktopAndQueuesTheRest) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    desktop.addDisplay(2, {{1920, 0}, {1280, 1024}});
    desktop.setMirrored(2, true);
    makeState();

    EXPECT_EQ(
        state->displayBounds.get(),
        (std::map<DisplayID, Rect>{{1, {{0, 0}, {1920, 1080}}}, {2, {{1920, 0}, {1280, 1024}}}}));
    EXPECT_EQ(state->onlineDisplays.get(), (std::vector<DisplayID>{1, 2}));
    EXPECT_EQ(state->activeDisplays.get(), (std::vector<DisplayID>{1}));
    EXPECT_EQ(state->mainDisplay.get(), 1u);
    EXPECT_EQ(state->recentAppNumber.get(), 7);
    EXPECT_EQ(state->openAppInDisplay.get(), std::nullopt);
    EXPECT_TRUE(state->openedApps.get().empty());
    EXPECT_TRUE(state->appShortcuts.get().empty());
    EXPECT_TRUE(state->shortcutRefs.get().empty());
    // Eight notification loops and the shortcut load wait on the main queue.
    EXPECT_EQ(queue.pending(), 9u);
    // The activation subscription only exists once settle runs the queued loops.
    EXPECT_EQ(notifications.subscriberCount(SystemNotification::applicationActivated), 0u);
    settle();
    EXPECT_EQ(notifications.subscriberCount(SystemNotification::applicationActivated), 1u);
}

// A stored recentAppNumber is taken only when it is a whole number from 5 to 12; otherwise the
// default 7 is used, e.g. 4, 13, 7.5 and NaN all give 7.
TEST_F(OrvaneStateTest, TheStoredRecentAppCountIsTakenWhenTheSettingsCouldHaveWrittenIt) {
    struct Case {
        std::optional<double> stored;
        std::int64_t expected;
    };
    const Case cases[] = {{std::nullopt, 7}, {5, 5},   {9, 9},           {12, 12}, {4, 7},
                          {13, 7},           {7.5, 7}, {std::nan(""), 7}};
    for (const auto& c : cases) {
        // Fresh defaults each round so the previous case's stored value cannot reach the next
        // makeState.
        sim::UserDefaults fresh;
        userDefaults = fresh;
        if (c.stored)
            userDefaults.setNumber("recentAppNumber", *c.stored);
        makeState();
        // Names the failing case; -1 marks a case with nothing stored.
        EXPECT_EQ(state->recentAppNumber.get(), c.expected) << c.stored.value_or(-1);
    }
}

TEST_F(OrvaneStateTest, DisplayListUpdatesAlwaysAnnounceButRefreshesOnlyOnChange) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    desktop.addDisplay(2, {{1920, 0}, {1920, 1080}});
    makeState();
    int& online = count(OrvaneState::onlineDisplaysField);
    int& active = count(OrvaneState::activeDisplaysField);
    int& main = count(OrvaneState::mainDisplayField);

    // The lists already match the desktop, so the refresh assigns and announces nothing.
    state->refreshDisplayListsIfChanged();
    EXPECT_EQ(online + active, 0);

    // updateDisplayLists assigns and announces both lists even though nothing changed.
    state->updateDisplayLists();
    EXPECT_EQ(online, 1);
    EXPECT_EQ(active, 1);

    // Only the active list differs, yet both are assigned.
    desktop.setMirrored(2, true);
    state->refreshDisplayListsIfChanged();
    EXPECT_EQ(online, 2);
    EXPECT_EQ(active, 2);
    EXPECT_EQ(state->activeDisplays.get(), (std::vector<DisplayID>{1}));

    // updateDisplayLists leaves the main display alone: no announcement, and it stays 1 after the
    // desktop's main display becomes 2.
    desktop.setMainDisplay(2);
    state->updateDisplayLists();
    EXPECT_EQ(main, 0);
    EXPECT_EQ(state->mainDisplay.get(), 1u);
}

// Lists are compared in order as well as content, so moving display 1 to the end counts as a
// change.
TEST_F(OrvaneStateTest, RefreshAssignsBothListsWhenTheSameDisplaysComeInAnotherOrder) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    desktop.addDisplay(2, {{1920, 0}, {1920, 1080}});
    desktop.addDisplay(3, {{3840, 0}, {1920, 1080}});
    desktop.setMirrored(3, true);
    makeState();
    int& online = count(OrvaneState::onlineDisplaysField);
    int& active = count(OrvaneState::activeDisplaysField);

    desktop.moveDisplayLast(1);
    state->refreshDisplayListsIfChanged();
    EXPECT_EQ(online, 1);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(state->onlineDisplays.get(), (std::vector<DisplayID>{2, 3, 1}));
    // Display 3 is mirrored, so the active list keeps the new order without it: 2, 1.
    EXPECT_EQ(state->activeDisplays.get(), (std::vector<DisplayID>{2, 1}));

    // Only the mirror copy moves: the active list is the same, yet it is assigned as well.
    desktop.moveDisplayLast(3);
    state->refreshDisplayListsIfChanged();
    EXPECT_EQ(online, 2);
    EXPECT_EQ(active, 2);
    EXPECT_EQ(state->onlineDisplays.get(), (std::vector<DisplayID>{2, 1, 3}));
}

// Bounds are merged: display 1 takes its new size, display 2 keeps its last entry though
// unplugged, and the change is announced once.
TEST_F(OrvaneStateTest, AnUnpluggedDisplayKeepsItsLastBounds) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    desktop.addDisplay(2, {{1920, 0}, {1920, 1080}});
    makeState();
    desktop.unplug(2);
    desktop.setBounds(1, {{0, 0}, {2560, 1440}});
    int& bounds = count(OrvaneState::displayBoundsField);
    state->updateDisplayBounds();
    EXPECT_EQ(bounds, 1);
    EXPECT_EQ(state->displayBounds.get().at(1), (Rect{{0, 0}, {2560, 1440}}));
    EXPECT_EQ(state->displayBounds.get().at(2), (Rect{{1920, 0}, {1920, 1080}}));
}

TEST_F(OrvaneStateTest, FailedDisplayListsWriteNoBoundsAndEmptyLists) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    makeState();
    // With the display listing failing, bounds are not written at all, while the refresh sets both
    // lists to empty.
    desktop.failDisplayLists(true);
    int& bounds = count(OrvaneState::displayBoundsField);
    state->updateDisplayBounds();
    state->refreshDisplayListsIfChanged();
    EXPECT_EQ(bounds, 0);
    EXPECT_TRUE(state->onlineDisplays.get().empty());
    EXPECT_TRUE(state->activeDisplays.get().empty());
}

// a2 shares a's identifier and name but has another pid, so it stays a separate entry; recording a
// again moves it to the end. Four records give 8 announcements, two per record.
TEST_F(OrvaneStateTest, HistoryKeepsOneEntryPerProcessInActivationOrder) {
    makeState();
    const auto a = ActiveApp::fromRunningApp(runningApp(10, "A", "org.a"));
    const auto b = ActiveApp::fromRunningApp(runningApp(20, "B", "org.b"));
    const auto a2 = ActiveApp::fromRunningApp(runningApp(11, "A", "org.a"));
    int& changes = count(OrvaneState::openedAppsField);

    for (const auto& app : {a, b, a2, a})
        state->recordActivatedApp(app);
    EXPECT_EQ(state->openedApps.get(), (std::vector<ActiveApp>{b, a2, a}));
    EXPECT_EQ(changes, 8);
}

// Recording the same pid twice keeps a single entry with the newer details.
TEST_F(OrvaneStateTest, TheNewestRecordReplacesTheOldOneOfTheSameProcess) {
    makeState();
    auto renamed = runningApp(10, "Old name", "org.a");
    state->recordActivatedApp(ActiveApp::fromRunningApp(renamed));
    renamed.name = "New name";
    state->recordActivatedApp(ActiveApp::fromRunningApp(renamed));
    ASSERT_EQ(state->openedApps.get().size(), 1u);
    EXPECT_EQ(state->openedApps.get().front().localizedName, "New name");
}

// Adding the 101st entry drops the 30 oldest, leaving pids 31 to 101, 71 entries.
TEST_F(OrvaneStateTest, HistoryTrimsTheThirtyOldestPastOneHundred) {
    makeState();
    for (Pid pid = 1; pid <= 101; ++pid)
        state->recordActivatedApp(ActiveApp::fromRunningApp(runningApp(pid, "App", "org.app")));
    ASSERT_EQ(state->openedApps.get().size(), 71u);
    EXPECT_EQ(state->openedApps.get().front().pid, 31);
    EXPECT_EQ(state->openedApps.get().back().pid, 101);
}

// recentApps gives the last recentAppNumber entries, 7 by default, oldest first; with only 3
// entries it gives all 3.
TEST_F(OrvaneStateTest, RecentAppsAreTheNewestEntriesOldestFirst) {
    makeState();
    const auto pids = [&] {
        std::vector<Pid> out;
        for (const auto& app : state->recentApps())
            out.push_back(app.pid);
        return out;
    };
    for (Pid pid = 1; pid <= 3; ++pid)
        state->recordActivatedApp(ActiveApp::fromRunningApp(runningApp(pid, "App", "org.app")));
    EXPECT_EQ(pids(), (std::vector<Pid>{1, 2, 3}));
    for (Pid pid = 4; pid <= 10; ++pid)
        state->recordActivatedApp(ActiveApp::fromRunningApp(runningApp(pid, "App", "org.app")));
    EXPECT_EQ(pids(), (std::vector<Pid>{4, 5, 6, 7, 8, 9, 10}));
    // A count of zero or below gives an empty list.
    state->recentAppNumber.set(0);
    EXPECT_TRUE(pids().empty());
    state->recentAppNumber.set(-3);
    EXPECT_TRUE(pids().empty());
}

// A record made from the running application and one made from its notification compare equal and
// hash the same, so either can find the other's entry.
TEST(ActiveApp, RecordsAreTheSameApplicationByIdentifierAndProcess) {
    const auto full = runningApp(10, "Editor", "org.editor");
    const auto fromApp = ActiveApp::fromRunningApp(full);
    const auto fromNotification = activeAppFromNotification({full});
    ASSERT_TRUE(fromNotification);
    EXPECT_EQ(fromApp, *fromNotification);
    EXPECT_EQ(ActiveAppHash{}(fromApp), ActiveAppHash{}(*fromNotification));

    // Without a name the record gets "Unknown App"; two bare records of pid 12 are equal, while
    // pid 13 differs.
    RunningApplication bare{.pid = 12};
    const auto unnamed = ActiveApp::fromRunningApp(bare);
    EXPECT_EQ(unnamed.bundleIdentifier, "");
    EXPECT_EQ(unnamed.localizedName, "Unknown App");
    EXPECT_EQ(unnamed, ActiveApp::fromRunningApp(RunningApplication{.pid = 12}));
    EXPECT_FALSE(unnamed == ActiveApp::fromRunningApp(RunningApplication{.pid = 13}));
}

// Removing any one of the five optional details from an otherwise complete record makes the
// notification give no record, and so does a notification with no application.
TEST(ActiveApp, ANotificationWithoutAnyDetailGivesNoRecord) {
    using Field = std::optional<std::string> RunningApplication::*;
    for (Field missing : {&RunningApplication::name, &RunningApplication::desktopEntryPath,
                          &RunningApplication::desktopId, &RunningApplication::executablePath,
                          &RunningApplication::icon}) {
        auto app = runningApp(10, "Editor", "org.editor");
        // The pointer to member lets one loop clear each detail in turn on a fresh copy.
        app.*missing = std::nullopt;
        EXPECT_FALSE(activeAppFromNotification({app}));
    }
    EXPECT_FALSE(activeAppFromNotification({}));
}

} // namespace
} // namespace orvane
