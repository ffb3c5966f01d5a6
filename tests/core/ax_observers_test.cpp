// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "state_fixture.h"

namespace orvane {
namespace {

using testing::runningApp;
using Texts = std::vector<std::string>;

class AxObserversTest : public testing::StateTest {
protected:
    static constexpr Pid editor = 10;

    void SetUp() override {
        threeDisplays();
        desktop.addApplication(runningApp(editor, "Editor", "org.editor"));
    }
    void start() {
        makeState();
        settle();
    }
};

TEST_F(AxObserversTest, ANewWindowPullsTheApplicationsWindowsToTheMainDisplay) {
    const Window on1 = desktop.addWindow(editor, {{100, 100}, {400, 300}});
    const Window on2 = desktop.addWindow(editor, {{2000, 100}, {400, 300}});
    start();
    desktop.openWindow(editor, {{4600, 100}, {400, 300}});
    EXPECT_EQ(desktop.frameWrites(on1), 0);
    EXPECT_EQ(displayOf(on2), 1u);
    const auto windows = desktop.windows(editor);
    for (const Window w : *windows)
        EXPECT_EQ(displayOf(w), 1u);
}

// A window of one size only, opened on the 2560x1440 display, was put at (1110, 375) of the
// main display, 1000x800: 190 px on the next display and 95 px below the desktop's foot.
TEST_F(AxObserversTest, ANewWindowThatCannotBeResizedLandsWhollyOnTheMainDisplay) {
    start();
    const Window w = desktop.addWindow(editor, {{3400, 500}, {1000, 800}});
    desktop.setSizeLimits(w, {1000, 800}, {1000, 800});
    desktop.notifyWatches(editor, "AXWindowCreated");
    EXPECT_EQ(desktop.frame(w), (Rect{{920, 280}, {1000, 800}}));
}

TEST_F(AxObserversTest, TheMainDisplayIsReadAtTheMomentOfTheMove) {
    const Window w = desktop.addWindow(editor, {{100, 100}, {400, 300}});
    start();
    desktop.setMainDisplay(3);
    desktop.openWindow(editor, {{4600, 100}, {400, 300}});
    // Display 1 is no longer the main one, but its screen stays where it was.
    EXPECT_EQ(displayOf(w), 3u);
}

TEST_F(AxObserversTest, TheChosenDisplayTakesWindowsByTheirTopLeftCorner) {
    const Window on1 = desktop.addWindow(editor, {{100, 100}, {400, 300}});
    // Top-left on display 2, centre on display 3: stays.
    const Window cornerOn2 = desktop.addWindow(editor, {{4400, 100}, {400, 300}});
    // Top-left on display 1, centre on display 2: moves, mapped from display 2 onto itself, and
    // wholly onto it.
    const Window cornerOn1 = desktop.addWindow(editor, {{1800, 100}, {400, 300}});
    start();
    state->openAppInDisplay.set(2);
    desktop.openWindow(editor, {{1920 + 100, 100}, {400, 300}});

    EXPECT_EQ(displayOf(on1), 2u);
    EXPECT_EQ(desktop.frameWrites(cornerOn2), 0);
    EXPECT_EQ(desktop.frameWrites(cornerOn1), 1);
    EXPECT_EQ(desktop.frame(cornerOn1), (Rect{{1920, 100}, {400, 300}}));
}

// Mend: each new window read the frame of every window of its application, one read each, so an
// application that opens many windows at once cost reads that grew with the square of their
// number. They are read together now, and a frame read already is not read again.
TEST_F(AxObserversTest, ANewWindowReadsTheApplicationsFramesInOneGoWhateverTheirNumber) {
    const std::vector<std::pair<Pid, int>> applications{{11, 1}, {12, 10}, {13, 100}};
    for (const auto& [pid, count] : applications) {
        desktop.addApplication(runningApp(pid, "App " + std::to_string(pid), "org.app"));
        for (int i = 0; i < count; ++i)
            desktop.addWindow(pid, {{100.0 + i, 100}, {400, 300}});
    }
    start();
    for (const auto& [pid, count] : applications) {
        SCOPED_TRACE(count);
        for (int notification = 0; notification < 3; ++notification) {
            const int before = desktop.frameReads();
            desktop.openWindow(pid, {{200, 200}, {400, 300}});
            EXPECT_EQ(desktop.frameReads() - before, 1);
        }
    }
    // All of them are on the main display already.
    EXPECT_EQ(desktop.totalFrameWrites(), 0);
}

// A window manager busy with an application's new windows moves a window a while after it was
// sent; the next new windows find it where it was and send it no second time. Where it stands
// again a second later (the manager kept it, or it was taken back), it is sent again.
TEST_F(AxObserversTest, AWindowOnItsWayToTheChosenDisplayIsNotSentAgain) {
    const Window w = desktop.addWindow(editor, {{2000, 100}, {400, 300}});
    start();
    desktop.holdWrites(true);
    for (int i = 0; i < 3; ++i) {
        desktop.openWindow(editor, {{100.0 + 10 * i, 100}, {400, 300}});
        queue.advance(std::chrono::milliseconds(300));
    }
    EXPECT_EQ(desktop.frameWrites(w), 1);
    desktop.applyHeldWrites();
    EXPECT_EQ(displayOf(w), 1u);

    desktop.holdWrites(false);
    desktop.writeFrame(w, {2000, 100}, {400, 300});
    queue.advance(std::chrono::milliseconds(100));
    desktop.openWindow(editor, {{300, 100}, {400, 300}});
    EXPECT_EQ(displayOf(w), 1u);
    EXPECT_EQ(desktop.frameWrites(w), 3);
}

TEST_F(AxObserversTest, HelperProcessesAndOrvaneItselfAreNotObserved) {
    desktop.addApplication(runningApp(20, "Safari Web Content", "org.web"));
    desktop.addApplication(runningApp(21, "siri helper", "org.siri"));
    desktop.addApplication(runningApp(22, "Networking", "org.net"));
    desktop.addApplication(runningApp(23, "Siri", "org.capital"));
    desktop.addApplication(runningApp(24, "Orvane", "org.orvane"));
    desktop.setOwnDesktopId("org.orvane");
    start();
    std::vector<Pid> observed;
    for (const auto& [app, observer] : state->axObservers.get())
        observed.push_back(app.pid);
    std::sort(observed.begin(), observed.end());
    EXPECT_EQ(observed, (std::vector<Pid>{editor, 23}));
    EXPECT_EQ(logs.texts("App").front(),
              "Watching the running applications for new windows: 2 watched");
}

TEST_F(AxObserversTest, TwoApplicationsWithoutIdentifiersCountAsOrvaneItself) {
    desktop.addApplication({.pid = 30, .name = "Anonymous"});
    start();
    EXPECT_EQ(state->axObservers.get().size(), 1u);
    EXPECT_EQ(desktop.watchedNotifications(30), std::set<std::string>{});
}

TEST_F(AxObserversTest, NotificationsAreAddedAwayFromTheMainThreadAfterTheObserverIsStored) {
    makeState();
    ASSERT_EQ(state->axObservers.get().size(), 1u);
    EXPECT_TRUE(desktop.watchedNotifications(editor).empty());
    const Window early = desktop.openWindow(editor, {{2000, 100}, {400, 300}});
    EXPECT_EQ(desktop.frameWrites(early), 0);

    background.runAll();
    EXPECT_EQ(desktop.watchedNotifications(editor),
              (std::set<std::string>{"AXWindowCreated", "AXMainWindowChanged", "AXWindowMoved",
                                     "AXWindowResized", "AXUIElementDestroyed"}));
}

TEST_F(AxObserversTest, OnlyWindowCreationActs) {
    const Window w = desktop.addWindow(editor, {{2000, 100}, {400, 300}});
    start();
    for (const char* name :
         {"AXMainWindowChanged", "AXWindowMoved", "AXWindowResized", "AXUIElementDestroyed"})
        desktop.notifyWatches(editor, name);
    EXPECT_EQ(desktop.frameWrites(w), 0);
}

TEST_F(AxObserversTest, AnObserverThatCannotBeCreatedIsLoggedAndSkipped) {
    desktop.addApplication(runningApp(20, "Locked", "org.locked"));
    desktop.failWatchCreation(20, -25204);
    start();
    EXPECT_EQ(state->axObservers.get().size(), 1u);
    EXPECT_EQ(appLog(), (Texts{"Cannot watch Locked for new windows",
                               "Watching the running applications for new windows: 1 watched"}));
}

TEST_F(AxObserversTest, RemovingAnObserverLogsTheCountLeft) {
    desktop.addApplication(runningApp(20, "Viewer", "org.viewer"));
    start();
    logs.clear();
    testing::ObserverBookkeeping::removeAxObserver(
        *state, ActiveApp::fromRunningApp(runningApp(20, "Viewer", "org.viewer")));
    EXPECT_EQ(appLog(), Texts{"Stopped watching Viewer for new windows: 1 watched"});
    EXPECT_TRUE(desktop.watchedNotifications(20).empty());

    logs.clear();
    testing::ObserverBookkeeping::removeAxObserver(
        *state, ActiveApp::fromRunningApp(runningApp(99, "Never", "org.never")));
    EXPECT_TRUE(logs.records().empty());
}

// Mend: observing an application twice used to leave the first observer running, so every new
// window was handled twice.
TEST_F(AxObserversTest, ObservingAgainReplacesTheOldObserver) {
    const Window w = desktop.addWindow(editor, {{2000, 100}, {400, 300}});
    start();
    testing::ObserverBookkeeping::addAxObserver(
        *state, ActiveApp::fromRunningApp(*desktop.application(editor)));
    background.runAll();
    EXPECT_EQ(state->axObservers.get().size(), 1u);
    EXPECT_EQ(desktop.liveWatchCount(), 1u);
    desktop.openWindow(editor, {{2100, 100}, {400, 300}});
    EXPECT_EQ(desktop.frameWrites(w), 1);
}

TEST_F(AxObserversTest, ANotificationFromAnEndedProcessUsesTheFallbackRecord) {
    start();
    desktop.terminate(editor);
    desktop.addApplication(runningApp(editor, "Editor", "org.editor"));
    testing::ObserverBookkeeping::handleAxNotification(*state, 4242, "AXWindowCreated");
    const auto texts = appLog();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "New window created for Unknown App from pid"),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "moveAppWindowsToSpecifiedDisplay getAppWindows failed"),
              texts.end());
}

TEST_F(AxObserversTest, AWindowWithoutPositionEndsTheMove) {
    const Window noPosition = desktop.addWindow(editor, {{2000, 100}, {400, 300}});
    const Window after = desktop.addWindow(editor, {{2000, 500}, {400, 300}});
    desktop.setPositionReadable(noPosition, false);
    start();
    logs.clear();
    state->moveAppWindowsToSpecifiedDisplay(editor);
    EXPECT_EQ(desktop.frameWrites(after), 0);
    EXPECT_EQ(appLog(), (Texts{"Moving window for app: 10",
                               "Open App In: cannot read the position of a window of process 10"}));
}

} // namespace
} // namespace orvane
