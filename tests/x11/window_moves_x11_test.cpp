// The core's window moves on the X11 desktop, with real windows under a real window manager.

#include "core/window_helpers.h"
#include "core/window_moves.h"
#include "test_desktop.h"

#include <cstdlib>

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
                  "Cannot unwrap sizeOf",
                  "moveWindowToNextDisplay - Cannot get current display id for window"}));

    // The desktop goes on answering, and other windows still move.
    EXPECT_EQ(desktop().activeDisplays().size(), 3u);
    moveWindowToNextDisplay(other.window);
    EXPECT_TRUE(
        waitUntil([&] { return getWindowDisplayID(other.window) == displayNamed("DUMMY1"); }));
}

} // namespace
} // namespace orvane::testing
