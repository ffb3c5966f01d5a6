// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/menu/display_menus.h"
#include "app/menu/menubar_menu.h"
#include "core/window_helpers.h"
#include "menu_text.h"
#include "state_fixture.h"

#include <cmath>

namespace orvane {
namespace {

using Lines = std::vector<std::string>;
using testing::findRow;
using testing::menuText;

// Within a thousandth of a pixel, what a scaled frame can differ by in floating point.
bool near(const Rect& a, const Rect& b) {
    return std::abs(a.minX() - b.minX()) < 1e-3 && std::abs(a.minY() - b.minY()) < 1e-3 &&
           std::abs(a.width() - b.width()) < 1e-3 && std::abs(a.height() - b.height()) < 1e-3;
}

class DisplayMenusTest : public testing::StateTest {
protected:
    void choose(const app::MenuItem& menu, std::vector<std::string> path) {
        const app::MenuItem* row = findRow(menu.children, path);
        ASSERT_NE(row, nullptr) << path.back();
        ASSERT_TRUE(row->action) << path.back() << " does nothing";
        row->action();
    }
};

TEST_F(DisplayMenusTest, MainDisplayMarksTheStateObjectsMainDisplayAndNamesUnnamedScreens) {
    threeDisplays();
    desktop.removeScreenNumber(3);
    desktop.setName(3, {});
    makeState();
    state->mainDisplay.set(2);
    EXPECT_EQ(menuText(app::mainDisplayMenu(*state)),
              (Lines{"> Main Display", "  DUMMY0", "  DUMMY1 [m.circle.fill]", "  Display: 3"}));

    state->mainDisplay.set(9); // no longer online: no row carries the mark
    EXPECT_EQ(menuText(app::mainDisplayMenu(*state)),
              (Lines{"> Main Display", "  DUMMY0", "  DUMMY1", "  Display: 3"}));
}

// Pins a fault: a mirror copy, which has no screen, was listed by its bare number ("Display: 3",
// "3") in Main Display and Open App In, while Mirror Display named it.
TEST_F(DisplayMenusTest, AMirrorCopyIsListedByItsMonitorsNameInEveryDisplayList) {
    threeDisplays();
    desktop.mirror(3, 2, {});
    makeState();
    EXPECT_EQ(menuText(app::mainDisplayMenu(*state)),
              (Lines{"> Main Display", "  DUMMY0 [m.circle.fill]", "  DUMMY1", "  DUMMY2"}));
    EXPECT_EQ(menuText(app::openAppInMenu(*state)),
              (Lines{"> Open App In", "  Main Display [checkmark]", "  ---", "  DUMMY0", "  DUMMY1",
                     "  DUMMY2"}));
}

TEST_F(DisplayMenusTest, WithoutDisplaysBothSubmenusAreEmpty) {
    makeState();
    EXPECT_EQ(menuText(app::mainDisplayMenu(*state)), (Lines{"> Main Display"}));
    EXPECT_EQ(menuText(app::mirrorDisplayMenu(*state)), (Lines{"> Mirror Display"}));
}

// The three kinds of row: the main display (inert), an active display (mirror it to another),
// a display that mirrors (stop, or another master; its own master checked). A mirror copy has no
// screen of its own, so it goes by its number and size.
TEST_F(DisplayMenusTest, MirrorDisplayShowsTheMainAnActiveAndAMirroringDisplay) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}}, "DUMMY0");
    desktop.addDisplay(2, {{1920, 0}, {2560, 1440}}, "DUMMY1");
    desktop.addDisplay(3, {{4480, 0}, {1280, 1024}}, "DUMMY2");
    desktop.addDisplay(4, {{5760, 0}, {1280, 1024}}, "DUMMY3");
    desktop.mirror(4, 2, {});
    makeState();
    EXPECT_EQ(menuText(app::mirrorDisplayMenu(*state)), (Lines{
                                                            "> Mirror Display",
                                                            "  DUMMY0 [m.circle] inert",
                                                            "  > DUMMY1",
                                                            "    To DUMMY0",
                                                            "    To DUMMY2",
                                                            "  > DUMMY2",
                                                            "    To DUMMY0",
                                                            "    To DUMMY1",
                                                            "  > DUMMY3 [display.2]",
                                                            "    Stop Mirroring",
                                                            "    ---",
                                                            "    To DUMMY0",
                                                            "    DUMMY1 [checkmark] inert",
                                                            "    To DUMMY2",
                                                        }));
}

TEST_F(DisplayMenusTest, AMirrorWhoseMasterIsNotActiveOffersEveryActiveDisplayAndNoCheck) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}}, "DUMMY0");
    desktop.addDisplay(2, {{1920, 0}, {1920, 1080}}, "DUMMY1");
    desktop.mirror(2, 1, {});
    desktop.addDisplay(5, {{3840, 0}, {1920, 1080}}, "DUMMY4");
    desktop.mirror(5, 2, {}); // its master is itself a mirror copy
    makeState();
    const Lines text = menuText(app::mirrorDisplayMenu(*state));
    EXPECT_EQ(Lines(text.end() - 4, text.end()),
              (Lines{"  > DUMMY4 [display.2]", "    Stop Mirroring", "    ---", "    To DUMMY0"}));
}

TEST_F(DisplayMenusTest, AnActiveDisplayWithNoOtherActiveDisplayGetsAnEmptySubmenu) {
    desktop.addDisplay(1, {{0, 0}, {1920, 1080}}, "DUMMY0");
    desktop.addDisplay(2, {{1920, 0}, {1920, 1080}}, "DUMMY1");
    makeState();
    state->mainDisplay.set(9);
    state->activeDisplays.set({2});
    EXPECT_EQ(menuText(app::mirrorDisplayMenu(*state)),
              (Lines{"> Mirror Display", "  > DUMMY0 [display.2]", "    Stop Mirroring", "    ---",
                     "    To DUMMY1", "  > DUMMY1"}));
}

TEST_F(DisplayMenusTest, MirroringAndStoppingReadTheListsAgain) {
    threeDisplays();
    makeState();
    choose(app::mirrorDisplayMenu(*state), {"DUMMY2", "To DUMMY1"});
    EXPECT_EQ(state->activeDisplays.get(), (std::vector<DisplayID>{1, 2}));
    EXPECT_EQ(desktop.mirroredDisplay(3), std::optional<DisplayID>(2));
    EXPECT_EQ(desktop.bounds(3).origin, desktop.bounds(2).origin);

    // Pins a fault: a mirror copy, which has no screen, was listed by its number and size.
    const std::string copy = getDisplayName(3);
    EXPECT_EQ(copy, "DUMMY2");
    choose(app::mirrorDisplayMenu(*state), {copy, "Stop Mirroring"});
    EXPECT_EQ(state->activeDisplays.get(), (std::vector<DisplayID>{1, 2, 3}));
    EXPECT_EQ(desktop.bounds(3).origin, (Point{4480, 0}));
    EXPECT_EQ(findRow(app::mirrorDisplayMenu(*state).children, {"DUMMY2"})->icon.kind,
              app::MenuIcon::Kind::none);
}

TEST_F(DisplayMenusTest, ChoosingTheMainDisplayBeginsNoConfigurationAndSetsIt) {
    threeDisplays();
    makeState();
    state->mainDisplay.set(3);
    choose(app::mainDisplayMenu(*state), {"DUMMY0"});
    EXPECT_EQ(desktop.configurationCount(), 0);
    EXPECT_EQ(state->mainDisplay.get(), 1u);
}

TEST_F(DisplayMenusTest, ChoosingAnotherDisplaySwapsItWithTheMainOneAndPacksTheRow) {
    threeDisplays();
    makeState();
    choose(app::mainDisplayMenu(*state), {"DUMMY2"});
    EXPECT_EQ(desktop.configurationCount(), 1);
    EXPECT_EQ(desktop.mainDisplay(), 3u);
    EXPECT_EQ(state->mainDisplay.get(), 3u);
    EXPECT_EQ(desktop.bounds(3), (Rect{{0, 0}, {1280, 1024}}));
    EXPECT_EQ(desktop.bounds(2), (Rect{{1280, 0}, {2560, 1440}}));
    EXPECT_EQ(desktop.bounds(1), (Rect{{3840, 0}, {1920, 1080}}));
}

// Pins a fault: a refused change moved the mark to the display chosen, which then was not
// offered as a mirror copy while the real main display was.
TEST_F(DisplayMenusTest, ARefusedChangeLeavesTheMarkOnTheDesktopsMainDisplay) {
    threeDisplays();
    makeState();
    desktop.refuseConfigurations(true);
    choose(app::mainDisplayMenu(*state), {"DUMMY1"});
    EXPECT_EQ(desktop.configurationCount(), 1);
    EXPECT_EQ(desktop.mainDisplay(), 1u);
    EXPECT_EQ(state->mainDisplay.get(), 1u);
    EXPECT_EQ(findRow(app::mainDisplayMenu(*state).children, {"DUMMY0"})->icon.name,
              "m.circle.fill");
    EXPECT_FALSE(findRow(app::mirrorDisplayMenu(*state).children, {"DUMMY0"})->action);
}

// Pins a fault: the mark stayed where the menu last put it while another program (xrandr
// --primary, the desktop's display settings) made another display the main one.
TEST_F(DisplayMenusTest, TheMarkFollowsAMainDisplayChosenElsewhere) {
    threeDisplays();
    makeState();
    queue.runUntilIdle();
    desktop.setMainDisplay(3);
    notifications.post(SystemNotification::screenParametersChanged);
    queue.runUntilIdle();
    EXPECT_EQ(state->mainDisplay.get(), 3u);
    EXPECT_EQ(findRow(app::mainDisplayMenu(*state).children, {"DUMMY2"})->icon.name,
              "m.circle.fill");
}

TEST_F(DisplayMenusTest, MirroringTheMiddleDisplayClosesTheRowAndStoppingRestoresIt) {
    threeDisplays();
    makeState();
    choose(app::mirrorDisplayMenu(*state), {"DUMMY1", "To DUMMY0"});
    EXPECT_EQ(desktop.bounds(3), (Rect{{1920, 0}, {1280, 1024}}));
    EXPECT_EQ(desktop.bounds(2).origin, (Point{0, 0}));
    choose(app::mirrorDisplayMenu(*state), {getDisplayName(2), "Stop Mirroring"});
    EXPECT_EQ(desktop.bounds(2), (Rect{{1920, 0}, {2560, 1440}}));
    EXPECT_EQ(desktop.bounds(3), (Rect{{4480, 0}, {1280, 1024}}));
}

TEST_F(DisplayMenusTest, WindowsStayOnTheirDisplayWhenAnotherBecomesMain) {
    threeDisplays();
    desktop.addApplication(testing::runningApp(40, "Editor", "org.example.Editor"));
    const WindowID onFirst = desktop.addWindow(40, {{100, 50}, {800, 600}});
    const WindowID onLast = desktop.addWindow(40, {{4500, 20}, {640, 480}});
    makeState();
    choose(app::mainDisplayMenu(*state), {"DUMMY2"});
    // DUMMY0 went from 0 to 3840, DUMMY2 from 4480 to 0.
    EXPECT_EQ(desktop.frame(onFirst), (Rect{{3940, 50}, {800, 600}}));
    EXPECT_EQ(desktop.frame(onLast), (Rect{{20, 20}, {640, 480}}));
}

// Pins a fault: with the windows left where they were, a window on the display right of the
// mirrored one ended off every display once the row closed up, and again when it opened.
TEST_F(DisplayMenusTest, WindowsStayOnTheirDisplaysThroughAMirrorAndItsEnd) {
    threeDisplays();
    desktop.addApplication(testing::runningApp(40, "Editor", "org.example.Editor"));
    const WindowID onFirst = desktop.addWindow(40, {{100, 50}, {800, 600}});
    const WindowID onMirrored = desktop.addWindow(40, {{2000, 100}, {1280, 720}});
    const WindowID onLast = desktop.addWindow(40, {{4500, 20}, {640, 480}});
    makeState();
    choose(app::mirrorDisplayMenu(*state), {"DUMMY1", "To DUMMY0"});
    ASSERT_EQ(desktop.bounds(3), (Rect{{1920, 0}, {1280, 1024}}));
    EXPECT_EQ(desktop.frame(onFirst), (Rect{{100, 50}, {800, 600}}));
    EXPECT_EQ(desktop.frame(onLast), (Rect{{1940, 20}, {640, 480}}));
    // The mirrored display's window is mapped to the display it now shows, as a hot key maps
    // it: from 2560x1440 to 1920x1080, three quarters.
    EXPECT_EQ(desktop.frame(onMirrored), (Rect{{60, 75}, {960, 540}}));

    choose(app::mirrorDisplayMenu(*state), {"DUMMY1", "Stop Mirroring"});
    ASSERT_EQ(desktop.bounds(3), (Rect{{4480, 0}, {1280, 1024}}));
    EXPECT_EQ(desktop.frame(onFirst), (Rect{{100, 50}, {800, 600}}));
    EXPECT_EQ(desktop.frame(onLast), (Rect{{4500, 20}, {640, 480}}));
    EXPECT_EQ(desktop.frame(onMirrored), (Rect{{60, 75}, {960, 540}}));
}

// Pins a fault: a window was taken to be on the first display it overlaps, and followed that
// display rather than the one that shows most of it.
TEST_F(DisplayMenusTest, AWindowAcrossTwoDisplaysFollowsTheOneShowingMostOfIt) {
    threeDisplays();
    desktop.addApplication(testing::runningApp(40, "Editor", "org.example.Editor"));
    // 120 px on DUMMY0, 680 px on DUMMY1.
    const WindowID across = desktop.addWindow(40, {{1800, 100}, {800, 600}});
    makeState();
    choose(app::mainDisplayMenu(*state), {"DUMMY2"});
    // DUMMY1 went from 1920 to 1280, DUMMY0 from 0 to 3840.
    ASSERT_EQ(desktop.bounds(2).origin, (Point{1280, 0}));
    EXPECT_EQ(desktop.frame(across), (Rect{{1160, 100}, {800, 600}}));
}

// A display that cannot show its master's size mirrors it at the largest size both can show,
// and both show it: the copy shows all of the master's area. Stop Mirroring gives each its own
// size back, and the windows that were scaled with the master are scaled back.
TEST_F(DisplayMenusTest, AMirrorShowsAllOfItsMasterAndStoppingGivesBothTheirOwnSizes) {
    threeDisplays();
    desktop.setModes(2, {{2560, 1440}, {1280, 720}, {1024, 768}});
    desktop.setModes(3, {{1280, 1024}, {1024, 768}, {800, 600}});
    desktop.addApplication(testing::runningApp(40, "Editor", "org.example.Editor"));
    const WindowID onMaster = desktop.addWindow(40, {{2020, 100}, {1280, 720}});
    const WindowID onCopy = desktop.addWindow(40, {{4580, 64}, {640, 512}});
    makeState();
    choose(app::mirrorDisplayMenu(*state), {"DUMMY2", "To DUMMY1"});
    EXPECT_EQ(desktop.mirroredDisplay(3), std::optional<DisplayID>(2));
    EXPECT_EQ(desktop.bounds(2), (Rect{{1920, 0}, {1024, 768}}));
    EXPECT_EQ(desktop.bounds(3), desktop.bounds(2));
    // From 2560x1440 to 1024x768 on the master, from 1280x1024 to 1024x768 from the copy.
    EXPECT_PRED2(near, desktop.frame(onMaster), (Rect{{1960, 160.0 / 3}, {512, 384}}));
    EXPECT_PRED2(near, desktop.frame(onCopy), (Rect{{2000, 48}, {512, 384}}));

    choose(app::mirrorDisplayMenu(*state), {"DUMMY2", "Stop Mirroring"});
    EXPECT_EQ(desktop.bounds(2), (Rect{{1920, 0}, {2560, 1440}}));
    EXPECT_EQ(desktop.bounds(3), (Rect{{4480, 0}, {1280, 1024}}));
    EXPECT_PRED2(near, desktop.frame(onMaster), (Rect{{2020, 100}, {1280, 720}}));
}

TEST_F(DisplayMenusTest, DisplaysWithoutASizeInCommonAreNotMirrored) {
    threeDisplays();
    desktop.setModes(2, {{2560, 1440}});
    desktop.setModes(3, {{1280, 1024}});
    makeState();
    choose(app::mirrorDisplayMenu(*state), {"DUMMY2", "To DUMMY1"});
    EXPECT_EQ(desktop.configurationCount(), 0);
    EXPECT_EQ(desktop.activeDisplays(), (std::vector<DisplayID>{1, 2, 3}));
    const auto lines = appLog();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Cannot mirror display 3 to display 2: they can show no size in common"),
              lines.end())
        << ::testing::PrintToString(lines);
}

} // namespace
} // namespace orvane
