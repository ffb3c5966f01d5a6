// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The X11 desktop against a real X server: displays from RandR monitors, window lists from the
// window manager, applications from the processes behind the windows.

#include "core/window_helpers.h"
#include "test_desktop.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace orvane::testing {
namespace {

using Bounds = std::map<std::string, Rect>;

class X11Displays : public X11DesktopTest {
protected:
    // The base SetUp may skip when there is no test desktop, or fail. Names cannot be resolved
    // then, so the lookups are left out.
    void SetUp() override {
        X11DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The output names are resolved once per test, so expectations can name outputs instead of
        // ids.
        for (const char* name : {"DUMMY0", "DUMMY1", "DUMMY2"})
            ids[name] = displayNamed(name);
    }

    std::vector<DisplayID> idsOf(const std::vector<std::string>& names) {
        std::vector<DisplayID> out;
        // at() throws for a name that is not known, instead of adding a default id.
        for (const auto& name : names)
            out.push_back(ids.at(name));
        return out;
    }

    void expectBounds(const Bounds& expected) {
        for (const auto& [name, rect] : expected)
            EXPECT_EQ(desktop().bounds(ids.at(name)), rect) << name;
    }

    std::map<std::string, DisplayID> ids;
};

TEST_F(X11Displays, ThreeOutputsAreOnlineAndActiveWithTheirNamesAndPlaces) {
    EXPECT_EQ(desktop().onlineDisplays(), idsOf({"DUMMY0", "DUMMY1", "DUMMY2"}));
    EXPECT_EQ(desktop().activeDisplays(), idsOf({"DUMMY0", "DUMMY1", "DUMMY2"}));
    EXPECT_EQ(desktop().mainDisplay(), ids["DUMMY0"]);
    // The outputs sit left to right in root coordinates: DUMMY0 at 0, DUMMY1 at 1920, and DUMMY2
    // at 1920 + 2560 = 4480.
    expectBounds({{"DUMMY0", {{0, 0}, {1920, 1080}}},
                  {"DUMMY1", {{1920, 0}, {2560, 1440}}},
                  {"DUMMY2", {{4480, 0}, {1280, 1024}}}});

    // The screen space has its origin at the bottom left of the main display, y up.
    const std::vector<Screen> screens = desktop().screens();
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[0].frame, (Rect{{0, 0}, {1920, 1080}}));
    // With y flipped at the bottom of the 1080-high main display, DUMMY1 (height 1440) gets y =
    // 1080 - 1440 = -360, and DUMMY2 (height 1024) gets 1080 - 1024 = 56.
    EXPECT_EQ(screens[1].frame, (Rect{{1920, -360}, {2560, 1440}}));
    EXPECT_EQ(screens[2].frame, (Rect{{4480, 56}, {1280, 1024}}));
    EXPECT_EQ(getDisplayName(ids["DUMMY1"]), "DUMMY1");
}

// Each row rearranges all three outputs with xrandr and says what the desktop then reports.
struct Arrangement {
    const char* description;
    // The arguments passed to xrandr after its own name.
    std::vector<std::string> xrandr;
    // The output expected to be the main display.
    std::string main;
    // The expected order of activeDisplays(); in every row the main display comes first.
    std::vector<std::string> order;
    // Each output's bounds in the display space, whose origin is the main display's top-left
    // corner.
    Bounds bounds;
    // Points of the display space and the display that holds each.
    std::vector<std::pair<Point, std::string>> points;
};

TEST_F(X11Displays, ARearrangementIsSeenAtOnceWithTheDisplaySpaceFollowingTheMainDisplay) {
    // Example: with DUMMY1 primary at root x 1920, the display space shifts by -1920, so DUMMY0
    // moves to -1920 and DUMMY2 to 4480 - 1920 = 2560. In the last row, DUMMY2 sits 1024 above the
    // primary and lands at y -1024. The point (1500, -500) lies on no display's rectangle, yet it
    // is expected on DUMMY0.
    const std::vector<Arrangement> arrangements = {
        {"the primary output in the middle",
         {"--output", "DUMMY0", "--pos", "0x0", "--output", "DUMMY1", "--pos", "1920x0",
          "--primary", "--output", "DUMMY2", "--pos", "4480x0"},
         "DUMMY1",
         {"DUMMY1", "DUMMY0", "DUMMY2"},
         {{"DUMMY0", {{-1920, 0}, {1920, 1080}}},
          {"DUMMY1", {{0, 0}, {2560, 1440}}},
          {"DUMMY2", {{2560, 0}, {1280, 1024}}}}},
        {"an output below the primary one",
         {"--output", "DUMMY0", "--pos", "0x0", "--primary", "--output", "DUMMY1", "--pos",
          "1920x0", "--output", "DUMMY2", "--pos", "0x1080"},
         "DUMMY0",
         {"DUMMY0", "DUMMY1", "DUMMY2"},
         {{"DUMMY0", {{0, 0}, {1920, 1080}}},
          {"DUMMY1", {{1920, 0}, {2560, 1440}}},
          {"DUMMY2", {{0, 1080}, {1280, 1024}}}}},
        {"no primary output: the one at the root origin is the main display",
         {"--noprimary", "--output", "DUMMY1", "--pos", "0x0", "--output", "DUMMY0", "--pos",
          "2560x0", "--output", "DUMMY2", "--pos", "4480x0"},
         "DUMMY1",
         {"DUMMY1", "DUMMY0", "DUMMY2"},
         {{"DUMMY0", {{2560, 0}, {1920, 1080}}},
          {"DUMMY1", {{0, 0}, {2560, 1440}}},
          {"DUMMY2", {{4480, 0}, {1280, 1024}}}},
         {{{100, 100}, "DUMMY1"}, {{2600, 100}, "DUMMY0"}}},
        {"an output above the primary one: the display space goes up into negative y",
         {"--output", "DUMMY2", "--pos", "0x0", "--output", "DUMMY0", "--pos", "0x1024",
          "--primary", "--output", "DUMMY1", "--pos", "1920x1024"},
         "DUMMY0",
         {"DUMMY0", "DUMMY1", "DUMMY2"},
         {{"DUMMY0", {{0, 0}, {1920, 1080}}},
          {"DUMMY1", {{1920, 0}, {2560, 1440}}},
          {"DUMMY2", {{0, -1024}, {1280, 1024}}}},
         {{{500, -500}, "DUMMY2"}, {{500, 500}, "DUMMY0"}, {{1500, -500}, "DUMMY0"}}},
    };
    for (const Arrangement& arrangement : arrangements) {
        SCOPED_TRACE(arrangement.description);
        std::vector<std::string> argv{"xrandr"};
        argv.insert(argv.end(), arrangement.xrandr.begin(), arrangement.xrandr.end());
        run(argv);
        // No event wait comes between xrandr and these checks, so the new layout must be read as
        // soon as it is asked for.
        EXPECT_EQ(desktop().mainDisplay(), ids[arrangement.main]);
        EXPECT_EQ(desktop().activeDisplays(), idsOf(arrangement.order));
        expectBounds(arrangement.bounds);
        ASSERT_FALSE(desktop().screens().empty());
        // The first screen is always the main display's, and it sits at the origin.
        EXPECT_EQ(desktop().screens().front().displayNumber, ids[arrangement.main]);
        EXPECT_EQ(desktop().screens().front().frame.origin, (Point{0, 0}));
        for (const auto& [point, name] : arrangement.points)
            EXPECT_EQ(getDisplayID(point), ids[name]) << point.x << "," << point.y;
    }
}

TEST_F(X11Displays, AMirrorCopyIsOnlineButNotActiveAndHasNoScreen) {
    // A mirror of DUMMY0 is still online, but it is not an active display and has no screen.
    run({"xrandr", "--output", "DUMMY2", "--same-as", "DUMMY0"});
    EXPECT_EQ(desktop().onlineDisplays(), idsOf({"DUMMY0", "DUMMY1", "DUMMY2"}));
    EXPECT_EQ(desktop().activeDisplays(), idsOf({"DUMMY0", "DUMMY1"}));
    EXPECT_EQ(desktop().bounds(ids["DUMMY2"]), (Rect{{0, 0}, {1280, 1024}}));
    EXPECT_EQ(desktop().screens().size(), 2u);
    // Going on from DUMMY1 wraps round to DUMMY0 and passes over the mirror.
    EXPECT_EQ(getNextDisplayID(ids["DUMMY1"]), ids["DUMMY0"]);

    // Placing it apart again makes it active once more.
    run({"xrandr", "--output", "DUMMY2", "--pos", "4480x0"});
    EXPECT_EQ(desktop().activeDisplays(), idsOf({"DUMMY0", "DUMMY1", "DUMMY2"}));
}

TEST_F(X11Displays, AnOutputSwitchedOffDisappearsAndComesBackWhenSwitchedOn) {
    run({"xrandr", "--output", "DUMMY2", "--off"});
    EXPECT_EQ(desktop().onlineDisplays(), idsOf({"DUMMY0", "DUMMY1"}));
    EXPECT_EQ(desktop().activeDisplays(), idsOf({"DUMMY0", "DUMMY1"}));
    // An output that is switched off reports empty bounds.
    EXPECT_EQ(desktop().bounds(ids["DUMMY2"]), Rect{});
    EXPECT_EQ(desktop().screens().size(), 2u);

    run({"xrandr", "--output", "DUMMY2", "--mode", "orvane-1280x1024", "--pos", "4480x0"});
    EXPECT_EQ(desktop().activeDisplays(), idsOf({"DUMMY0", "DUMMY1", "DUMMY2"}));
    EXPECT_EQ(desktop().bounds(ids["DUMMY2"]), (Rect{{4480, 0}, {1280, 1024}}));
}

// Two outputs set as one monitor (a tiled display) are one display. RandR announces no monitor
// that a client sets or deletes; the server configures the root, and the desktop reads the
// layout again then.
TEST_F(X11Displays, ATiledPairSetAsOneMonitorIsOneDisplayAndIsFoundWithoutAnAnnouncement) {
    int changes = 0;
    // The subscription must stay alive to keep counting screenParametersChanged notifications.
    const auto subscription = desktop().subscribe(SystemNotification::screenParametersChanged,
                                                  [&](const Notification&) { ++changes; });
    ASSERT_EQ(desktop().activeDisplays(), idsOf({"DUMMY0", "DUMMY1", "DUMMY2"}));

    // The joined monitor spans DUMMY1 and DUMMY2: 2560 + 1280 = 3840 wide and max(1440, 1024) =
    // 1440 high. DUMMY2 then has no bounds of its own.
    run({"xrandr", "--current", "--setmonitor", "tiled", "auto", "DUMMY1,DUMMY2"});
    // Events are handled until the layout has changed and at least one notification has been told.
    EXPECT_TRUE(handleEventsUntil([&] {
        return desktop().activeDisplays() == idsOf({"DUMMY0", "DUMMY1"}) && changes > 0;
    })) << changes
        << " changes told";
    EXPECT_EQ(desktop().onlineDisplays(), idsOf({"DUMMY0", "DUMMY1"}));
    expectBounds({{"DUMMY1", {{1920, 0}, {3840, 1440}}}, {"DUMMY2", {}}});
    EXPECT_EQ(getDisplayName(ids["DUMMY1"]), "DUMMY1");

    run({"xrandr", "--current", "--delmonitor", "tiled"});
    EXPECT_TRUE(handleEventsUntil([&] {
        return desktop().activeDisplays() == idsOf({"DUMMY0", "DUMMY1", "DUMMY2"});
    }));
    expectBounds({{"DUMMY1", {{1920, 0}, {2560, 1440}}}, {"DUMMY2", {{4480, 0}, {1280, 1024}}}});
}

// --- windows --------------------------------------------------------------------------------

using X11Windows = X11DesktopTest;

TEST_F(X11Windows, AnApplicationsNormalAndDialogWindowsAreListedFrontToBack) {
    // The client opens two normal windows, a dialog, a utility window and a dock. Only the first
    // three are expected in the list.
    const pid_t client =
        startClient({ORVANE_WINDOW_CLIENT, "normal", "normal", "dialog", "utility", "dock"});
    const std::vector<WindowID> windows = waitForWindows(client, 3);
    ASSERT_EQ(windows.size(), 3u);

    // Whichever window is activated comes first.
    for (const WindowID window : {windows[2], windows[1], windows[0]}) {
        // The windows are activated in reverse order. Each time, the list must come to have the
        // activated window in front.
        run({"xdotool", "windowactivate", "--sync", std::to_string(window)});
        EXPECT_TRUE(waitUntil([&] {
            const auto listed = desktop().windows(client);
            return listed && !listed->empty() && listed->front() == window;
        })) << "window "
            << window;
    }
    EXPECT_EQ(desktop().windows(client)->size(), 3u);
}

TEST_F(X11Windows, AListFollowsWindowsOpenedRetypedAndClosedAfterItWasRead) {
    const pid_t client = startClient({ORVANE_WINDOW_CLIENT, "--declare-pid", "normal"});
    const std::vector<WindowID> first = waitForWindows(client, 1);
    ASSERT_EQ(first.size(), 1u);

    ::kill(client, SIGUSR1);
    // After SIGUSR1 the client's list must grow to two windows.
    EXPECT_TRUE(waitUntil([&] {
        const auto listed = desktop().windows(client);
        return listed && listed->size() == 2;
    }));

    // A window that becomes a utility window is no longer one the user works with.
    run({"xprop", "-id", std::to_string(first.front()), "-f", "_NET_WM_WINDOW_TYPE", "32a", "-set",
         "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_UTILITY"});
    // xprop has set the type when it ends: the change is told to this connection by then.
    sync();
    // The list is read once without waiting: the window retyped as a utility window is gone, and
    // only the other window remains.
    const auto listed = desktop().windows(client);
    EXPECT_TRUE(listed && listed->size() == 1 && listed->front() != first.front());

    endClient(client);
    // Once the client has ended, the list is an empty vector rather than no list.
    EXPECT_TRUE(waitUntil([&] { return desktop().windows(client) == std::vector<WindowID>{}; }));
}

TEST_F(X11Windows, AProcessIsFoundByTheServerWhenItsDeclaredPidIsNotLocal) {
    const pid_t local = startClient({ORVANE_WINDOW_CLIENT, "--declare-pid", "normal"});
    // The remote client claims pid 1 but must still be found under its real process.
    const pid_t remote = startClient({ORVANE_WINDOW_CLIENT, "--declare-remote-pid", "normal"});
    EXPECT_EQ(waitForWindows(local).size(), 1u);
    EXPECT_EQ(waitForWindows(remote).size(), 1u);
    // The remote client claims pid 1, which on this machine is another process.
    EXPECT_EQ(desktop().windows(1), std::vector<WindowID>{});
}

TEST_F(X11Windows, OwnWindowsAreNeverListed) {
    // A connection of this test process, apart from the desktop's own.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t own = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, own, screen->root, 10, 10, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(connection, own);
    xcb_flush(connection);
    // Once the manager has framed it, it is a managed client like any other.
    EXPECT_TRUE(waitUntil([&] {
        const auto size = desktop().size(own);
        // A height above the 100 it asked for shows the manager has framed the window.
        return size && size->height > 100;
    }));
    // Although the window belongs to this process, the list for this process's pid stays empty.
    EXPECT_EQ(desktop().windows(getpid()), std::vector<WindowID>{});
    xcb_disconnect(connection);
}

// Orvane pulls a launched application's first window to the main display, and scales it, as
// soon as the manager lists it: the window is shown all the same, smaller than it asked to be.
TEST_F(X11Windows, AWindowShrunkAsSoonAsItIsListedIsSeenShown) {
    const pid_t logo = startClient({"xlogo", "-geometry", "300x200+100+100"});
    const auto windows = waitForWindows(logo);
    ASSERT_EQ(windows.size(), 1u);
    // The frame is written smaller than the 300x200 the window asked for.
    desktop().writeFrame(windows.front(), {100, 100}, {150, 100});
    ASSERT_TRUE(waitUntil([&] {
        const auto frame = frameOf(windows.front());
        return frame && frame->height() < 200;
    }));
    // The shrunken window must still be reported as shown.
    EXPECT_TRUE(waitUntilShown(windows.front()));
}

TEST_F(X11Windows, ReadingAFrameGivesTheOuterFrameThatXwininfoAndTheManagerDescribe) {
    // The client area is 320x240, as the last check shows.
    const WindowID window = startLogo(200, 150, 320, 240).window;
    const auto frame = frameOf(window);
    ASSERT_TRUE(frame);

    const std::string info = run({"xwininfo", "-id", std::to_string(window)});
    const auto field = [&](const std::string& name) {
        const auto at = info.find(name + ":");
        // A field that is not in the output reads as -1, so the comparison fails instead of
        // throwing.
        return at == std::string::npos ? -1.0 : std::stod(info.substr(at + name.size() + 1));
    };
    const std::string extentsText =
        run({"xprop", "-id", std::to_string(window), "_NET_FRAME_EXTENTS"});
    double left = 0, right = 0, top = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(extentsText.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %lf, %lf, %lf, %lf",
                          &left, &right, &top, &bottom),
              4);
    // The outer frame is the client's absolute position less the left and top extents, and its
    // size grows by both extents on each axis.
    EXPECT_EQ(*frame,
              (Rect{{field("Absolute upper-left X") - left, field("Absolute upper-left Y") - top},
                    {field("Width") + left + right, field("Height") + top + bottom}}));
    EXPECT_EQ(frame->size, (Size{320 + left + right, 240 + top + bottom}));
}

TEST_F(X11Windows, WritingAWindowsOwnFrameBackLeavesItWhereItIs) {
    const WindowID window = startLogo(300, 200).window;
    const WindowID marker = startLogo(900, 500).window;
    const auto before = frameOf(window);
    const auto markerFrame = frameOf(marker);
    ASSERT_TRUE(before && markerFrame);

    // Writing back the frame that was read must not move or resize the window.
    desktop().writeFrame(window, before->origin, before->size);
    // The manager handles requests in order: once the marker has moved, the first write is done.
    const Rect markerTarget{{markerFrame->minX() + 50, markerFrame->minY() + 30},
                            markerFrame->size};
    desktop().writeFrame(marker, markerTarget.origin, markerTarget.size);
    // Waiting for the marker shows the window's own write has been handled too.
    ASSERT_TRUE(waitForFrame(marker, markerTarget));
    EXPECT_EQ(frameOf(window), before);
}

TEST_F(X11Windows, AWrittenFrameIsTheOuterFrameInTheDisplaySpace) {
    const WindowID window = startLogo(300, 200).window;
    // Making DUMMY1 primary puts DUMMY0 at x -1920 to 0, so x -1500 lies on DUMMY0.
    run({"xrandr", "--output", "DUMMY1", "--primary"});
    // DUMMY0 is now left of the origin; the frame is asked for on DUMMY0.
    const Rect target{{-1500, 300}, {500, 400}};
    desktop().writeFrame(window, target.origin, target.size);
    EXPECT_TRUE(waitForFrame(window, target));
    EXPECT_EQ(getWindowDisplayID(window), displayNamed("DUMMY0"));
}

// Pins a use-after-free: a frame was read from the kept facts after a call that handles events,
// and the window manager's ConfigureNotify for a resize had dropped them by then (AddressSanitizer
// shows it; without it the freed memory often still reads right).
TEST_F(X11Windows, AWindowResizedWhileItIsReadAndWrittenGivesOnlyFramesItHad) {
    const WindowID window = startLogo(300, 200, 300, 200).window;
    const auto before = frameOf(window);
    ASSERT_TRUE(before);
    const Size small = before->size;
    // The resizer switches the client between 300x200 and 340x230. With fixed frame extents, the
    // frame alternates between small and small plus (40, 30).
    const Size large{small.width + 40, small.height + 30};

    std::atomic<bool> done = false;
    std::thread resizer([&] {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        for (std::uint32_t round = 0; !done && !xcb_connection_has_error(connection); ++round) {
            // round % 2 alternates 0 and 1, giving the two sizes in turn.
            const std::uint32_t size[] = {300 + round % 2 * 40, 200 + round % 2 * 30};
            xcb_configure_window(connection, static_cast<xcb_window_t>(window),
                                 XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
            // The focus round trip waits for the server before the next resize, and its reply is
            // freed.
            std::free(
                xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        }
        xcb_disconnect(connection);
    });
    // Up to 300 rounds of reading and writing, ending at the first failure.
    for (int i = 0; i < 300 && !HasFailure(); ++i) {
        const auto frame = frameOf(window);
        ASSERT_TRUE(frame);
        // Each frame read must be one of the two sizes the window really had, at its original
        // place.
        EXPECT_TRUE(frame->size == small || frame->size == large)
            << frame->width() << "x" << frame->height();
        EXPECT_EQ(frame->origin, before->origin);
        desktop().writeFrame(window, frame->origin, frame->size);
    }
    done = true;
    resizer.join();
}

TEST_F(X11Windows, AnErrorOfARequestWithoutAnAnswerIsLoggedWithTheRequestAndSequence) {
    // An id of this connection that names no window: watching it fails, and nothing waits for
    // that answer.
    const xcb_window_t missing = xcb_generate_id(desktop().xcbConnection());
    logs.clear();
    // The query for the missing window gives no size. Handling pending events then delivers the
    // error of the request whose answer nobody waits for.
    EXPECT_EQ(desktop().size(missing), std::nullopt);
    desktop().processPendingEvents();

    std::vector<log::Record> errors;
    for (const log::Record& record : logs.records())
        if (record.text.starts_with("X error"))
            errors.push_back(record);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].level, log::Level::debug);
    EXPECT_EQ(errors[0].category, "X11");
    // BadWindow (3) of ChangeWindowAttributes (2), with the request's sequence number.
    const std::string& text = errors[0].text;
    const std::string head = "X error 3 of request 2.0, sequence ";
    const std::string tail = ", resource " + std::to_string(missing);
    ASSERT_TRUE(text.starts_with(head) && text.ends_with(tail)) << text;
    // The sequence number lies between the fixed head and tail; it must be all digits and not 0.
    const std::string sequence = text.substr(head.size(), text.size() - head.size() - tail.size());
    EXPECT_TRUE(
        !sequence.empty() && sequence != "0" &&
        std::all_of(sequence.begin(), sequence.end(), [](char c) { return c >= '0' && c <= '9'; }))
        << text;
}

TEST_F(X11Windows, AMoveMadeJustBeforeTheConnectionClosesStillHappens) {
    const WindowID window = startLogo(300, 200).window;
    const auto before = frameOf(window);
    ASSERT_TRUE(before);
    const Rect moved{{before->minX() + 100, before->minY() + 50}, before->size};
    {
        // A second desktop that ends right after its write. The move must reach the server before
        // that connection closes.
        x11::Desktop leaving(std::getenv("DISPLAY"));
        leaving.writeFrame(window, moved.origin, moved.size);
    }
    EXPECT_TRUE(waitForFrame(window, moved));
}

// --- applications ----------------------------------------------------------------------------

using X11Applications = X11DesktopTest;

TEST_F(X11Applications, TheFrontmostApplicationIsTheProcessOfTheActiveWindow) {
    const pid_t terminal = startClient({"xterm"});
    const pid_t logo = startClient({"xlogo"});
    const auto terminalWindows = waitForWindows(terminal);
    const auto logoWindows = waitForWindows(logo);
    ASSERT_FALSE(terminalWindows.empty() || logoWindows.empty());

    // xdotool ends once the manager reports the window active.
    run({"xdotool", "windowactivate", "--sync", std::to_string(terminalWindows.front())});
    sync();
    const auto active = desktop().activeApplication();
    ASSERT_TRUE(active && active->pid == terminal);
    // A second call must describe the same application, since the check above ensured it is the
    // terminal.
    const RunningApplication front = *desktop().activeApplication();
    // xterm has a desktop entry; its name, id and icon come from there.
    EXPECT_EQ(front.name, "XTerm");
    EXPECT_EQ(front.desktopId, "debian-xterm");
    EXPECT_EQ(front.desktopEntryPath, "/usr/share/applications/debian-xterm.desktop");
    EXPECT_EQ(front.executablePath, "/usr/bin/xterm");
    EXPECT_EQ(front.icon, "mini.xterm");
    EXPECT_TRUE(front.isActive);
    EXPECT_EQ(getFrontmostWindow(), terminalWindows.front());

    const auto apps = desktop().runningApplications();
    // Finds the running record of a pid as a copy, or empty when the pid is not listed.
    const auto record = [&](pid_t pid) {
        const auto found = std::find_if(
            apps.begin(), apps.end(), [pid](const RunningApplication& a) { return a.pid == pid; });
        return found == apps.end() ? std::optional<RunningApplication>() : *found;
    };
    ASSERT_TRUE(record(logo));
    // xlogo has none: its window class names it.
    EXPECT_EQ(record(logo)->name, "XLogo");
    EXPECT_EQ(record(logo)->desktopId, "XLogo");
    EXPECT_EQ(record(logo)->executablePath, "/usr/bin/xlogo");
    EXPECT_EQ(record(logo)->icon, "application-x-executable");
    EXPECT_FALSE(record(logo)->isActive);
    ASSERT_TRUE(record(terminal));
    EXPECT_TRUE(record(terminal)->isActive);
    // X clients without managed windows are running applications too, this one among them.
    EXPECT_TRUE(record(getpid()));
}

TEST_F(X11Applications, TheWindowManagerIsNamed) {
    // The test desktop runs Openbox.
    EXPECT_EQ(desktop().windowManagerName(), "Openbox");
}

using X11SystemLog = X11DesktopTest;

TEST_F(X11SystemLog, ALineGoesToStandardErrorWhenNoJournalRuns) {
    // With a journal socket present, the line would not reach standard error, so the test is
    // skipped.
    if (std::filesystem::exists("/run/systemd/journal/socket"))
        GTEST_SKIP() << "the journal runs here";
    ::testing::internal::CaptureStderr();
    // The line written to standard error gains a trailing newline.
    desktop().write("Hot key with ID 100 and signature 1364283729 was triggered!");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Hot key with ID 100 and signature 1364283729 was triggered!\n");
}

TEST(X11WithoutWindowManager, DisplaysWorkAndWindowListsFailWithTheMissingManagerExposed) {
    // A desktop of its own with no window manager and one 1280x1024 output; requireDesktop may
    // skip or fail when it cannot start.
    VirtualDesktop bare({"--wm", "none", "--no-tray", "1280x1024"});
    requireDesktop(&bare);
    if (IsSkipped() || HasFatalFailure())
        return;
    x11::Desktop desktop(bare.display().c_str());
    EXPECT_EQ(desktop.windowManagerName(), std::nullopt);
    EXPECT_EQ(desktop.activeDisplays().size(), 1u);
    EXPECT_EQ(desktop.bounds(desktop.mainDisplay()), (Rect{{0, 0}, {1280, 1024}}));
    // Without a manager the window list is absent rather than empty, which sets a failure apart
    // from a process with no windows.
    EXPECT_EQ(desktop.windows(getpid()), std::nullopt);
}

TEST(X11ManyOutputs, TenOutputsAreTenDisplaysInTheirOrderLeftToRight) {
    // Ten 640x480 outputs; display i is expected at x = 640 * i, so the last starts at 5760.
    std::vector<std::string> arguments{"--wm", "none", "--no-tray"};
    for (int i = 0; i < 10; ++i)
        arguments.push_back("640x480");
    VirtualDesktop server(arguments);
    requireDesktop(&server);
    if (IsSkipped() || HasFatalFailure())
        return;
    x11::Desktop desktop(server.display().c_str());
    const std::vector<DisplayID> online = desktop.onlineDisplays();
    ASSERT_EQ(online.size(), 10u);
    EXPECT_EQ(desktop.activeDisplays(), online);
    for (std::size_t i = 0; i < online.size(); ++i)
        EXPECT_EQ(desktop.bounds(online[i]), (Rect{{640.0 * double(i), 0}, {640, 480}}));
}

TEST(X11ServerGone, EveryAnswerBecomesAFailureAndNothingBreaks) {
    // The server is held by a pointer so it can be ended in the middle of the test.
    auto server = std::make_unique<VirtualDesktop>(
        std::vector<std::string>{"--wm", "none", "--no-tray", "1280x1024"});
    requireDesktop(server.get());
    if (IsSkipped() || HasFatalFailure())
        return;
    x11::Desktop desktop(server->display().c_str());
    ASSERT_EQ(desktop.activeDisplays().size(), 1u);
    // An arbitrary window id; once the server has gone, no id can be answered.
    const WindowID anyWindow = 0x200001;
    server.reset();

    // Events are handled until the desktop notices the lost connection.
    EXPECT_TRUE(eventually([&] {
        desktop.processPendingEvents();
        return !desktop.connected();
    }));
    EXPECT_EQ(desktop.onlineDisplays(), std::vector<DisplayID>{});
    EXPECT_EQ(desktop.activeDisplays(), std::vector<DisplayID>{});
    EXPECT_EQ(desktop.screens().size(), 0u);
    EXPECT_EQ(desktop.windows(getpid()), std::nullopt);
    EXPECT_EQ(desktop.position(anyWindow), std::nullopt);
    // Writing a frame without a server must return without throwing, and the queries after it must
    // still answer.
    desktop.writeFrame(anyWindow, {0, 0}, {100, 100});
    EXPECT_EQ(desktop.activeApplication(), std::nullopt);
    EXPECT_EQ(desktop.runningApplications().size(), 0u);
    EXPECT_EQ(desktop.windowManagerName(), std::nullopt);
}

} // namespace
} // namespace orvane::testing
