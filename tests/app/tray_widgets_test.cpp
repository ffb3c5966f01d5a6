// The tray's Qt side without a screen (Qt's offscreen platform): the occlusion of Orvane's own
// windows reaching the state object's notifications, the menu drawn from its model, the tray
// picture at the sizes trays give it, and where the menu opens.

#include "app/menu_adapter.h"
#include "app/own_windows.h"
#include "app/tray.h"
#include "app/tray_icon.h"
#include "offscreen_application.h"
#include "sim/services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvane::app {
namespace {

class TrayWidgets : public ::testing::Test {};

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

TEST_F(TrayWidgets, KeyEquivalentsUseControl) {
    QMenu menu;
    MenuItem settings = MenuItem::item("Settings", [] {});
    settings.keyEquivalent = ",";
    drawMenu(menu, {settings}, [](const MenuIcon&) { return QIcon(); });
    EXPECT_EQ(menu.actions().front()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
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
