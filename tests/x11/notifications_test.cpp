// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Application notifications and window-creation watches of the X11 desktop, from real
// clients under a real window manager, and the core's "Open App In" move driven by them.

#include "core/active_app.h"
#include "core/orvane_state.h"
#include "core/window_helpers.h"
#include "test_desktop.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <poll.h>
#include <thread>

namespace orvane::testing {
namespace {

using Heard = std::vector<std::pair<SystemNotification, Notification>>;

class X11Notifications : public X11DesktopTest {
protected:
    void follow(std::initializer_list<SystemNotification> names) {
        for (const SystemNotification name : names)
            subscriptions.push_back(desktop().subscribe(
                name, [this, name](const Notification& n) { heard.emplace_back(name, n); }));
    }

    // The applications of the notifications of that kind heard about the process.
    std::vector<RunningApplication> heardOf(SystemNotification name, Pid pid) const {
        std::vector<RunningApplication> apps;
        for (const auto& [kind, notification] : heard)
            if (kind == name && notification.application && notification.application->pid == pid)
                apps.push_back(*notification.application);
        return apps;
    }

    // Asks a window_client to open one more window.
    void openAnotherWindow(pid_t client) { ASSERT_EQ(kill(client, SIGUSR1), 0); }

    Heard heard;
    std::vector<platform::Subscription> subscriptions;
};

// Every detail, for comparing two records of one process.
auto details(const RunningApplication& app) {
    return std::tuple(app.pid, app.name, app.desktopId, app.desktopEntryPath, app.executablePath,
                      app.icon);
}

TEST_F(X11Notifications, ALaunchAndATerminationTellTheSameCompleteRecord) {
    follow({SystemNotification::applicationLaunched, SystemNotification::applicationTerminated});
    const pid_t logo = startClient({"xlogo"});
    waitForWindows(logo);
    ASSERT_TRUE(handleEventsUntil(
        [&] { return !heardOf(SystemNotification::applicationLaunched, logo).empty(); }));
    const RunningApplication launched =
        heardOf(SystemNotification::applicationLaunched, logo).front();
    EXPECT_EQ(launched.name, "XLogo");
    EXPECT_EQ(launched.desktopId, "XLogo");
    EXPECT_EQ(launched.executablePath, "/usr/bin/xlogo");
    EXPECT_EQ(launched.desktopEntryPath, "/usr/bin/xlogo");
    EXPECT_EQ(launched.icon, "application-x-executable");
    EXPECT_TRUE(activeAppFromNotification({launched}));

    endClient(logo);
    ASSERT_TRUE(handleEventsUntil(
        [&] { return !heardOf(SystemNotification::applicationTerminated, logo).empty(); }));
    // Pins the fault: a record read at termination had lost what only the live process told,
    // so the core could not tell which observer to remove.
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(logo)));
    const RunningApplication terminated =
        heardOf(SystemNotification::applicationTerminated, logo).front();
    EXPECT_EQ(details(terminated), details(launched));
    EXPECT_EQ(activeAppFromNotification({terminated}), activeAppFromNotification({launched}));
    EXPECT_EQ(heardOf(SystemNotification::applicationLaunched, logo).size(), 1u);
    EXPECT_EQ(heardOf(SystemNotification::applicationTerminated, logo).size(), 1u);
    EXPECT_EQ(desktop().application(logo), std::nullopt);
}

TEST_F(X11Notifications, AProcessThatClosesItsLastWindowButRunsOnIsNotTerminated) {
    follow({SystemNotification::applicationTerminated});
    const pid_t client = startClient({ORVANE_WINDOW_CLIENT, "normal"});
    const auto windows = waitForWindows(client);
    ASSERT_FALSE(windows.empty());
    ASSERT_TRUE(desktop().application(client));
    run({"xdotool", "windowunmap", "--sync", std::to_string(windows.front())});
    ASSERT_TRUE(waitUntil([&] { return desktop().windows(client)->empty(); }));
    desktop().processPendingEvents();
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(desktop().application(client));
}

TEST_F(X11Notifications, ActivatingAnotherProcesssWindowActivatesItsApplication) {
    follow({SystemNotification::applicationActivated});
    const pid_t first = startClient({ORVANE_WINDOW_CLIENT, "normal"});
    const pid_t second = startClient({ORVANE_WINDOW_CLIENT, "normal"});
    const auto firstWindows = waitForWindows(first);
    const auto secondWindows = waitForWindows(second);
    ASSERT_FALSE(firstWindows.empty() || secondWindows.empty());

    for (const auto& [pid, window] :
         {std::pair(first, firstWindows.front()), std::pair(second, secondWindows.front())}) {
        run({"xdotool", "windowactivate", "--sync", std::to_string(window)});
        // Clang 14 cannot capture a structured binding, so it is captured by a name of its own.
        ASSERT_TRUE(handleEventsUntil([&, process = pid] {
            return !heardOf(SystemNotification::applicationActivated, process).empty();
        }));
        const RunningApplication activated =
            heardOf(SystemNotification::applicationActivated, pid).back();
        EXPECT_EQ(activated.name, "OrvaneTestClient");
        EXPECT_TRUE(activated.isActive);
    }
}

// An application is hidden while all its windows are minimised, and shown again by bringing
// one of them back.
TEST_F(X11Notifications, MinimisingEveryWindowHidesTheApplicationAndRestoringOneShowsIt) {
    follow({SystemNotification::applicationHidden, SystemNotification::applicationUnhidden});
    const pid_t client = startClient({ORVANE_WINDOW_CLIENT, "normal", "normal"});
    const auto windows = waitForWindows(client, 2);
    ASSERT_EQ(windows.size(), 2u);

    run({"xdotool", "windowminimize", "--sync", std::to_string(windows[0])});
    sync();
    EXPECT_TRUE(heardOf(SystemNotification::applicationHidden, client).empty());
    run({"xdotool", "windowminimize", "--sync", std::to_string(windows[1])});
    ASSERT_TRUE(handleEventsUntil(
        [&] { return !heardOf(SystemNotification::applicationHidden, client).empty(); }));

    run({"xdotool", "windowactivate", "--sync", std::to_string(windows[1])});
    ASSERT_TRUE(handleEventsUntil(
        [&] { return !heardOf(SystemNotification::applicationUnhidden, client).empty(); }));
    EXPECT_EQ(heardOf(SystemNotification::applicationHidden, client).size(), 1u);
    EXPECT_EQ(heardOf(SystemNotification::applicationUnhidden, client).size(), 1u);
}

// This process's record is made before it has a window, which would leave it named after its
// process ("orvane") where other applications read as their desktop entries do ("XTerm").
TEST_F(X11Notifications, OwnRecordMadeBeforeAnyWindowIsNamedAfterItsWindowsClass) {
    desktop().setOwnWindowClass({"orvane", "Orvane"});
    EXPECT_EQ(desktop().ownDesktopId(), "Orvane");
    const auto own = desktop().application(getpid());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->name, "Orvane");
}

TEST_F(X11Notifications, ARearrangedDisplayChangesTheScreenParameters) {
    follow({SystemNotification::screenParametersChanged});
    // The server tells the change before it answers xrandr, so it is here once xrandr ends.
    run({"xrandr", "--output", "DUMMY2", "--pos", "4480x200"});
    sync();
    EXPECT_FALSE(heard.empty());
}

TEST_F(X11Notifications, SwitchingDesktopsChangesTheActiveSpace) {
    follow({SystemNotification::activeSpaceChanged});
    run({"wmctrl", "-s", "1"});
    EXPECT_TRUE(handleEventsUntil([&] { return !heard.empty(); }));
    run({"wmctrl", "-s", "0"});
}

TEST_F(X11Notifications, AnObserverHearsNewWindowsOfItsProcessUntilItIsDestroyed) {
    const pid_t client = startClient({ORVANE_WINDOW_CLIENT, "normal"});
    waitForWindows(client, 1);
    using Told = std::vector<std::pair<Pid, std::string>>;
    Told toldWatch;
    Told toldWitness;
    int status = -1;
    auto watch = desktop().createWatch(
        client, [&](Pid pid, const std::string& name) { toldWatch.emplace_back(pid, name); },
        status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(watch);
    auto witness = desktop().createWatch(
        client, [&](Pid pid, const std::string& name) { toldWitness.emplace_back(pid, name); },
        status);
    ASSERT_EQ(status, 0);
    // The core adds the notifications from a background queue.
    std::thread([&] {
        for (const char* name : {"AXWindowCreated", "AXMainWindowChanged", "AXWindowMoved",
                                 "AXWindowResized", "AXUIElementDestroyed"})
            desktop().addNotification(*watch, client, name);
        desktop().addNotification(*witness, client, "AXWindowCreated");
    }).join();

    // Following may have begun before the manager listed the first window, which then counts
    // as new: once the root's client list names it, its event is here and is handled, and only
    // windows after it count.
    char first[32];
    std::snprintf(first, sizeof first, "0x%llx",
                  static_cast<unsigned long long>(waitForWindows(client, 1).front()));
    ASSERT_TRUE(waitUntil([&] {
        return run({"xprop", "-root", "_NET_CLIENT_LIST"}).find(first) != std::string::npos;
    }));
    sync();
    toldWatch.clear();
    toldWitness.clear();

    openAnotherWindow(client);
    waitForWindows(client, 2);
    ASSERT_TRUE(handleEventsUntil([&] { return !toldWatch.empty(); }));
    EXPECT_EQ(toldWatch, (Told{{client, "AXWindowCreated"}}));

    watch.reset();
    openAnotherWindow(client);
    waitForWindows(client, 3);
    ASSERT_TRUE(handleEventsUntil([&] { return toldWitness.size() == 2; }));
    EXPECT_EQ(toldWatch.size(), 1u);
    EXPECT_EQ(toldWitness.size(), 2u);
}

// A launch is seen in the first window: the watch that answers it listens only afterwards,
// from another thread, and hears that window's creation then, once, without another event.
TEST_F(X11Notifications, TheObserverAddedForALaunchHearsTheWindowThatShowedIt) {
    follow({SystemNotification::applicationLaunched});
    const pid_t client = startClient({ORVANE_WINDOW_CLIENT, "normal"});
    ASSERT_TRUE(handleEventsUntil(
        [&] { return !heardOf(SystemNotification::applicationLaunched, client).empty(); }));
    std::vector<std::string> told;
    int status = -1;
    const auto watch = desktop().createWatch(
        client, [&](Pid, const std::string& name) { told.push_back(name); }, status);
    ASSERT_EQ(status, 0);
    desktop().processPendingEvents();
    EXPECT_TRUE(told.empty());

    std::thread([&] { desktop().addNotification(*watch, client, "AXWindowCreated"); }).join();
    pollfd socket{desktop().fileDescriptor(), POLLIN, 0};
    EXPECT_EQ(poll(&socket, 1, 5000), 1) << "the event loop was not woken";
    desktop().processPendingEvents();
    EXPECT_EQ(told, std::vector<std::string>{"AXWindowCreated"});

    const auto later = desktop().createWatch(
        client, [&](Pid, const std::string& name) { told.push_back("later " + name); }, status);
    desktop().addNotification(*later, client, "AXWindowCreated");
    sync();
    EXPECT_EQ(told, std::vector<std::string>{"AXWindowCreated"});
}

TEST_F(X11Notifications, ANewWindowOfAnObservedApplicationPullsItsWindowsToTheMainDisplay) {
    installPlatform(sim.hotKeys, desktop());
    auto state = OrvaneState::create([](auto) {});
    queue.runUntilIdle();
    sim.background.runAll();
    // This process is an X client too, and the state object leaves itself unobserved.
    for (const auto& [app, observer] : state->axObservers.get())
        EXPECT_NE(app.pid, getpid()) << app.bundleIdentifier;

    // The application launches after the state object started: the launch adds its observer.
    const pid_t client = startClient({ORVANE_WINDOW_CLIENT, "normal"});
    const auto windows = waitForWindows(client, 1);
    ASSERT_FALSE(windows.empty());
    const auto observed = [&] {
        for (const auto& [app, observer] : state->axObservers.get())
            if (app.pid == client)
                return true;
        return false;
    };
    ASSERT_TRUE(handleEventsUntil(observed));
    sim.background.runAll();

    const DisplayID main = displayNamed("DUMMY0");
    const DisplayID second = displayNamed("DUMMY1");
    const Rect secondBounds = desktop().bounds(second);
    // The manager decorates the window before it shows it; it is moved once it is shown.
    ASSERT_TRUE(waitUntil([&] {
        const auto frame = frameOf(windows.front());
        return frame && frame->height() > 160;
    }));
    desktop().writeFrame(windows.front(), {secondBounds.minX() + 200, secondBounds.minY() + 200},
                         frameOf(windows.front())->size);
    ASSERT_TRUE(waitUntil([&] { return getWindowDisplayID(windows.front()) == second; }));

    openAnotherWindow(client);
    EXPECT_TRUE(handleEventsUntil([&] {
        const auto now = desktop().windows(client).value_or(std::vector<WindowID>{});
        return now.size() == 2 && getWindowDisplayID(now[0]) == main &&
               getWindowDisplayID(now[1]) == main;
    }));
}

// A client that maps many windows at once is told of each one as the window manager lists it;
// the windows it places on the main display all end on the chosen one. Each notification reads
// the client's frames together and sends no window that is on its way already a second time.
TEST_F(X11Notifications, ABurstOfNewWindowsAllEndOnTheChosenDisplay) {
    installPlatform(sim.hotKeys, desktop());
    auto state = OrvaneState::create([](auto) {});
    queue.runUntilIdle();
    sim.background.runAll();
    const DisplayID chosen = displayNamed("DUMMY1");
    state->openAppInDisplay.set(chosen);

    constexpr std::size_t count = 40;
    std::vector<std::string> argv{ORVANE_WINDOW_CLIENT};
    argv.insert(argv.end(), count, "normal");
    const pid_t client = startClient(argv);
    EXPECT_TRUE(handleEventsUntil([&] {
        const auto windows = desktop().windows(client).value_or(std::vector<WindowID>{});
        return windows.size() == count &&
               std::all_of(windows.begin(), windows.end(),
                           [&](WindowID window) { return getWindowDisplayID(window) == chosen; });
    }));
}

} // namespace
} // namespace orvane::testing
