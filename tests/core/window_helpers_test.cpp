// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/window_helpers.h"
#include "sim_desktop_test.h"

namespace orvane {
namespace {

using Texts = std::vector<std::string>;

// Runs the window helpers against the in-memory desktop, with one application 100 named Editor by
// default.
class WindowHelpersTest : public testing::SimDesktopTest {
protected:
    static constexpr Pid app = 100;

    void addApp(Pid pid = app, std::string name = "Editor") {
        desktop.addApplication({.pid = pid, .name = std::move(name)});
    }
};

// The centre decides: (1800, 0) with size 400x300 has its centre at (2000, 150), which lies on
// display 2, starting at x 1920.
TEST_F(WindowHelpersTest, AWindowBelongsToTheDisplayHoldingItsCentre) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    desktop.addDisplay(2, {{1920, 0}, {1920, 1080}});
    addApp();
    const Window left = desktop.addWindow(app, {{100, 50}, {800, 600}});
    // The top-left corner is on display 1, the centre on display 2.
    const Window straddling = desktop.addWindow(app, {{1800, 0}, {400, 300}});

    EXPECT_EQ(getWindowDisplayID(left), 1u);
    EXPECT_EQ(getWindowDisplayID(straddling), 2u);
}

// Display 2 sits above display 1, at negative y; the screen list reports its frame flipped to y
// 1080, yet getDisplayID still maps y -500 to it.
TEST_F(WindowHelpersTest, ADisplayAboveThePrimaryOneOwnsWindowsAboveIt) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    desktop.addDisplay(2, {{0, -1080}, {1920, 1080}});
    ASSERT_EQ(desktop.screens()[1].frame, (Rect{{0, 1080}, {1920, 1080}}));

    EXPECT_EQ(getDisplayID({500, -500}), 2u);
    EXPECT_EQ(getDisplayID({500, 500}), 1u);
}

// Display 2 spans x -1280 to 0 and its right edge is exclusive: x -1 belongs to it, x 0 to display
// 1.
TEST_F(WindowHelpersTest, ADisplayLeftOfThePrimaryOneOwnsNegativeX) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    desktop.addDisplay(2, {{-1280, 56}, {1280, 1024}});
    EXPECT_EQ(getDisplayID({-1, 100}), 2u);
    EXPECT_EQ(getDisplayID({0, 100}), 1u);
}

// A point outside every screen falls back to the main display, here 2 after setMainDisplay.
TEST_F(WindowHelpersTest, APointOnNoScreenGivesTheMainDisplay) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    desktop.addDisplay(2, {{1920, 0}, {1920, 1080}});
    desktop.setMainDisplay(2);
    desktop.setBounds(2, {{0, 0}, {1920, 1080}});
    desktop.setBounds(1, {{-1920, 0}, {1920, 1080}});
    EXPECT_EQ(getDisplayID({5000, 5000}), 2u);
}

// When the containing screen has no number the lookup gives nothing.
TEST_F(WindowHelpersTest, TheFirstContainingScreenDecidesEvenWithoutANumber) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    desktop.removeScreenNumber(1);
    EXPECT_EQ(getDisplayID({10, 10}), std::nullopt);
}

// Next and previous step through the active list 1, 5, 7 and wrap at both ends; an id not in the
// list, or no id, gives nothing.
TEST_F(WindowHelpersTest, NeighboursWrapAroundTheActiveList) {
    for (DisplayID id : {1, 5, 7})
        desktop.addDisplay(id, {{1000.0 * id, 0}, {1000, 1000}});
    struct Case {
        std::optional<DisplayID> from;
        std::optional<DisplayID> next;
        std::optional<DisplayID> previous;
    };
    const Case cases[] = {
        {7, 1, 5},
        {5, 7, 1},
        {1, 5, 7},
        {9, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getNextDisplayID(c.from), c.next);
        EXPECT_EQ(getPreviousDisplayID(c.from), c.previous);
    }
}

// With a single active display both directions lead back to it.
TEST_F(WindowHelpersTest, ASingleDisplayIsItsOwnNeighbour) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    EXPECT_EQ(getNextDisplayID(1), 1u);
    EXPECT_EQ(getPreviousDisplayID(1), 1u);
}

// The mirror copy 2 is online but not in the active list, so it has no neighbour.
TEST_F(WindowHelpersTest, MirrorCopiesAreOnlineButNotActive) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    desktop.addDisplay(2, {{0, 0}, {1920, 1080}});
    desktop.setMirrored(2, true);
    EXPECT_EQ(getOnlineDisplays(), (std::vector<DisplayID>{1, 2}));
    EXPECT_EQ(getActiveDisplays(), (std::vector<DisplayID>{1}));
    EXPECT_EQ(getNextDisplayID(2), std::nullopt);
}

// All ten displays are listed in the order they were added.
TEST_F(WindowHelpersTest, TenOnlineDisplaysAreAllListed) {
    std::vector<DisplayID> ids;
    for (DisplayID id = 1; id <= 10; ++id)
        ids.push_back(desktop.addDisplay(id, {{1000.0 * (id - 1), 0}, {1000, 800}}));
    EXPECT_EQ(getOnlineDisplays(), ids);
}

// A failed listing gives empty lists, so no neighbour can be found either.
TEST_F(WindowHelpersTest, FailedDisplayListsAreEmpty) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    desktop.failDisplayLists(true);
    EXPECT_TRUE(getOnlineDisplays().empty());
    EXPECT_TRUE(getActiveDisplays().empty());
    EXPECT_EQ(getNextDisplayID(1), std::nullopt);
}

// Without a screen name the name is built from the id and the bounds' size: 2560.7 shows as 2560,
// an infinite width drops the size, and the unknown display 9 gets 0×0.
TEST_F(WindowHelpersTest, DisplayNamesComeFromTheScreenElseFromTheBounds) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}}, "DP-1");
    desktop.addDisplay(3, {{1920, 0}, {2560.7, 1440}});
    desktop.addDisplay(4, {{0, 1080}, {std::numeric_limits<double>::infinity(), 10}});
    EXPECT_EQ(getScreenName(1), "DP-1");
    EXPECT_EQ(getDisplayName(1), "DP-1");
    EXPECT_EQ(getDisplayName(3), "Display 3 2560\u00D71440");
    EXPECT_EQ(getDisplayName(4), "Display 4");
    EXPECT_EQ(getScreenName(9), std::nullopt);
    EXPECT_EQ(getDisplayName(9), "Display 9 0\u00D70");
}

// With no active application each step of the chain logs its own failure in turn, innermost first.
TEST_F(WindowHelpersTest, MissingFrontmostApplicationLogsTheWholeChain) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    EXPECT_EQ(getFrontmostWindowDisplayID(), std::nullopt);
    EXPECT_EQ(appLog(), (Texts{"No application is active", "Cannot getFrontmostAppWindows",
                               "Cannot getFrontmostWindow"}));
}

// The failed window listing is logged with the process id, then the step above it; the front
// window lookup adds no third entry.
TEST_F(WindowHelpersTest, UnreadableWindowListLogsTheChain) {
    addApp();
    desktop.setActive(app);
    desktop.setWindowsReadable(app, false);
    EXPECT_EQ(getFrontmostWindow(), std::nullopt);
    EXPECT_EQ(appLog(), (Texts{"Cannot list the windows of process " + std::to_string(app),
                               "Cannot getFrontmostAppWindows"}));
}

// An active application without windows gives an empty list with no log entry, while the front
// window lookup logs its failure.
TEST_F(WindowHelpersTest, AFrontmostApplicationWithoutWindowsHasNoFrontWindow) {
    addApp();
    desktop.setActive(app);
    EXPECT_EQ(getFrontmostAppWindows(), std::vector<Window>{});
    EXPECT_EQ(getFrontmostWindow(), std::nullopt);
    EXPECT_EQ(appLog(), Texts{"Get front window failed"});
}

// The first window added comes first in the list and is the front window; success logs nothing.
TEST_F(WindowHelpersTest, TheFrontWindowIsTheFirstOfTheList) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    addApp();
    const Window first = desktop.addWindow(app, {{0, 0}, {100, 100}});
    desktop.addWindow(app, {{200, 0}, {100, 100}});
    desktop.setActive(app);
    EXPECT_EQ(getFrontmostWindow(), first);
    EXPECT_TRUE(appLog().empty());
}

// An unreadable size or an unreadable position each leave the window without a display, and each
// logs which attribute failed.
TEST_F(WindowHelpersTest, AWindowWithoutSizeOrPositionHasNoDisplay) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}});
    addApp();
    const Window noSize = desktop.addWindow(app, {{0, 0}, {100, 100}});
    const Window noPosition = desktop.addWindow(app, {{0, 0}, {100, 100}});
    desktop.setSizeReadable(noSize, false);
    desktop.setPositionReadable(noPosition, false);
    EXPECT_EQ(getWindowDisplayID(noSize), std::nullopt);
    EXPECT_EQ(getWindowDisplayID(noPosition), std::nullopt);
    EXPECT_EQ(appLog(),
              (Texts{"Cannot read the window's size", "Cannot read the window's position"}));
}

} // namespace
} // namespace orvane
