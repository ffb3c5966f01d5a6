// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The core's window moves on the X11 desktop, with real windows under a real window manager.

#include "core/window_helpers.h"
#include "core/window_moves.h"
#include "test_desktop.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <xcb/xcb_icccm.h>

namespace orvane::testing {
namespace {

class X11WindowMoves : public X11DesktopTest {
protected:
    bool maximised(WindowID window) {
        const std::string state = run({"xprop", "-id", std::to_string(window), "_NET_WM_STATE"});
        return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
               state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
    }

    // Moves the window to the next display and checks that it lands where the mapping of its
    // frame between the two displays' bounds says, within a pixel of rounding.
    void expectMoveToNext(WindowID window, DisplayID from, DisplayID to) {
        const auto frame = frameOf(window);
        ASSERT_TRUE(frame);
        ASSERT_EQ(getWindowDisplayID(window), from);
        const auto expected =
            mapFrameBetweenDisplays(*frame, desktop().bounds(from), desktop().bounds(to));
        ASSERT_TRUE(expected);
        moveWindowToNextDisplay(window);
        EXPECT_TRUE(waitForFrame(window, *expected))
            << "expected " << expected->minX() << "," << expected->minY() << " "
            << expected->width() << "x" << expected->height();
        EXPECT_EQ(getWindowDisplayID(window), to);
    }
};

TEST_F(X11WindowMoves, AWindowTravelsRoundTheDisplaysKeepingItsPlaceAndScale) {
    const WindowID window = startLogo(100, 100, 300, 200).window;
    const DisplayID first = displayNamed("DUMMY0");
    const DisplayID second = displayNamed("DUMMY1");
    const DisplayID third = displayNamed("DUMMY2");
    {
        SCOPED_TRACE("to a larger display: 4/3 wider and taller");
        expectMoveToNext(window, first, second);
    }
    {
        SCOPED_TRACE("to a smaller display of another shape");
        expectMoveToNext(window, second, third);
    }
    {
        SCOPED_TRACE("from the last display round to the first");
        expectMoveToNext(window, third, first);
    }
}

TEST_F(X11WindowMoves, AMovedBackWindowReturnsToItsFrame) {
    const WindowID window = startLogo(700, 400, 300, 200).window;
    const auto before = frameOf(window);
    ASSERT_TRUE(before);
    expectMoveToNext(window, displayNamed("DUMMY0"), displayNamed("DUMMY1"));
    moveWindowToPreviousDisplay(window);
    EXPECT_TRUE(waitForFrame(window, *before));
}

// Pins a terminal shrinking on every move: its size was asked for between two of its rows and
// columns, and the window manager floored it to the ones below. Asked for on the nearest row and
// column, it is back to its size after a trip round the displays: exactly where the decorations
// scale evenly (openbox, fluxbox); within a step where they do not (icewm's 10 px of sides take a
// column once), and then it loses nothing more, trip after trip.
TEST_F(X11WindowMoves, AnXtermIsBackToItsSizeAfterATripRoundThreeDisplays) {
    const pid_t terminal = startClient({"xterm", "-geometry", "80x20+100+100"});
    const auto windows = waitForWindows(terminal);
    ASSERT_EQ(windows.size(), 1u);
    const WindowID window = windows.front();
    std::optional<Rect> start;
    ASSERT_TRUE(eventually([&] {
        start = frameOf(window);
        return start && start->height() > 200;
    }));
    xcb_connection_t* connection = desktop().xcbConnection();
    xcb_size_hints_t hints{};
    ASSERT_TRUE(xcb_icccm_get_wm_normal_hints_reply(
        connection, xcb_icccm_get_wm_normal_hints(connection, static_cast<xcb_window_t>(window)),
        &hints, nullptr));
    ASSERT_TRUE(hints.flags & XCB_ICCCM_SIZE_HINT_P_RESIZE_INC);
    ASSERT_GT(hints.width_inc, 1);
    ASSERT_GT(hints.height_inc, 1);

    // Each move lands within a step of where the mapping sends the frame; a manager may apply
    // the size a little after the place.
    const auto landed = [&](const Rect& frame, const Rect& target) {
        return std::abs(frame.width() - target.width()) <= hints.width_inc &&
               std::abs(frame.height() - target.height()) <= hints.height_inc &&
               std::abs(frame.minX() - target.minX()) <= hints.width_inc &&
               std::abs(frame.minY() - target.minY()) <= hints.height_inc;
    };
    const auto trip = [&]() -> std::optional<Rect> {
        for (const auto& [from, to] : {std::pair{"DUMMY0", "DUMMY1"}, std::pair{"DUMMY1", "DUMMY2"},
                                       std::pair{"DUMMY2", "DUMMY0"}}) {
            const auto frame = frameOf(window);
            const auto target =
                frame ? mapFrameBetweenDisplays(*frame, desktop().bounds(displayNamed(from)),
                                                desktop().bounds(displayNamed(to)))
                      : std::nullopt;
            if (!target) {
                ADD_FAILURE() << "no frame to move from " << from;
                return std::nullopt;
            }
            moveWindowToNextDisplay(window);
            if (!eventually([&] {
                    const auto moved = frameOf(window);
                    return moved && landed(*moved, *target);
                })) {
                ADD_FAILURE() << "the terminal did not land on " << to;
                return std::nullopt;
            }
        }
        return frameOf(window);
    };
    const auto first = trip();
    ASSERT_TRUE(first);
    EXPECT_LE(std::abs(first->width() - start->width()), hints.width_inc)
        << start->width() << " -> " << first->width();
    EXPECT_LE(std::abs(first->height() - start->height()), hints.height_inc)
        << start->height() << " -> " << first->height();
    if (ORVANE_TEST_WINDOW_MANAGER != std::string("icewm")) {
        EXPECT_EQ(first->size, start->size) << start->width() << "x" << start->height() << " -> "
                                            << first->width() << "x" << first->height();
    }
    for (int round = 2; round <= 3; ++round) {
        SCOPED_TRACE("trip " + std::to_string(round));
        const auto again = trip();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->size, first->size) << first->width() << "x" << first->height() << " -> "
                                            << again->width() << "x" << again->height();
    }
}

TEST_F(X11WindowMoves, AMaximisedWindowEndsMaximisedOnTheTargetDisplay) {
    const WindowID window = startLogo(100, 100).window;
    run({"wmctrl", "-i", "-r", std::to_string(window), "-b", "add,maximized_vert,maximized_horz"});
    ASSERT_TRUE(waitUntil([&] { return maximised(window); }));
    ASSERT_TRUE(waitUntil([&] { return frameOf(window)->width() > 1800; }));

    moveWindowToNextDisplay(window);
    const DisplayID target = displayNamed("DUMMY1");
    EXPECT_TRUE(waitUntil([&] {
        const auto frame = frameOf(window);
        return maximised(window) && getWindowDisplayID(window) == target && frame->width() > 2400 &&
               frame->height() > 1300;
    }));
    const Rect bounds = desktop().bounds(target);
    const auto frame = frameOf(window);
    ASSERT_TRUE(frame);
    // Some managers hang the borders of a maximised window over the display's edges.
    EXPECT_NEAR(frame->minX(), bounds.minX(), 10);
    EXPECT_NEAR(frame->maxX(), bounds.maxX(), 10);
    EXPECT_TRUE(maximised(window));
}

// Pins a fullscreen window that stayed where it was: the managers ignore a new frame for a
// fullscreen window (openbox), or keep it for when it leaves fullscreen (icewm).
TEST_F(X11WindowMoves, AFullscreenWindowEndsFullscreenCoveringTheTargetDisplay) {
    if (ORVANE_TEST_WINDOW_MANAGER == std::string("fluxbox"))
        GTEST_SKIP() << "fluxbox 1.3.5 puts a window that was framed as tall as a monitor 19 px "
                        "below the monitor's top when it takes fullscreen (xdotool and wmctrl "
                        "alone do it)";
    const WindowID window = startLogo(100, 100).window;
    const DisplayID first = displayNamed("DUMMY0");
    run({"wmctrl", "-i", "-r", std::to_string(window), "-b", "add,fullscreen"});
    ASSERT_TRUE(waitUntil([&] { return hasState(window, "_NET_WM_STATE_FULLSCREEN"); }));
    ASSERT_TRUE(waitForFrame(window, desktop().bounds(first)));

    for (const char* target : {"DUMMY1", "DUMMY2", "DUMMY0"}) {
        SCOPED_TRACE(target);
        moveWindowToNextDisplay(window);
        const Rect bounds = desktop().bounds(displayNamed(target));
        EXPECT_TRUE(waitForFrame(window, bounds)) << describe(frameOf(window).value_or(Rect{}));
        EXPECT_TRUE(hasState(window, "_NET_WM_STATE_FULLSCREEN"));
    }
}

TEST_F(X11WindowMoves, AWindowMovedBySomeoneElseMovesOnFromItsNewPlace) {
    const Logo logo = startLogo(100, 100);
    const auto before = frameOf(logo.window);
    ASSERT_TRUE(before);
    ASSERT_EQ(desktop().windows(logo.pid), std::vector<WindowID>{logo.window});

    run({"xdotool", "windowmove", "--sync", std::to_string(logo.window), "700", "400"});
    // Another client reads the frame afresh, and sees it once the manager has moved it.
    x11::Desktop other(std::getenv("DISPLAY"));
    std::optional<Point> moved;
    ASSERT_TRUE(eventually([&] {
        moved = other.position(logo.window);
        return moved && *moved != before->origin;
    }));
    // The events that tell of the move have reached this desktop once it had an answer since.
    sync();

    const DisplayID first = displayNamed("DUMMY0");
    const DisplayID second = displayNamed("DUMMY1");
    const auto expected = mapFrameBetweenDisplays(
        Rect{*moved, before->size}, desktop().bounds(first), desktop().bounds(second));
    ASSERT_TRUE(expected);
    moveWindowToNextDisplay(logo.window);
    EXPECT_TRUE(waitForFrame(logo.window, *expected))
        << "expected " << expected->minX() << "," << expected->minY();
}

// Someone puts the window elsewhere (a drag, another tool) right after Orvane moved it, before
// Orvane has handled the window manager's answer to the move: the window stays where it was put,
// and the move is not sent again over it.
TEST_F(X11WindowMoves, AWindowPutElsewhereRightAfterAMoveStaysWhereItWasPut) {
    const WindowID window = startLogo(100, 100).window;
    const Logo marker = startLogo(900, 600);
    const auto frame = frameOf(window);
    ASSERT_TRUE(frame);
    const auto sent = mapFrameBetweenDisplays(*frame, desktop().bounds(displayNamed("DUMMY0")),
                                              desktop().bounds(displayNamed("DUMMY1")));
    ASSERT_TRUE(sent);
    const auto at = [](const std::optional<Point>& place, const Point& expected) {
        return place && std::abs(place->x - expected.x) <= 1 &&
               std::abs(place->y - expected.y) <= 1;
    };

    moveWindowToNextDisplay(window);
    // Another client watches; this desktop handles no event until the window was put elsewhere.
    x11::Desktop other(std::getenv("DISPLAY"));
    ASSERT_TRUE(eventually([&] { return at(other.position(window), sent->origin); }));
    run({"xdotool", "windowmove", "--sync", std::to_string(window), "700", "400"});
    std::optional<Point> put;
    ASSERT_TRUE(eventually([&] {
        put = other.position(window);
        return put && !at(put, sent->origin);
    }));

    sync();
    // Whatever handling the answers sent reached the manager before this move of another
    // window, which xdotool sees done.
    run({"xdotool", "windowmove", "--sync", std::to_string(marker.window), "200", "200"});
    x11::Desktop fresh(std::getenv("DISPLAY"));
    EXPECT_TRUE(at(fresh.position(window), *put));
}

TEST_F(X11WindowMoves, AWindowThatVanishesMidMoveIsSkippedWithoutHarm) {
    const Logo logo = startLogo(100, 100);
    const Logo other = startLogo(600, 300);
    const auto frame = frameOf(logo.window);
    ASSERT_TRUE(frame);

    // The window goes away between reading its frame and writing the new one.
    endClient(logo.pid);
    ASSERT_TRUE(waitUntil([&] { return !desktop().size(logo.window); }));
    setWindowFrame(logo.window, frame->origin, frame->size);
    EXPECT_EQ(desktop().position(logo.window), std::nullopt);

    logs.clear();
    moveWindowToNextDisplay(logo.window);
    EXPECT_EQ(logs.texts("App"),
              (std::vector<std::string>{
                  "Cannot read the frame of window " + std::to_string(logo.window) +
                      ": the X server answered GetGeometry with BadDrawable (request 14.0)",
                  "Cannot read the window's size",
                  "moveWindowToNextDisplay - Cannot get current display id for window"}));

    // The desktop goes on answering, and other windows still move.
    EXPECT_EQ(desktop().activeDisplays().size(), 3u);
    moveWindowToNextDisplay(other.window);
    EXPECT_TRUE(
        waitUntil([&] { return getWindowDisplayID(other.window) == displayNamed("DUMMY1"); }));
}

// A window that the server does not know (gone before Orvane heard of it): the log names the X
// request that failed and the server's answer, where it once named another platform's call.
TEST_F(X11WindowMoves, AFailedReadOfAWindowNamesTheXRequest) {
    const xcb_window_t unknown = xcb_generate_id(desktop().xcbConnection());
    logs.clear();
    EXPECT_EQ(desktop().position(unknown), std::nullopt);
    EXPECT_EQ(logs.texts("App"), std::vector<std::string>{
                                     "Cannot read the frame of window " + std::to_string(unknown) +
                                     ": the X server answered GetGeometry with BadDrawable "
                                     "(request 14.0)"});
}

} // namespace
} // namespace orvane::testing
