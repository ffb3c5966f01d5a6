// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/menu/display_menus.h"
#include "core/window_helpers.h"
#include "menu_text.h"
#include "state_fixture.h"

namespace orvane {
namespace {

using Lines = std::vector<std::string>;
using testing::findRow;
using testing::menuText;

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
    makeState();
    state->mainDisplay.set(2);
    EXPECT_EQ(menuText(app::mainDisplayMenu(*state)),
              (Lines{"> Main Display", "  DUMMY0", "  DUMMY1 [m.circle.fill]", "  Display: 3"}));

    state->mainDisplay.set(9); // no longer online: no row carries the mark
    EXPECT_EQ(menuText(app::mainDisplayMenu(*state)),
              (Lines{"> Main Display", "  DUMMY0", "  DUMMY1", "  Display: 3"}));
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

} // namespace
} // namespace orvane
