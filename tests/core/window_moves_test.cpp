// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/window_moves.h"
#include "sim_desktop_test.h"

#include <cmath>

namespace orvane {
namespace {

using Texts = std::vector<std::string>;
// Quiet NaN is used to build display bounds with a non-numeric width or origin, which the mapping
// must refuse.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Frames are compared within 1e-9 per edge and size, not exactly, because mapping divides by
// display sizes and yields thirds that no double holds exactly.
void expectFrameNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// Each case is traced from the window's centre (500, 400). For the 4/3 case: the centre maps to
// (1920 + 500·4/3, 400·4/3) = (2586.67, 533.33), and the size scales to 1066.67 × 800. Half of
// that size is then taken off the centre, giving (2053.33, 133.33).
TEST(MapFrameBetweenDisplays, KeepsPlaceAndSizeRelativeToTheDisplay) {
    const Rect window{{100, 100}, {800, 600}};
    const Rect hd{{0, 0}, {1920, 1080}};
    struct Case {
        const char* what;
        Rect source;
        Rect target;
        Rect expected;
    };
    const Case cases[] = {
        {"equal displays side by side", hd, {{1920, 0}, {1920, 1080}}, {{2020, 100}, {800, 600}}},
        {"larger display scales by 4/3",
         hd,
         {{1920, 0}, {2560, 1440}},
         {{2053.0 + 1.0 / 3, 133.0 + 1.0 / 3}, {1066.0 + 2.0 / 3, 800}}},
        {"the same display keeps the frame", hd, hd, window},
        {"a display above the primary one",
         hd,
         {{0, -1080}, {1920, 1080}},
         {{100, -980}, {800, 600}}},
        {"a display left of the primary one",
         hd,
         {{-1280, 0}, {1280, 1024}},
         {{-1280 + 500 * 1280.0 / 1920 - 400 * 1280.0 / 1920,
           400 * 1024.0 / 1080 - 300 * 1024.0 / 1080},
          {800 * 1280.0 / 1920, 600 * 1024.0 / 1080}}},
    };
    // SCOPED_TRACE tags any failure inside the loop with the case's name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto moved = mapFrameBetweenDisplays(window, c.source, c.target);
        // The result is optional. ASSERT stops the case before an empty result would be
        // dereferenced.
        ASSERT_TRUE(moved);
        expectFrameNear(*moved, c.expected);
    }
}

TEST(MapFrameBetweenDisplays, ACentreLeftOfTheSourceLandsAsFarRightOfTheTarget) {
    // Centre at x = -100, 100 left of the source's left edge: it lands 100 right of the target's.
    const auto moved = mapFrameBetweenDisplays({{-300, 0}, {400, 200}}, {{0, 0}, {1920, 1080}},
                                               {{1920, 0}, {1920, 1080}});
    ASSERT_TRUE(moved);
    // The expected left edge is 1820: the centre lands at 1920 + 100 = 2020, less half the width
    // (200). Y stays 0 because both displays are 1080 high and the centre's y of 100 maps to 100.
    expectFrameNear(*moved, {{1920 + 100 - 200, 0}, {400, 200}});
}

// Every bad rectangle is tried both as target and as source, and each must give an empty result.
// The cases are a default rectangle, zero width, negative height, NaN width, NaN origin and
// infinite height, so a non-finite origin counts as unusable too.
TEST(MapFrameBetweenDisplays, RefusesBoundsWithoutUsableWidthOrHeight) {
    const Rect good{{0, 0}, {1920, 1080}};
    const Rect bad[] = {{},
                        {{0, 0}, {0, 1080}},
                        {{0, 0}, {1920, -1}},
                        {{0, 0}, {nan, 1080}},
                        {{nan, 0}, {1920, 1080}},
                        {{0, 0}, {1920, std::numeric_limits<double>::infinity()}}};
    for (const Rect& b : bad) {
        EXPECT_FALSE(mapFrameBetweenDisplays({{10, 10}, {100, 100}}, good, b));
        EXPECT_FALSE(mapFrameBetweenDisplays({{10, 10}, {100, 100}}, b, good));
    }
}

// The fixture's desktop is simulated; appLog() and logs expose what the code under test logged.
class WindowMovesTest : public testing::SimDesktopTest {
protected:
    static constexpr Pid app = 100;

    // Every window in these tests belongs to this one application.
    void SetUp() override { desktop.addApplication({.pid = app, .name = "Editor"}); }
    Window window(Rect frame) { return desktop.addWindow(app, frame); }
    // The three displays stand in a row at y 0: display 2 is display 1 scaled by 4/3, and display
    // 3 is smaller with another aspect. Ids 1, 2, 3 give the order next and previous follow.
    void threeDisplays() {
        desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
        desktop.addDisplay(2, {{1920, 0}, {2560, 1440}});
        desktop.addDisplay(3, {{4480, 0}, {1280, 1024}});
    }
};

// Next goes 1 → 2 → 3 and wraps back to 1. Previous from 1 wraps to 3.
TEST_F(WindowMovesTest, NextAndPreviousFollowTheActiveListAndWrap) {
    threeDisplays();
    const Window w = window({{100, 100}, {800, 600}});

    moveWindowToNextDisplay(w);
    expectFrameNear(desktop.frame(w),
                    {{2053.0 + 1.0 / 3, 133.0 + 1.0 / 3}, {1066.0 + 2.0 / 3, 800}});
    EXPECT_EQ(getWindowDisplayID(w), 2u);

    moveWindowToNextDisplay(w);
    EXPECT_EQ(getWindowDisplayID(w), 3u);
    moveWindowToNextDisplay(w);
    EXPECT_EQ(getWindowDisplayID(w), 1u);
    // After a full round through display 3's 1280 × 1024, the frame is back at its start within
    // tolerance.
    expectFrameNear(desktop.frame(w), {{100, 100}, {800, 600}});

    moveWindowToPreviousDisplay(w);
    EXPECT_EQ(getWindowDisplayID(w), 3u);
    // Moves that succeed log nothing.
    EXPECT_TRUE(appLog().empty());
}

// With one display, next and previous each find the window's own display, so the unchanged frame
// is written twice.
TEST_F(WindowMovesTest, ASingleDisplayWritesTheWindowsOwnFrameBack) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    const Window w = window({{100, 100}, {800, 600}});
    moveWindowToNextDisplay(w);
    moveWindowToPreviousDisplay(w);
    EXPECT_EQ(desktop.frameWrites(w), 2);
    EXPECT_EQ(desktop.frame(w), (Rect{{100, 100}, {800, 600}}));
}

// Moving to the display the window is already on still writes once, and the frame comes back the
// same.
TEST_F(WindowMovesTest, MovingToItsOwnDisplayKeepsTheFrame) {
    threeDisplays();
    const Window w = window({{2000, 300}, {640, 480}});
    moveWindowToDisplay(w, 2);
    EXPECT_EQ(desktop.frameWrites(w), 1);
    EXPECT_EQ(desktop.frame(w), (Rect{{2000, 300}, {640, 480}}));
}

// The window's centre x of 2000 lies on display 2 (from 1920), though its top-left lies on display
// 1. The expected frame is therefore mapped from display 2's bounds.
TEST_F(WindowMovesTest, MoveToDisplayStartsFromTheDisplayOfTheCentre) {
    threeDisplays();
    // Top-left on display 1, centre on display 2: it lands as far left of display 3's left edge
    // as it stood left of display 2's, and is moved wholly onto display 3.
    const Window w = window({{1800, 0}, {400, 300}});
    moveWindowToDisplay(w, 3);
    const auto mapped =
        mapFrameBetweenDisplays({{1800, 0}, {400, 300}}, desktop.bounds(2), desktop.bounds(3));
    // This guard shows the mapped frame really starts left of display 3 (x 4480), so the check
    // below tests the shift onto the display, with y and size as mapped.
    ASSERT_LT(mapped->minX(), 4480);
    expectFrameNear(desktop.frame(w), {{4480, mapped->minY()}, mapped->size});
}

// The callback takes the current display id and returns the neighbour. Returning nothing makes the
// move log the given text at error level and write no frame.
TEST_F(WindowMovesTest, NoNeighbourLogsAndLeavesTheWindowAlone) {
    threeDisplays();
    const Window w = window({{100, 100}, {800, 600}});
    moveWindowToAdjacentDisplay(
        w, [](std::optional<DisplayID>) { return std::nullopt; },
        "moveWindowToNextDisplay - cannot get next display id");
    EXPECT_EQ(desktop.frameWrites(w), 0);
    EXPECT_EQ(appLog(), Texts{"moveWindowToNextDisplay - cannot get next display id"});
    EXPECT_EQ(logs.records().back().level, log::Level::error);
}

TEST_F(WindowMovesTest, AnEmptyActiveListMeansNoNeighbour) {
    threeDisplays();
    const Window w = window({{100, 100}, {800, 600}});
    // With the display lists failing, previous finds no neighbour, and the text logged is exactly
    // the one given below.
    desktop.failDisplayLists(true);
    moveWindowToPreviousDisplay(w);
    EXPECT_EQ(desktop.frameWrites(w), 0);
    EXPECT_EQ(appLog(), Texts{"moveWindowToNextDisplay - cannot get previous display id"});
}

// One window has an unreadable size, the other an unreadable position. Each next-display move logs
// the read failure and then the current-display failure, while each direct move logs one frame
// message. No window is written.
TEST_F(WindowMovesTest, AWindowWithoutSizeIsNeverWritten) {
    threeDisplays();
    const Window noSize = window({{100, 100}, {800, 600}});
    const Window noPosition = window({{100, 100}, {800, 600}});
    desktop.setSizeReadable(noSize, false);
    desktop.setPositionReadable(noPosition, false);

    moveWindowToNextDisplay(noSize);
    moveWindowToNextDisplay(noPosition);
    moveWindowToDisplay(noSize, 2);
    moveWindowBetweenDisplays(noPosition, 1, 2);

    // This counts writes to every window on the desktop, not just one.
    EXPECT_EQ(desktop.totalFrameWrites(), 0);
    EXPECT_EQ(appLog(), (Texts{"Cannot read the window's size",
                               "moveWindowToNextDisplay - Cannot get current display id for window",
                               "Cannot read the window's position",
                               "moveWindowToNextDisplay - Cannot get current display id for window",
                               "moveWindowToDisplay - cannot read the window's frame",
                               "moveWindowBetweenDisplays - cannot read the window's frame"}));
}

TEST_F(WindowMovesTest, AnUnpluggedTargetIsNotWrittenAndLogsOnce) {
    threeDisplays();
    const Window w = window({{100, 100}, {800, 600}});
    // Display 2 is unplugged, so its bounds are unusable. One message names both ids and the
    // window stays put.
    desktop.unplug(2);
    moveWindowBetweenDisplays(w, 1, 2);
    EXPECT_EQ(desktop.frameWrites(w), 0);
    EXPECT_EQ(appLog(), Texts{"moveWindowBetweenDisplays - display 1 or 2 has no usable bounds"});
}

TEST_F(WindowMovesTest, ASourceWithZeroWidthIsNotUsed) {
    threeDisplays();
    const Window w = window({{100, 100}, {800, 600}});
    // Display 1 is given zero width, which the mapping refuses as a source, as in the pure tests.
    // The frame is unchanged and only one line is logged.
    desktop.setBounds(1, {{0, 0}, {0, 1080}});
    moveWindowBetweenDisplays(w, 1, 3);
    EXPECT_EQ(desktop.frame(w), (Rect{{100, 100}, {800, 600}}));
    EXPECT_EQ(appLog().size(), 1u);
}

TEST_F(WindowMovesTest, ARefusedSizeStillTakesTheNewPosition) {
    threeDisplays();
    const Window w = window({{100, 100}, {800, 600}});
    // This window refuses size writes but takes position writes.
    desktop.refuseWrites(w, false, true);
    moveWindowBetweenDisplays(w, 1, 2);
    // The left edge is the one mapped for the scaled size (2053.33), not recomputed for the 800 ×
    // 600 the window kept.
    EXPECT_NEAR(desktop.frame(w).minX(), 2053.0 + 1.0 / 3, 1e-9);
    EXPECT_EQ(desktop.frame(w).size, (Size{800, 600}));
}

// The area is 1920 × 1053, display 1 less a 27-pixel panel. An origin is kept if the frame fits.
// Otherwise it shifts until the right and bottom edges are inside: for (1110, 375) with 1000 ×
// 800, that gives (1920 − 1000, 1053 − 800) = (920, 253). A frame larger than the area goes to the
// area's corner.
TEST(PlaceInArea, KeepsThePlaceWhereTheFrameFitsElseMovesItIn) {
    const Rect area{{0, 0}, {1920, 1053}};
    struct Case {
        const char* what;
        Point origin;
        Size size;
        Point expected;
    };
    const Case cases[] = {
        {"lies in the area", {100, 100}, {400, 300}, {100, 100}},
        {"past the right and the foot", {1110, 375}, {1000, 800}, {920, 253}},
        {"left of and above the area", {-50, -20}, {400, 300}, {0, 0}},
        {"wider and taller than the area", {300, 200}, {2000, 1100}, {0, 0}},
        {"as large as the area", {10, 10}, {1920, 1053}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No division happens here, so the frames are compared exactly.
        EXPECT_EQ(placeInArea(c.origin, c.size, area), (Rect{c.expected, c.size}));
    }
}

// The window takes one size only (its minimum and maximum are equal), as Open App In and the
// hot keys move it.
TEST_F(WindowMovesTest, AWindowThatCannotBeResizedLiesWhollyInTheTarget) {
    // For the second case, the centre (3900, 900) on display 2 maps at 0.75 to an origin of (1110,
    // 375) with 750 × 600. The fixed 1000 × 800 then moves in to (920, 1080 − 800), or to (920,
    // 253) above the panel. The last case is larger than display 3, so its top-left goes to (4480,
    // 0).
    threeDisplays();
    struct Case {
        const char* what;
        Rect frame;
        DisplayID target;
        bool panel;
        Rect expected;
    };
    const Case cases[] = {
        {"fits where its place maps",
         {{100, 100}, {400, 300}},
         2,
         false,
         {{2053.0 + 1.0 / 3, 133.0 + 1.0 / 3}, {400, 300}}},
        {"moved in from past the right and the foot",
         {{3400, 500}, {1000, 800}},
         1,
         false,
         {{920, 280}, {1000, 800}}},
        {"moved in above the panel",
         {{3400, 500}, {1000, 800}},
         1,
         true,
         {{920, 1053 - 800}, {1000, 800}}},
        {"larger than the display: its top-left corner at the display's",
         {{2000, 100}, {1400, 1100}},
         3,
         false,
         {{4480, 0}, {1400, 1100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case sets display 1's panel afresh, 27 pixels or none, before its window is made.
        desktop.addPanel(1, c.panel ? 27 : 0);
        const Window w = window(c.frame);
        // Equal minimum and maximum limits leave the window one size only.
        desktop.setSizeLimits(w, c.frame.size, c.frame.size);
        moveWindowToDisplay(w, c.target);
        expectFrameNear(desktop.frame(w), c.expected);
    }
}

// The centre (3900, 900) maps to display 3 at (5470, 640) with 500 × 568.9, giving origin (5220,
// 355.6). Kept at 1000 × 800, the window passes 5760 and 1024, so it moves in to (5760 − 1000,
// 1024 − 800) = (4760, 224).
TEST_F(WindowMovesTest, AWindowThatKeepsItsSizeLiesWhollyInTheTarget) {
    threeDisplays();
    const Window w = window({{3400, 500}, {1000, 800}});
    desktop.refuseWrites(w, false, true);
    moveWindowToNextDisplay(w);
    expectFrameNear(desktop.frame(w), {{4760, 224}, {1000, 800}});
}

// Frames map between the displays' areas less their panels, as the window manager places
// windows: nothing lands under a panel.
TEST_F(WindowMovesTest, FramesMapBetweenTheAreasLessThePanels) {
    threeDisplays();
    desktop.addPanel(1, 27);
    struct Case {
        const char* what;
        Rect frame;
        DisplayID target;
        Rect expected;
    };
    // The middle case maps at 0.75 across and 1053/1440 down: (2400 − 1920)·0.75 = 360. Its bottom
    // of 1426 lands at 1426·1053/1440, above the panel.
    const Case cases[] = {
        {"a display filled fills the main display above its panel",
         {{1920, 0}, {2560, 1440}},
         1,
         {{0, 0}, {1920, 1053}}},
        {"a bottom at 1426 of 1440 stays above the panel",
         {{2400, 426}, {1000, 1000}},
         1,
         {{360, 426 * 1053.0 / 1440}, {750, 1000 * 1053.0 / 1440}}},
        {"the area above the panel fills a display without one",
         {{0, 0}, {1920, 1053}},
         2,
         {{1920, 0}, {2560, 1440}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Window w = window(c.frame);
        moveWindowToDisplay(w, c.target);
        expectFrameNear(desktop.frame(w), c.expected);
        // Whatever the case, the mapped bottom must not pass the target's work area.
        EXPECT_LE(desktop.frame(w).maxY(), desktop.workArea(c.target).maxY() + 1e-9);
    }
}

// Thirty moves are ten rounds of the three displays. The odd start values give fractional frames
// on every display, yet no drift builds up past 1e-9, even through the panel on display 1.
TEST_F(WindowMovesTest, AWindowSentRoundTheDisplaysTenTimesKeepsItsFrame) {
    threeDisplays();
    desktop.addPanel(1, 27);
    const Rect start{{130, 70}, {643, 303}};
    const Window w = window(start);
    for (int move = 0; move < 30; ++move)
        moveWindowToNextDisplay(w);
    expectFrameNear(desktop.frame(w), start);
}

// The window manager keeps the last frame written to a maximised or fullscreen window for when
// it leaves the state: a moved window that leaves it must come back at its own frame, mapped.
TEST_F(WindowMovesTest, AMaximisedOrFullscreenWindowKeepsItsOwnFrameMapped) {
    using State = sim::Desktop::SizingState;
    threeDisplays();
    desktop.addPanel(1, 27);
    for (const State state : {State::maximised, State::fullscreen}) {
        SCOPED_TRACE(state == State::maximised ? "maximised" : "fullscreen");
        const Rect own{{100, 100}, {400, 300}};
        const Window w = window(own);
        // The sizing state is set after the window's own frame, which the desktop holds for when
        // the window leaves the state.
        desktop.setSizingState(w, state);

        moveWindowToNextDisplay(w);
        EXPECT_EQ(desktop.sizingState(w), state);
        // While in the state, the window fills display 2's work area if maximised, or its full
        // bounds if fullscreen.
        EXPECT_EQ(desktop.frame(w),
                  state == State::maximised ? desktop.workArea(2) : desktop.bounds(2));
        desktop.setSizingState(w, State::none);
        // The own frame left behind is mapped between the work areas, not the bounds, of displays
        // 1 and 2.
        const auto mapped = mapFrameBetweenDisplays(own, desktop.workArea(1), desktop.workArea(2));
        expectFrameNear(desktop.frame(w), *mapped);

        desktop.setSizingState(w, state);
        // Two more moves, 2 → 3 → 1, bring the window back to display 1 in the same state.
        moveWindowToNextDisplay(w);
        moveWindowToNextDisplay(w);
        EXPECT_EQ(desktop.frame(w),
                  state == State::maximised ? desktop.workArea(1) : desktop.bounds(1));
        desktop.setSizingState(w, State::none);
        expectFrameNear(desktop.frame(w), own);
        // The window is removed before the next state's pass adds a fresh one.
        desktop.removeWindow(w);
    }
}

} // namespace
} // namespace orvane
