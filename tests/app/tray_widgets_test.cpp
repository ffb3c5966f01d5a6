// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tray's Qt side without a screen (Qt's offscreen platform): the occlusion of Orvane's own
// windows reaching the state object's notifications, the menu drawn from its model with its key
// equivalents, the tray's menu following the state object, the tray picture at the sizes trays
// give it, and where the menu opens.

#include "app/menu_adapter.h"
#include "app/own_windows.h"
#include "app/tray.h"
#include "app/tray_icon.h"
#include "offscreen_application.h"
#include "sim/services.h"
#include "state_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace orvane::app {
namespace {

using Lines = std::vector<std::string>;

class TrayWidgets : public ::testing::Test {};

QIcon noIcon(const MenuIcon&) {
    return {};
}

// The drawn menu one row a line, as a person reads it when each submenu opens: submenus indented
// under their title, "---" for dividers, a check mark or an icon after the row's title.
void writeDrawn(const QMenu& menu, const std::string& indent, Lines& lines) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            lines.push_back(indent + "---");
            continue;
        }
        std::string line = indent + (action->menu() ? "> " : "") + action->text().toStdString();
        if (action->isChecked())
            line += " [checkmark]";
        if (!action->icon().isNull())
            line += " [icon]";
        lines.push_back(line);
        if (action->menu())
            writeDrawn(*action->menu(), indent + "  ", lines);
    }
}

Lines drawnText(const QMenu& menu) {
    Lines lines;
    writeDrawn(menu, "", lines);
    return lines;
}

// The rows of the submenu with that title, or of the menu itself for "".
Lines rowsOf(const QMenu& menu, const std::string& title) {
    const Lines all = drawnText(menu);
    if (title.empty()) {
        Lines top;
        std::copy_if(all.begin(), all.end(), std::back_inserter(top),
                     [](const std::string& line) { return !line.starts_with(" "); });
        return top;
    }
    const auto start = std::find(all.begin(), all.end(), "> " + title);
    if (start == all.end())
        return {};
    auto end = start + 1;
    Lines rows;
    for (; end != all.end() && end->starts_with("  "); ++end)
        rows.push_back(end->substr(2));
    return rows;
}

TEST_F(TrayWidgets, ShowingAndHidingAnOwnWindowPostsItsOcclusionAndTheRestComesFromTheDesktop) {
    sim::Notifications desktop;
    OwnWindows own(desktop);
    int occlusions = 0;
    int launches = 0;
    const auto occlusion =
        own.subscribe(SystemNotification::windowOcclusionChanged, [&](const Notification& n) {
            EXPECT_TRUE(n.objectIsWindow);
            ++occlusions;
        });
    const auto launch = own.subscribe(SystemNotification::applicationLaunched,
                                      [&](const Notification&) { ++launches; });
    QWidget window;
    own.watch(window);

    window.show();
    const int whenShown = occlusions;
    EXPECT_GT(whenShown, 0);
    window.hide();
    EXPECT_GT(occlusions, whenShown);
    desktop.post(SystemNotification::applicationLaunched);
    EXPECT_EQ(launches, 1);
}

TEST_F(TrayWidgets, TheMenuKeepsBothDividersDisablesTextRowsAndRunsTheActions) {
    int chosen = 0;
    QMenu menu;
    drawMenu(
        menu,
        {MenuItem::text("App Windows"), MenuItem::divider(), MenuItem::divider(),
         MenuItem::submenu("Open App In",
                           {MenuItem::item("Main Display", [&] { ++chosen; }).withCheck(true)}),
         MenuItem::item("Settings", [&] { ++chosen; }), MenuItem::item("Shown", nullptr)},
        [](const MenuIcon&) { return QIcon(); });
    const auto actions = menu.actions();
    ASSERT_EQ(actions.size(), 6);
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isSeparator() && actions[2]->isSeparator());
    EXPECT_FALSE(menu.separatorsCollapsible());
    QAction* checked = actions[3]->menu()->actions().front();
    EXPECT_TRUE(checked->isChecked());
    checked->trigger();
    actions[4]->trigger();
    actions[5]->trigger();
    EXPECT_EQ(chosen, 2);

    // Drawn again: the old submenus go, the rows are the new ones.
    drawMenu(menu, {MenuItem::item("Quit", nullptr)}, [](const MenuIcon&) { return QIcon(); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(menu.actions().size(), 1);
    EXPECT_TRUE(menu.findChildren<QMenu*>().isEmpty());
}

// A divider never disappears, at the end of a submenu ("Open App In" without displays) or next
// to another: Qt hides such separators from sight unless told not to, in every menu on its own.
TEST_F(TrayWidgets, DividersShowInTheMenuAndInItsSubmenusWhereverTheyStand) {
    QMenu menu;
    drawMenu(menu,
             {MenuItem::submenu("Open App In", {MenuItem::item("Main Display", [] {}),
                                                MenuItem::divider(), MenuItem::divider()}),
              MenuItem::divider(), MenuItem::divider()},
             noIcon);
    QMenu* submenu = menu.actions().front()->menu();
    ASSERT_NE(submenu, nullptr);
    for (QMenu* shown : {&menu, submenu})
        for (QAction* divider : shown->actions())
            EXPECT_TRUE(!divider->isSeparator() || !shown->actionGeometry(divider).isEmpty())
                << "a divider of " << shown->title().toStdString() << " is hidden";
}

class KeyEquivalents : public TrayWidgets {
protected:
    KeyEquivalents() {
        MenuItem settings = MenuItem::item("Settings", [this] { ++settingsShown; });
        settings.keyEquivalent = ",";
        MenuItem quit = MenuItem::item("Quit", [this] { ++quits; });
        quit.keyEquivalent = "q";
        drawMenu(menu,
                 {MenuItem::submenu("Front Window", {MenuItem::item("Next Display", [] {})}),
                  settings, quit},
                 noIcon);
    }
    ~KeyEquivalents() override { menu.close(); }

    // Opens the menu as the tray does and waits until it is Qt's open popup, which has the keys.
    void open() {
        menu.popup({0, 0});
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &menu; }));
    }
    // The key as the user types it into whatever menu has the keyboard.
    static void typeControl(Qt::Key key) {
        QWidget* target = QApplication::activePopupWidget();
        ASSERT_NE(target, nullptr) << "no menu is open";
        QTest::keyClick(target, key, Qt::ControlModifier);
    }

    QMenu menu;
    int settingsShown = 0;
    int quits = 0;
};

TEST_F(KeyEquivalents, AreShownWithControl) {
    const auto actions = menu.actions();
    EXPECT_EQ(actions[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(actions[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

TEST_F(KeyEquivalents, TypedIntoTheOpenMenuCloseItAndRunTheirRow) {
    open();
    typeControl(Qt::Key_Comma);
    EXPECT_EQ(settingsShown, 1);
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(menu.isVisible());

    open();
    typeControl(Qt::Key_Q);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(KeyEquivalents, WorkWhileASubmenuHasTheKeyboard) {
    open();
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Right);
    QMenu* submenu = menu.actions().front()->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == submenu; }));
    typeControl(Qt::Key_Q);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu stayed open";
}

// Drawn again while it is open, the menu still answers each key once.
TEST_F(KeyEquivalents, AnswerOnceAfterTheMenuIsDrawnAgain) {
    MenuItem quit = MenuItem::item("Quit", [this] { quits += 10; });
    quit.keyEquivalent = "q";
    open();
    drawMenu(menu, {quit}, noIcon);
    typeControl(Qt::Key_Q);
    EXPECT_EQ(quits, 10);
}

TEST_F(KeyEquivalents, DoNothingWhileTheMenuIsClosed) {
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(settingsShown, 0);
}

// The tray's menu over the state object on the in-memory desktop, with two recent applications.
class TrayMenu : public testing::StateTest {
protected:
    void SetUp() override {
        threeDisplays();
        makeState();
        settle();
        for (const auto& [pid, name] : {std::pair{4, "Editor"}, std::pair{5, "Viewer"}})
            state->recordActivatedApp(
                ActiveApp::fromRunningApp(testing::runningApp(pid, name, "org.example.app")));
        tray = std::make_unique<Tray>(*state, MenuCommands{[] {}, [] {}}, noIcon);
    }
    void TearDown() override { tray->menu().close(); }

    void open() {
        tray->menu().popup({0, 0});
        ASSERT_TRUE(tray->menu().isVisible());
    }

    std::unique_ptr<Tray> tray;
};

// A display unplugged while the menu was closed is gone from it the moment it shows, before any
// notification of the desktop reaches Orvane: the menu does not change under the user's keys.
TEST_F(TrayMenu, OpensWithTheDisplaysAsTheyAreNow) {
    desktop.unplug(3);
    open();
    EXPECT_EQ(rowsOf(tray->menu(), "Open App In"),
              (Lines{"Main Display [checkmark]", "---", "DUMMY0", "DUMMY1"}));
    EXPECT_EQ(rowsOf(tray->menu(), "Main Display"), (Lines{"DUMMY0 [icon]", "DUMMY1"}));
}

// Opening the menu again with nothing changed draws no row: the very actions of the last time
// show, and still act.
TEST_F(TrayMenu, OpensAgainWithTheRowsAlreadyDrawnWhenNothingChanged) {
    open();
    const QPointer<QAction> mainDisplay = tray->menu().actions().at(6);
    ASSERT_EQ(mainDisplay->text(), "Main Display");
    const QPointer<QAction> row = mainDisplay->menu()->actions().at(1);
    tray->menu().close();
    open();
    ASSERT_FALSE(row.isNull()) << "the menu was drawn again";
    EXPECT_EQ(tray->menu().actions().at(6), mainDisplay.data());
    row->trigger();
    EXPECT_EQ(state->mainDisplay.get(), 2u);
}

// A change made while the menu was closed shows the moment it opens again.
TEST_F(TrayMenu, OpensAgainWithWhatChangedWhileItWasClosed) {
    open();
    tray->menu().close();
    state->mainDisplay.set(2);
    state->openAppInDisplay.set(3);
    open();
    EXPECT_EQ(rowsOf(tray->menu(), "Main Display"), (Lines{"DUMMY0", "DUMMY1 [icon]", "DUMMY2"}));
    EXPECT_EQ(rowsOf(tray->menu(), "Open App In"),
              (Lines{"Main Display", "---", "DUMMY0", "DUMMY1", "DUMMY2 [checkmark]"}));
}

struct OpenMenuChange {
    const char* field;
    std::function<void(OrvaneState&)> change;
    // The row that comes or goes, in the submenu of that title ("" for the menu itself).
    std::string submenu;
    std::string row;
    bool shown;
};

const OpenMenuChange openMenuChanges[] = {
    {"the Open App In display", [](OrvaneState& s) { s.openAppInDisplay.set(2); }, "Open App In",
     "DUMMY1 [checkmark]", true},
    {"the online displays",
     [](OrvaneState& s) {
         s.onlineDisplays.set({1, 2});
     },
     "Open App In", "DUMMY2", false},
    {"the active displays",
     [](OrvaneState& s) {
         s.activeDisplays.set({1, 2});
     },
     "Mirror Display", "  Stop Mirroring", true},
    {"the main display", [](OrvaneState& s) { s.mainDisplay.set(2); }, "Main Display",
     "DUMMY1 [icon]", true},
    {"the history",
     [](OrvaneState& s) {
         s.recordActivatedApp(
             ActiveApp::fromRunningApp(testing::runningApp(6, "Player", "org.example.app")));
     },
     "", "Player", true},
    {"the recent-app count", [](OrvaneState& s) { s.recentAppNumber.set(1); }, "", "Editor", false},
};

void PrintTo(const OpenMenuChange& c, std::ostream* os) {
    *os << c.field;
}

class OpenMenuChanges : public TrayMenu, public ::testing::WithParamInterface<OpenMenuChange> {
protected:
    bool showsRow() {
        const OpenMenuChange& c = GetParam();
        const Lines rows = rowsOf(tray->menu(), c.submenu);
        return std::find(rows.begin(), rows.end(), c.row) != rows.end();
    }
};

TEST_P(OpenMenuChanges, AreDrawnWhileItShows) {
    const OpenMenuChange& c = GetParam();
    open();
    ASSERT_NE(showsRow(), c.shown) << c.row;
    c.change(*state);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsRow() == c.shown; }))
        << c.field << " changed; the open menu shows\n"
        << ::testing::PrintToString(drawnText(tray->menu()));
}

INSTANTIATE_TEST_SUITE_P(Fields, OpenMenuChanges, ::testing::ValuesIn(openMenuChanges));

// The menu's symbols are drawn once and the same picture serves every row and every opening.
TEST_F(TrayWidgets, EachSymbolIsDrawnOnceAndKept) {
    const QIcon first = symbolIcon("m.circle");
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first.pixmap(16).isNull());
    EXPECT_EQ(symbolIcon("m.circle").cacheKey(), first.cacheKey());
    EXPECT_NE(symbolIcon("display.2").cacheKey(), first.cacheKey());
}

// Pixels that are neither empty nor full: an edge between pixels. A drawing shown at its own
// size has them only where the arrowhead runs at 45 degrees; a scaled one along every edge.
int partlyCovered(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const int alpha = qAlpha(image.pixel(x, y)); alpha > 0 && alpha < 255)
                ++count;
    return count;
}

QRect coveredArea(const QImage& image) {
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

struct SlotCase {
    int slot;
    qreal scale;
};

class TraySlot : public ::testing::TestWithParam<SlotCase> {};

// The picture on a tray: square, as large as the slot (less the margin a drawing keeps when the
// slot falls between two sizes), and sharp.
TEST_P(TraySlot, TheMarkFillsItAndEveryEdgeIsOnThePixelGrid) {
    const auto [slot, scale] = GetParam();
    const QImage picture = trayIcon().pixmap(QSize(slot, slot), scale).toImage();
    const int pixels = qRound(slot * scale);
    ASSERT_EQ(picture.size(), QSize(pixels, pixels));
    const QRect covered = coveredArea(picture);
    EXPECT_GE(covered.width(), pixels * 8 / 10) << covered.width();
    EXPECT_GE(covered.height(), pixels * 8 / 10) << covered.height();
    EXPECT_LE(partlyCovered(picture), pixels) << "blurred";
}

INSTANTIATE_TEST_SUITE_P(Trays, TraySlot,
                         ::testing::Values(SlotCase{16, 1}, SlotCase{22, 1}, SlotCase{24, 1},
                                           SlotCase{26, 1}, SlotCase{32, 1}, SlotCase{48, 1},
                                           SlotCase{16, 2}, SlotCase{22, 2}, SlotCase{24, 2},
                                           SlotCase{48, 2}));

// A StatusNotifierItem host draws the installed theme icon itself, at its size and in its colour;
// without one installed it is given the pictures alone, never a name it cannot find.
TEST_F(TrayWidgets, TheIconIsNamedAfterTheThemeIconOnlyWhenTheThemeHoldsIt) {
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QTemporaryDir icons;
    const QString apps = icons.path() + "/hicolor/16x16/apps";
    ASSERT_TRUE(QDir().mkpath(apps));
    QFile index(icons.path() + "/hicolor/index.theme");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps\n\n"
                "[16x16/apps]\nSize=16\nType=Threshold\n");
    index.close();
    QIcon::setThemeName("hicolor");

    QIcon::setThemeSearchPaths({icons.path()});
    EXPECT_EQ(trayIcon().name(), "");
    ASSERT_TRUE(
        QFile::copy(":/mark/16x16/apps/orvane-symbolic.svg", apps + "/orvane-symbolic.svg"));
    QIcon::setThemeSearchPaths({icons.path()});
    EXPECT_EQ(trayIcon().name(), trayIconThemeName);
    // Named or not, the pictures are the mark's own.
    EXPECT_FALSE(trayIcon().pixmap(22).isNull());

    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

struct PlacementCase {
    const char* panel;
    QRect icon;
    QSize menu;
    QPoint expected;
};

// On a 1920x1080 screen.
const PlacementCase placementCases[] = {
    {"bottom, right end", QRect(1890, 1056, 24, 24), QSize(200, 300), QPoint(1720, 756)},
    {"bottom, left end", QRect(0, 1056, 24, 24), QSize(200, 300), QPoint(0, 756)},
    {"top", QRect(1000, 0, 26, 26), QSize(200, 300), QPoint(1000, 26)},
    {"left, at the foot", QRect(0, 900, 30, 30), QSize(200, 300), QPoint(0, 600)},
    {"left, a tall menu", QRect(0, 500, 30, 30), QSize(200, 600), QPoint(30, 480)},
    {"right, a tall menu", QRect(1890, 500, 30, 30), QSize(200, 600), QPoint(1690, 480)},
};

class MenuPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(MenuPlacement, OpensBesideTheIconAndNeverOverIt) {
    const QRect screen(0, 0, 1920, 1080);
    const auto& [panel, icon, menu, expected] = GetParam();
    const QPoint at = menuPositionBeside(icon, menu, screen);
    EXPECT_EQ(at, expected) << panel;
    EXPECT_FALSE(QRect(at, menu).intersects(icon)) << panel;
    EXPECT_TRUE(screen.contains(QRect(at, menu))) << panel;
}

INSTANTIATE_TEST_SUITE_P(Panels, MenuPlacement, ::testing::ValuesIn(placementCases));

// A host that does not say where the icon is: the strip of the panel under the pointer stands
// for it, so the menu opens outside the panel.
TEST_F(TrayWidgets, ThePanelUnderThePointerStandsForTheIconAHostDoesNotPlace) {
    const QRect screen(1920, 0, 2560, 1440);
    const QRect workArea(1920, 0, 2560, 1412);
    EXPECT_EQ(panelStripAt({3000, 1430}, screen, workArea), QRect(3000, 1412, 1, 28));
    EXPECT_EQ(panelStripAt({3000, 700}, screen, workArea), QRect(3000, 700, 1, 1));
    EXPECT_EQ(panelStripAt({1925, 700}, screen, QRect(1950, 0, 2530, 1440)),
              QRect(1920, 700, 30, 1));
    const QPoint at =
        menuPositionBeside(panelStripAt({4470, 1430}, screen, workArea), QSize(200, 300), screen);
    EXPECT_EQ(at, QPoint(4280, 1112));
}

} // namespace
} // namespace orvane::app
