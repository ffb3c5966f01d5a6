// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/menu/display_menus.h"
#include "app/menu/menubar_menu.h"
#include "menu_text.h"
#include "state_fixture.h"

#include <array>

namespace orvane {
namespace {

using Lines = std::vector<std::string>;
using testing::findRow;
using testing::menuText;

// Builds the menubar menu from the state with two callbacks that only count calls, so Settings and
// Quit can be checked without a real application.
class MenubarMenuTest : public testing::StateTest {
protected:
    // Built again on each call, so it always reads the state as it is now.
    std::vector<app::MenuItem> menu() {
        return app::menubarMenu(*state, {[this] { ++settingsShown; }, [this] { ++quits; }});
    }
    // An ASSERT here ends only this helper, not the test that calls it; the caller's later checks
    // still run.
    void choose(std::vector<std::string> path) {
        const auto items = menu();
        const app::MenuItem* row = findRow(items, path);
        ASSERT_NE(row, nullptr) << path.back();
        ASSERT_TRUE(row->action) << path.back() << " does nothing";
        row->action();
    }
    // Puts the application on the desktop and records it in the state's history, which is what
    // Recent Apps lists.
    void activate(Pid pid, std::string name) {
        desktop.addApplication(testing::runningApp(pid, name, "org.example." + name));
        state->recordActivatedApp(ActiveApp::fromRunningApp(*desktop.application(pid)));
    }

    int settingsShown = 0;
    int quits = 0;
};

// Without displays the display submenus hold no rows, and the recent list adds nothing between its
// two move rows and the divider that follows them.
TEST_F(MenubarMenuTest, WithoutDisplaysOrRecentAppsTheMenuHoldsItsFixedEntriesInOrder) {
    makeState();
    EXPECT_EQ(menuText(menu()), (Lines{
                                    "(App Windows)",
                                    "> Front Window",
                                    "  Next Display",
                                    "  Previous Display",
                                    "> Front App",
                                    "  Next Display",
                                    "  Previous Display",
                                    "> Open App In",
                                    "  Main Display [checkmark]",
                                    "  ---",
                                    "---",
                                    "(Display Settings)",
                                    "> Main Display",
                                    "> Mirror Display",
                                    "---",
                                    "> Recent Apps",
                                    "  To Next Display",
                                    "  To Previous Display",
                                    "---",
                                    "---",
                                    "Settings Ctrl+,",
                                    "Quit Ctrl+q",
                                }));
}

// chosen is what openAppInDisplay is set to; secondWithoutName takes away display 2's screen
// number and name, so its row can only show the number.
struct OpenAppInCase {
    const char* behaviour;
    std::optional<DisplayID> chosen;
    bool secondWithoutName;
    Lines expected;
};

// A chosen display of 9 matches no online display, so no row carries the mark, not even Main
// Display.
const OpenAppInCase openAppInCases[] = {
    {"absent: the main display row carries the check mark",
     std::nullopt,
     false,
     {"> Open App In", "  Main Display [checkmark]", "  ---", "  DUMMY0", "  DUMMY1", "  DUMMY2"}},
    {"an online display: its row alone carries the check mark",
     2,
     false,
     {"> Open App In", "  Main Display", "  ---", "  DUMMY0", "  DUMMY1 [checkmark]", "  DUMMY2"}},
    {"a display that went away: no row carries the check mark",
     9,
     false,
     {"> Open App In", "  Main Display", "  ---", "  DUMMY0", "  DUMMY1", "  DUMMY2"}},
    {"a display without a name shows its bare number",
     std::nullopt,
     true,
     {"> Open App In", "  Main Display [checkmark]", "  ---", "  DUMMY0", "  2", "  DUMMY2"}},
};

class OpenAppInTable : public MenubarMenuTest,
                       public ::testing::WithParamInterface<OpenAppInCase> {};

TEST_P(OpenAppInTable, RowsFollowTheChosenDisplay) {
    const OpenAppInCase& c = GetParam();
    threeDisplays();
    if (c.secondWithoutName) {
        desktop.removeScreenNumber(2);
        desktop.setName(2, {});
    }
    makeState();
    state->openAppInDisplay.set(c.chosen);
    EXPECT_EQ(menuText(app::openAppInMenu(*state)), c.expected) << c.behaviour;
}

INSTANTIATE_TEST_SUITE_P(States, OpenAppInTable, ::testing::ValuesIn(openAppInCases));

// Display 1 is the system's main display, yet choosing its named row stores 1, while the Main
// Display row stores nothing.
TEST_F(MenubarMenuTest, OpenAppInRowsStoreTheirChoice) {
    threeDisplays();
    makeState();
    choose({"Open App In", "DUMMY0"});
    // The system's main display chosen by its own row stays a display of its own.
    EXPECT_EQ(state->openAppInDisplay.get(), std::optional<DisplayID>(1));
    choose({"Open App In", "Main Display"});
    EXPECT_EQ(state->openAppInDisplay.get(), std::nullopt);
}

// Thirteen applications with room for twelve: App1, the oldest, drops out, and App5, activated
// again, moves from its place to the end. The twelve rows follow "To Previous Display", then a
// divider closes the list.
TEST_F(MenubarMenuTest, TwelveRecentAppsFollowTheSubmenuInHistoryOrderAndDoNothing) {
    makeState();
    state->recentAppNumber.set(12);
    for (Pid pid = 1; pid <= 13; ++pid)
        activate(pid, "App" + std::to_string(pid));
    activate(5, "App5"); // activated again: now the most recent

    const Lines text = menuText(menu());
    const auto at = std::find(text.begin(), text.end(), "  To Previous Display");
    ASSERT_NE(at, text.end());
    Lines rows(at + 1, at + 13);
    Lines expected;
    for (int pid : {2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 5})
        expected.push_back("App" + std::to_string(pid) + " [app icon app] inert");
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(*(at + 13), "---");
    const auto items = menu();
    EXPECT_EQ(findRow(items, {"App5"})->icon.pid, 5);
}

// The window starts on DUMMY0; Next Display takes it to display 2, and Front App's Previous
// Display brings it back to display 1.
TEST_F(MenubarMenuTest, MoveItemsRunTheMovesOfTheFrontWindow) {
    threeDisplays();
    makeState();
    desktop.addApplication(testing::runningApp(7, "Editor", "org.example.editor"));
    const Window window = desktop.addWindow(7, {{100, 100}, {400, 300}});
    desktop.setActive(7);

    choose({"Front Window", "Next Display"});
    EXPECT_EQ(displayOf(window), 2u);
    choose({"Front App", "Previous Display"});
    EXPECT_EQ(displayOf(window), 1u);
}

// Each move item runs its own move in its own direction. The front application has its front
// window on DUMMY1 and another on DUMMY0; an earlier application has one on DUMMY2: each of the
// six items leaves the three windows on displays of their own.
struct MoveItemCase {
    std::vector<std::string> path;
    // Where the windows end: the front window, the front application's other, the earlier one.
    std::array<DisplayID, 3> displays;
};

// Front App Previous Display wraps: the front window goes from 2 to 1, its other window from 1 to
// 3, and the earlier application's window stays on 3. Both Recent Apps rows end with all three
// windows on one display.
const MoveItemCase moveItemCases[] = {
    {{"Front Window", "Next Display"}, {3, 1, 3}},
    {{"Front Window", "Previous Display"}, {1, 1, 3}},
    {{"Front App", "Next Display"}, {3, 2, 3}},
    {{"Front App", "Previous Display"}, {1, 3, 3}},
    {{"Recent Apps", "To Next Display"}, {3, 3, 3}},
    {{"Recent Apps", "To Previous Display"}, {1, 1, 1}},
};

// Names each case in the test output by its submenu and row.
void PrintTo(const MoveItemCase& c, std::ostream* os) {
    *os << c.path[0] << " > " << c.path[1];
}

class MoveItems : public MenubarMenuTest, public ::testing::WithParamInterface<MoveItemCase> {};

// Activating 8 before 7 makes "Earlier" the older entry in the history, and setActive makes 7 the
// front application.
TEST_P(MoveItems, RunTheirMoveInTheirDirection) {
    const MoveItemCase& c = GetParam();
    threeDisplays();
    makeState();
    activate(8, "Earlier");
    activate(7, "Front");
    desktop.setActive(7);
    // Each window is 400 by 300, placed 100 pixels right of and below the display's origin, so it
    // lies wholly on that display.
    const auto windowOn = [&](Pid pid, DisplayID display) {
        const Rect b = desktop.bounds(display);
        return desktop.addWindow(pid, {{b.minX() + 100, b.minY() + 100}, {400, 300}});
    };
    const Window front = windowOn(7, 2);
    const Window otherOfFront = windowOn(7, 1);
    const Window earlier = windowOn(8, 3);

    choose(c.path);
    EXPECT_EQ((std::array{displayOf(front), displayOf(otherOfFront), displayOf(earlier)}),
              c.displays)
        << c.path[0] << " > " << c.path[1];
}

INSTANTIATE_TEST_SUITE_P(SixMoves, MoveItems, ::testing::ValuesIn(moveItemCases));

// Each of the two rows runs its callback exactly once.
TEST_F(MenubarMenuTest, SettingsAndQuitCallTheApplication) {
    makeState();
    choose({"Settings"});
    choose({"Quit"});
    EXPECT_EQ(settingsShown, 1);
    EXPECT_EQ(quits, 1);
}

// Watches every field the menu lists as read; each change must reach at least one observer, or a
// menu built before it would go on showing old rows.
TEST_F(MenubarMenuTest, TheMenuIsStaleWhenAFieldItReadsChanges) {
    threeDisplays();
    makeState();
    int stale = 0;
    std::vector<platform::Subscription> watching;
    for (const auto field : app::menubarMenuFields)
        watching.push_back(state->registrar.observe(field, [&stale] { ++stale; }));
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"open app in", [&] { state->openAppInDisplay.set(3); }},
        {"main display", [&] { state->mainDisplay.set(2); }},
        {"history", [&] { activate(4, "Viewer"); }},
        {"recent count", [&] { state->recentAppNumber.set(9); }},
        {"online displays", [&] { state->onlineDisplays.set({1}); }},
        {"active displays", [&] { state->activeDisplays.set({1}); }},
    };
    // Compares with the count before each change, so every change is checked by itself and not by
    // what earlier changes fired.
    for (const auto& [name, change] : changes) {
        const int before = stale;
        change();
        EXPECT_GT(stale, before) << name;
    }
}

} // namespace
} // namespace orvane
