// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The core's window moves on the X11 desktop, with real windows under a real window manager.

#include "core/window_helpers.h"
#include "core/window_moves.h"
#include "test_desktop.h"
#include "x11/xcb_reply.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <xcb/xcb_icccm.h>

namespace orvane::testing {
namespace {

class X11WindowMoves : public X11DesktopTest {
protected:
    // The frame as the server has it, read on a connection of its own: this desktop reads a
    // window that keeps the frame it was sent to as that frame, unrounded.
    std::optional<Rect> realFrame(WindowID window) {
        if (!observer_)
            observer_ = std::make_unique<x11::Desktop>(std::getenv("DISPLAY"));
        const auto size = observer_->size(window);
        const auto origin = observer_->position(window);
        if (!size || !origin)
            return std::nullopt;
        return Rect{*origin, *size};
    }
    // Whether the window's real frame lies wholly in the display's work area.
    bool whollyIn(WindowID window, DisplayID display) {
        const auto frame = realFrame(window);
        const Rect area = desktop().workArea(display);
        return frame && frame->minX() >= area.minX() && frame->minY() >= area.minY() &&
               frame->maxX() <= area.maxX() && frame->maxY() <= area.maxY();
    }
    // The whole desktop at a third of its size, in the build folder: what no display shows in
    // grey, each display outlined.
    void screenshotDesktop(const std::string& name) {
        sync();
        xcb_connection_t* connection = desktop().xcbConnection();
        x11::Reply<xcb_get_geometry_reply> root(
            connection, xcb_get_geometry(connection, desktop().rootWindow()));
        ASSERT_NE(root.get(), nullptr);
        x11::Reply<xcb_get_image_reply> image(
            connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, desktop().rootWindow(),
                                      0, 0, root->width, root->height, ~0u));
        ASSERT_NE(image.get(), nullptr);
        QImage picture = QImage(xcb_get_image_data(image.get()), root->width, root->height,
                                root->width * 4, QImage::Format_RGB32)
                             .copy();
        std::vector<QRect> displays;
        QRegion shown;
        for (const DisplayID display : desktop().activeDisplays()) {
            const Rect b = desktop().bounds(display);
            displays.emplace_back(int(b.minX()), int(b.minY()), int(b.width()), int(b.height()));
            shown += displays.back();
        }
        QPainter painter(&picture);
        painter.setClipRegion(QRegion(0, 0, root->width, root->height) - shown);
        painter.fillRect(picture.rect(), QColor(128, 128, 128));
        painter.setClipping(false);
        painter.setPen(QPen(QColor(60, 120, 220), 6));
        for (const QRect& display : displays)
            painter.drawRect(display.adjusted(3, 3, -3, -3));
        painter.end();
        picture = picture.scaled(root->width / 3, root->height / 3, Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
        std::filesystem::create_directories(ORVANE_SCREENSHOT_DIR);
        const std::string file = std::string(ORVANE_SCREENSHOT_DIR) + "/" + name;
        EXPECT_TRUE(picture.save(QString::fromStdString(file))) << file;
    }
    bool hasPanel() const { return testDesktopKind.find("xfce4-panel") != std::string::npos; }
    // The panel reserves its strip a while after it is mapped, later still on a busy machine: a
    // test of work areas starts once it has.
    void waitForPanelStrip(DisplayID display) {
        if (!hasPanel())
            return;
        ASSERT_TRUE(waitUntil(
            [&] { return desktop().workArea(display).maxY() < desktop().bounds(display).maxY(); }));
    }

    bool maximised(WindowID window) {
        const std::string state = run({"xprop", "-id", std::to_string(window), "_NET_WM_STATE"});
        return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
               state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
    }

    // Moves the window to the next display and checks that it lands where the mapping of its
    // frame between the two displays' work areas says, within a pixel of rounding.
    void expectMoveToNext(WindowID window, DisplayID from, DisplayID to) {
        const auto frame = frameOf(window);
        ASSERT_TRUE(frame);
        ASSERT_EQ(getWindowDisplayID(window), from);
        const auto expected =
            mapFrameBetweenDisplays(*frame, desktop().workArea(from), desktop().workArea(to));
        ASSERT_TRUE(expected);
        moveWindowToNextDisplay(window);
        EXPECT_TRUE(waitForFrame(window, *expected))
            << "expected " << expected->minX() << "," << expected->minY() << " "
            << expected->width() << "x" << expected->height();
        EXPECT_EQ(getWindowDisplayID(window), to);
    }

private:
    std::unique_ptr<x11::Desktop> observer_;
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

// Pins a terminal that shrank on every move (asked for a size between two of its rows, the
// window manager floored it), and one that grew a row on every trip round the displays (each
// move rounded to the nearest row, and the decorations, which do not scale, tipped the rounding
// the same way each time). The frame asked for stands while the window keeps what the manager
// made of it, so that a trip maps the same frame back: the terminal is back to its size, to the
// pixel, after every trip.
TEST_F(X11WindowMoves, AnXtermSentRoundTheDisplaysTenTimesKeepsItsSizeToThePixel) {
    const pid_t terminal = startClient({"xterm", "-geometry", "80x20+100+100"});
    const auto windows = waitForWindows(terminal);
    ASSERT_EQ(windows.size(), 1u);
    const WindowID window = windows.front();
    std::optional<Rect> start;
    ASSERT_TRUE(eventually([&] {
        start = realFrame(window);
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
                frame ? mapFrameBetweenDisplays(*frame, desktop().workArea(displayNamed(from)),
                                                desktop().workArea(displayNamed(to)))
                      : std::nullopt;
            if (!target) {
                ADD_FAILURE() << "no frame to move from " << from;
                return std::nullopt;
            }
            moveWindowToNextDisplay(window);
            if (!waitUntil([&] {
                    const auto moved = realFrame(window);
                    return moved && landed(*moved, *target);
                })) {
                ADD_FAILURE() << "the terminal did not land on " << to;
                return std::nullopt;
            }
        }
        // The place too is the one it started from, once the manager has put it there.
        waitUntil([&] { return realFrame(window) == start; }, std::chrono::seconds(2));
        return realFrame(window);
    };
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE("trip " + std::to_string(round));
        const auto again = trip();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->size, start->size) << describe(*start) << " -> " << describe(*again);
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

// Pins a window of one size only (its minimum and maximum size equal) placed by the size it was
// asked to scale to: past the right edge of the main display and below its foot, or with its
// title bar past the desktop's right edge.
TEST_F(X11WindowMoves, AWindowThatCannotBeResizedLiesWhollyInEachDisplayItIsSentTo) {
    const pid_t client = startClient({ORVANE_WINDOW_CLIENT, "--fixed=1000x800", "normal"});
    const auto windows = waitForWindows(client);
    ASSERT_EQ(windows.size(), 1u);
    const WindowID window = windows.front();
    ASSERT_TRUE(waitUntilShown(window));
    const auto own = realFrame(window);
    ASSERT_TRUE(own);
    for (const char* target : {"DUMMY1", "DUMMY2", "DUMMY0", "DUMMY1", "DUMMY2"}) {
        SCOPED_TRACE(target);
        moveWindowToNextDisplay(window);
        const DisplayID display = displayNamed(target);
        EXPECT_TRUE(waitUntil([&] { return whollyIn(window, display); }))
            << describe(realFrame(window).value_or(Rect{})) << " on "
            << describe(desktop().workArea(display));
        EXPECT_EQ(realFrame(window).value_or(Rect{}).size, own->size);
        if (std::string(target) == "DUMMY2" && ORVANE_TEST_WINDOW_MANAGER == std::string("xfwm4"))
            screenshotDesktop("moved-fixed-size-window.png");
    }
}

// Pins a maximised or fullscreen window that came back display-sized when it left the state
// after a move: the window manager keeps, for then, the last frame written to the window.
TEST_F(X11WindowMoves, AMaximisedOrFullscreenWindowMovedAndRestoredHasItsOwnFrameMapped) {
    if (ORVANE_TEST_WINDOW_MANAGER == std::string("fluxbox"))
        GTEST_SKIP() << "fluxbox 1.3.5 puts a window that was framed as tall as a monitor 19 px "
                        "below the monitor's top when it takes fullscreen";
    const DisplayID first = displayNamed("DUMMY0");
    const DisplayID second = displayNamed("DUMMY1");
    waitForPanelStrip(first);
    for (const char* state : {"maximized_vert,maximized_horz", "fullscreen"}) {
        SCOPED_TRACE(state);
        const Logo logo = startLogo(200, 150, 400, 300);
        const auto own = realFrame(logo.window);
        ASSERT_TRUE(own);
        const std::string id = std::to_string(logo.window);
        run({"wmctrl", "-i", "-r", id, "-b", std::string("add,") + state});
        ASSERT_TRUE(waitUntil([&] { return realFrame(logo.window)->width() > 1800; }));

        moveWindowToNextDisplay(logo.window);
        ASSERT_TRUE(waitUntil([&] {
            return realFrame(logo.window)->width() > 2400 &&
                   getWindowDisplayID(logo.window) == second;
        }));
        run({"wmctrl", "-i", "-r", id, "-b", std::string("remove,") + state});
        const auto mapped =
            mapFrameBetweenDisplays(*own, desktop().workArea(first), desktop().workArea(second));
        ASSERT_TRUE(mapped);
        // The manager may put the window's own frame a pixel or two off, and did so before the
        // move too.
        EXPECT_TRUE(waitUntil([&] {
            const auto frame = realFrame(logo.window);
            return frame && std::abs(frame->width() - mapped->width()) <= 3 &&
                   std::abs(frame->height() - mapped->height()) <= 3 &&
                   std::abs(frame->minX() - mapped->minX()) <= 3 &&
                   std::abs(frame->minY() - mapped->minY()) <= 3;
        })) << describe(realFrame(logo.window).value_or(Rect{}))
            << " for " << describe(*mapped);
        EXPECT_TRUE(whollyIn(logo.window, second));
        endClient(logo.pid);
    }
}

// Pins a window that filled a display coming to fill the main display under its panel.
TEST_F(X11WindowMoves, AWindowThatFilledADisplayEndsAboveThePanel) {
    if (ORVANE_TEST_WINDOW_MANAGER == std::string("icewm"))
        GTEST_SKIP() << "icewm 3.3's own task bar is no managed client, and its _NET_WM_STRUT "
                        "counts from the main monitor's foot, not the root's: the strip is not "
                        "known, and icewm moves a window that would cover it up by the bar's "
                        "height";
    const DisplayID main = displayNamed("DUMMY0");
    const DisplayID second = displayNamed("DUMMY1");
    waitForPanelStrip(main);
    const WindowID window = startLogo(2100, 100).window;
    const Rect filled = desktop().bounds(second);
    setWindowFrame(window, filled.origin, filled.size);
    ASSERT_TRUE(waitForFrame(window, filled)) << describe(realFrame(window).value_or(Rect{}));

    moveWindowToDisplay(window, main);
    EXPECT_TRUE(waitUntil([&] {
        const auto frame = realFrame(window);
        const Rect area = desktop().workArea(main);
        return frame && std::abs(frame->minX() - area.minX()) <= 1 &&
               std::abs(frame->minY() - area.minY()) <= 1 &&
               std::abs(frame->maxX() - area.maxX()) <= 1 &&
               std::abs(frame->maxY() - area.maxY()) <= 1;
    })) << describe(realFrame(window).value_or(Rect{}))
        << " on " << describe(desktop().workArea(main));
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
        Rect{*moved, before->size}, desktop().workArea(first), desktop().workArea(second));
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
    const auto sent = mapFrameBetweenDisplays(*frame, desktop().workArea(displayNamed("DUMMY0")),
                                              desktop().workArea(displayNamed("DUMMY1")));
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
