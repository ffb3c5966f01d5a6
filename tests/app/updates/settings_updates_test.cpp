// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The update row and the "Check for Updates" item in the Settings window, both showing one
// updater, on Qt's offscreen platform with the state object on the in-memory desktop.

#include "app/settings_window.h"
#include "app/updates/update_controls.h"
#include "feed_server.h"
#include "offscreen_application.h"
#include "state_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <array>

namespace orvane::app {
namespace {

class SettingsUpdatesTest : public testing::StateTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        makeState();
        settle();
        makeWindow();
    }
    void makeWindow() {
        window = std::make_unique<SettingsWindow>(
            SettingsServices{*state, userDefaults, launchAtLogin, {}, [](std::string_view) {}});
        row = new UpdateRow(updater);
        action = new CheckForUpdatesAction(updater);
        window->setUpdateRow(row);
        window->setCheckForUpdatesAction(action);
    }

    QTemporaryDir home;
    LaunchAtLogin launchAtLogin{home.path().toStdString(), "/usr/bin/orvane"};
    testing::FeedServer server;
    Updater updater{{.feed = server.url(), .currentVersion = "1.0"}, queue, userDefaults};
    std::unique_ptr<SettingsWindow> window;
    UpdateRow* row = nullptr;
    CheckForUpdatesAction* action = nullptr;
};

TEST_F(SettingsUpdatesTest, CheckForUpdatesComesRightAfterAboutInTheApplicationMenu) {
    const auto menus = window->menuBar()->actions();
    ASSERT_FALSE(menus.empty());
    QStringList titles;
    for (const QAction* item : menus[0]->menu()->actions())
        titles << item->text();
    ASSERT_GE(titles.size(), 2);
    EXPECT_EQ(titles[0], "&About Orvane");
    EXPECT_EQ(titles[1], "Check for Updates");
}

TEST_F(SettingsUpdatesTest, TheRowStandsInTheGeneralTabAndTabReachesItsControlsInOrder) {
    EXPECT_TRUE(window->tabs().widget(0)->isAncestorOf(row));
    window->show();
    QApplication::setActiveWindow(window.get());
    window->tabs().tabBar()->setFocus();
    std::vector<QWidget*> reached;
    for (int step = 0; step < 5; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    const QWidget* launch = window->findChildren<QCheckBox*>()[0];
    EXPECT_EQ(reached[0], launch);
    EXPECT_EQ(reached[1], &row->toggle());
    EXPECT_EQ(reached[2], &row->checkButton());
    EXPECT_EQ(reached[3], window->findChild<QSlider*>());
}

// The row is plugged in while the window is still closed, and its page may not be the one it
// opens on.
// The window fits the tab that shows, and each tab has one size whichever tab the window opened
// on: the update row counts in the General tab's size also when the window opens on Shortcuts.
TEST_F(SettingsUpdatesTest, EachTabHasOneSizeWhicheverTabTheWindowOpensOn) {
    const auto settledSize = [&] {
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        return window->size();
    };
    std::array<std::array<QSize, 2>, 2> sizeOfTabOpenedOn;
    for (const int storedTab : {0, 1}) {
        userDefaults.setNumber("selectedSettingsTab", storedTab);
        makeWindow();
        window->show();
        sizeOfTabOpenedOn[storedTab][storedTab] = settledSize();
        window->tabs().setCurrentIndex(1 - storedTab);
        sizeOfTabOpenedOn[storedTab][1 - storedTab] = settledSize();
    }
    EXPECT_EQ(sizeOfTabOpenedOn[0], sizeOfTabOpenedOn[1]);
}

TEST_F(SettingsUpdatesTest, TheWindowsButtonAndItemAreOffWhileEitherOnesCheckRuns) {
    server.answer(R"({"version": "1.0", "url": "https://orvane.example/"})");
    for (const auto& start : std::vector<std::function<void()>>{[&] { row->checkButton().click(); },
                                                                [&] { action->trigger(); }}) {
        server.hold();
        start();
        EXPECT_FALSE(row->checkButton().isEnabled());
        EXPECT_FALSE(action->isEnabled());
        server.answerHeld();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return row->checkButton().isEnabled() && action->isEnabled(); }, 20000));
    }
    EXPECT_EQ(server.connections(), 2);
}

} // namespace
} // namespace orvane::app
