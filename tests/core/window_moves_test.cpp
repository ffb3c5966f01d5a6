// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/window_moves.h"
#include "sim_desktop_test.h"

#include <cmath>

namespace orvane {
namespace {

using Texts = std::vector<std::string>;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

void expectFrameNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto moved = mapFrameBetweenDisplays(window, c.source, c.target);
        ASSERT_TRUE(moved);
        expectFrameNear(*moved, c.expected);
    }
}

TEST(MapFrameBetweenDisplays, ACentreLeftOfTheSourceLandsAsFarRightOfTheTarget) {
    // Centre at x = -100, 100 left of the source's left edge: it lands 100 right of the target's.
    const auto moved = mapFrameBetweenDisplays({{-300, 0}, {400, 200}}, {{0, 0}, {1920, 1080}},
                                               {{1920, 0}, {1920, 1080}});
    ASSERT_TRUE(moved);
    expectFrameNear(*moved, {{1920 + 100 - 200, 0}, {400, 200}});
}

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

class WindowMovesTest : public testing::SimDesktopTest {
protected:
    static constexpr Pid app = 100;

    void SetUp() override { desktop.addApplication({.pid = app, .name = "Editor"}); }
    Window window(Rect frame) { return desktop.addWindow(app, frame); }
    void threeDisplays() {
        desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
        desktop.addDisplay(2, {{1920, 0}, {2560, 1440}});
        desktop.addDisplay(3, {{4480, 0}, {1280, 1024}});
    }
};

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
    expectFrameNear(desktop.frame(w), {{100, 100}, {800, 600}});

    moveWindowToPreviousDisplay(w);
    EXPECT_EQ(getWindowDisplayID(w), 3u);
    EXPECT_TRUE(appLog().empty());
}

TEST_F(WindowMovesTest, ASingleDisplayWritesTheWindowsOwnFrameBack) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    const Window w = window({{100, 100}, {800, 600}});
    moveWindowToNextDisplay(w);
    moveWindowToPreviousDisplay(w);
    EXPECT_EQ(desktop.frameWrites(w), 2);
    EXPECT_EQ(desktop.frame(w), (Rect{{100, 100}, {800, 600}}));
}

TEST_F(WindowMovesTest, MovingToItsOwnDisplayKeepsTheFrame) {
    threeDisplays();
    const Window w = window({{2000, 300}, {640, 480}});
    moveWindowToDisplay(w, 2);
    EXPECT_EQ(desktop.frameWrites(w), 1);
    EXPECT_EQ(desktop.frame(w), (Rect{{2000, 300}, {640, 480}}));
}

TEST_F(WindowMovesTest, MoveToDisplayStartsFromTheDisplayOfTheCentre) {
    threeDisplays();
    // Top-left on display 1, centre on display 2.
    const Window w = window({{1800, 0}, {400, 300}});
    moveWindowToDisplay(w, 3);
    const auto expected =
        mapFrameBetweenDisplays({{1800, 0}, {400, 300}}, desktop.bounds(2), desktop.bounds(3));
    expectFrameNear(desktop.frame(w), *expected);
}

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
    desktop.failDisplayLists(true);
    moveWindowToPreviousDisplay(w);
    EXPECT_EQ(desktop.frameWrites(w), 0);
    EXPECT_EQ(appLog(), Texts{"moveWindowToNextDisplay - cannot get previous display id"});
}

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
    desktop.unplug(2);
    moveWindowBetweenDisplays(w, 1, 2);
    EXPECT_EQ(desktop.frameWrites(w), 0);
    EXPECT_EQ(appLog(), Texts{"moveWindowBetweenDisplays - display 1 or 2 has no usable bounds"});
}

TEST_F(WindowMovesTest, ASourceWithZeroWidthIsNotUsed) {
    threeDisplays();
    const Window w = window({{100, 100}, {800, 600}});
    desktop.setBounds(1, {{0, 0}, {0, 1080}});
    moveWindowBetweenDisplays(w, 1, 3);
    EXPECT_EQ(desktop.frame(w), (Rect{{100, 100}, {800, 600}}));
    EXPECT_EQ(appLog().size(), 1u);
}

TEST_F(WindowMovesTest, ARefusedSizeStillTakesTheNewPosition) {
    threeDisplays();
    const Window w = window({{100, 100}, {800, 600}});
    desktop.refuseWrites(w, false, true);
    moveWindowBetweenDisplays(w, 1, 2);
    EXPECT_NEAR(desktop.frame(w).minX(), 2053.0 + 1.0 / 3, 1e-9);
    EXPECT_EQ(desktop.frame(w).size, (Size{800, 600}));
}

} // namespace
} // namespace orvane
