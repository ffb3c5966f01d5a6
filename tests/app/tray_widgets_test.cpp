// The tray's Qt side without a screen (Qt's offscreen platform): the occlusion of Orvane's own
// windows reaching the state object's notifications, the menu drawn from its model, and the
// tray picture with its fallback.

#include "app/menu_adapter.h"
#include "app/own_windows.h"
#include "app/tray.h"
#include "log_capture.h"
#include "offscreen_application.h"
#include "sim/services.h"

#include <QApplication>
#include <QMenu>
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

TEST_F(TrayWidgets, TheTrayPictureIsEighteenHighOrATextLabelSaidInTheLog) {
    testing::LogCapture logs;
    const QIcon picture = menubarIcon(":/Orvane_Menubar_SVG.svg");
    ASSERT_FALSE(picture.availableSizes().isEmpty());
    EXPECT_EQ(picture.availableSizes().front(), QSize(36, 18));
    EXPECT_TRUE(logs.texts("App").empty());

    const QIcon label = menubarIcon(":/no-such-picture.svg");
    EXPECT_FALSE(label.isNull());
    EXPECT_EQ(logs.texts("App").size(), 1u);
}

} // namespace
} // namespace orvane::app
