// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Settings window on Qt's offscreen platform with the in-memory desktop: the tab it opens on,
// the General tab's controls filled from the stored settings without writing them, each control
// writing its setting when it changes, launch at login with its failures, and the menu bar.

#include "app/settings_window.h"
#include "core/orvane_state.h"
#include "offscreen_application.h"
#include "palettes.h"
#include "state_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <fstream>

namespace orvane::app {
namespace {

using Texts = std::vector<std::string>;

void press(QWidget* widget, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SettingsWindowTest : public testing::StateTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        makeState();
        settle();
    }

    std::unique_ptr<SettingsWindow> makeWindow() {
        return std::make_unique<SettingsWindow>(
            SettingsServices{*state,
                             userDefaults,
                             launchAtLogin,
                             {"https://orvane.example/", "file:///usr/share/doc/orvane/index.html",
                              "file:///usr/share/doc/orvane/open-source-licenses.html"},
                             [this](std::string_view address) { opened.emplace_back(address); },
                             [this] { ++quits; }});
    }
    template <typename T> static T* child(QWidget& window) {
        auto* found = window.findChild<T*>();
        EXPECT_NE(found, nullptr);
        return found;
    }
    static QString countText(QWidget& window) {
        for (QLabel* label : window.findChildren<QLabel*>())
            if (label->text().startsWith("Remember recent"))
                return label->text();
        return {};
    }
    std::filesystem::path autostart() const { return home.path().toStdString() + "/autostart"; }

    QTemporaryDir home;
    LaunchAtLogin launchAtLogin{autostart(), "/opt/Orvane Apps/bin/orvane"};
    Texts opened;
    int quits = 0;
};

TEST_F(SettingsWindowTest, TheWindowIsTitledAndHasTheTwoTabsWithIconsAtLeast420Wide) {
    auto window = makeWindow();
    window->show();
    EXPECT_EQ(window->windowTitle(), "Orvane Settings");
    QTabWidget& tabs = window->tabs();
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(0), "General");
    EXPECT_EQ(tabs.tabText(1), "Shortcuts");
    EXPECT_FALSE(tabs.tabIcon(0).isNull());
    EXPECT_FALSE(tabs.tabIcon(1).isNull());
    EXPECT_GE(window->width(), 420);
    EXPECT_EQ(window->size(), window->sizeHint()) << "the window fits its content";
}

TEST_F(SettingsWindowTest, TheWindowOpensOnTheStoredTabAndGeneralForAnythingElse) {
    const struct {
        std::optional<double> stored;
        int tab;
    } cases[] = {{std::nullopt, 0}, {0, 0}, {1, 1}, {5, 0}, {-1, 0}, {0.5, 0}, {NAN, 0}};
    for (const auto& c : cases) {
        userDefaults = sim::UserDefaults();
        if (c.stored)
            userDefaults.setNumber("selectedSettingsTab", *c.stored);
        auto window = makeWindow();
        window->show();
        EXPECT_EQ(window->tabs().currentIndex(), c.tab) << c.stored.value_or(-99);
    }
}

TEST_F(SettingsWindowTest, ChoosingATabStoresItsRawValueAndANewWindowOpensOnIt) {
    auto window = makeWindow();
    window->show();
    EXPECT_EQ(userDefaults.number("selectedSettingsTab"), std::nullopt) << "opening writes nothing";
    window->tabs().setCurrentIndex(1);
    EXPECT_EQ(userDefaults.number("selectedSettingsTab"), 1.0);
    window->close();
    EXPECT_FALSE(window->isVisible());
    window->show();
    EXPECT_EQ(window->tabs().currentIndex(), 1);
    EXPECT_EQ(makeWindow()->tabs().currentIndex(), 1);
    window->tabs().setCurrentIndex(0);
    EXPECT_EQ(userDefaults.number("selectedSettingsTab"), 0.0);
}

// Mend: a stored 99999 showed "Remember recent 99999 apps" while the moves used 7. The text and
// the slider show the count that "Recent Apps" moves; the stored value stays until the slider
// moves.
TEST_F(SettingsWindowTest, TheGeneralTabShowsTheCountInUseAndWritesNothingBack) {
    const struct {
        std::optional<double> stored;
        QString text;
        int slider;
    } cases[] = {{std::nullopt, "Remember recent 7 apps", 7},
                 {3, "Remember recent 7 apps", 7},
                 {7, "Remember recent 7 apps", 7},
                 {10, "Remember recent 10 apps", 10},
                 {12, "Remember recent 12 apps", 12},
                 {7.9, "Remember recent 7 apps", 7},
                 {20, "Remember recent 7 apps", 7},
                 {99999, "Remember recent 7 apps", 7},
                 {NAN, "Remember recent 7 apps", 7}};
    for (const auto& c : cases) {
        userDefaults = sim::UserDefaults();
        if (c.stored)
            userDefaults.setNumber("recentAppNumber", *c.stored);
        // The state reads the stored count when it is made, as at a start.
        makeState();
        settle();
        auto window = makeWindow();
        window->show();
        EXPECT_EQ(countText(*window), c.text) << c.stored.value_or(-99);
        EXPECT_EQ(countText(*window),
                  QString("Remember recent %1 apps").arg(state->recentAppNumber.get()))
            << "the text shows the count the moves use";
        EXPECT_EQ(child<QSlider>(*window)->value(), c.slider) << c.text.toStdString();
        const auto stored = userDefaults.number("recentAppNumber");
        EXPECT_EQ(stored.has_value(), c.stored.has_value());
        if (c.stored && !std::isnan(*c.stored)) {
            EXPECT_EQ(stored, c.stored) << "the stored count stays until the slider moves";
        }
        EXPECT_FALSE(userDefaults.flag("launchATLogin").has_value());
    }
}

// Showing the tab again shows a count set meanwhile, and copies nothing into the state.
TEST_F(SettingsWindowTest, ShowingTheTabFollowsTheStateAndLeavesIt) {
    userDefaults.setNumber("recentAppNumber", 11);
    state->recentAppNumber.set(9);
    auto window = makeWindow();
    window->show();
    EXPECT_EQ(countText(*window), "Remember recent 9 apps");
    EXPECT_EQ(child<QSlider>(*window)->value(), 9);
    EXPECT_EQ(state->recentAppNumber.get(), 9);
    EXPECT_EQ(userDefaults.number("recentAppNumber"), 11.0);
}

TEST_F(SettingsWindowTest, MovingTheSliderStoresTheCountAndCarriesItIntoTheState) {
    userDefaults.setNumber("recentAppNumber", 20);
    state->recentAppNumber.set(12);
    auto window = makeWindow();
    window->show();
    QSlider* slider = child<QSlider>(*window);
    EXPECT_EQ(slider->minimum(), 5);
    EXPECT_EQ(slider->maximum(), 12);
    EXPECT_EQ(slider->singleStep(), 1);
    EXPECT_EQ(slider->pageStep(), 1);

    press(slider, Qt::Key_Left);
    EXPECT_EQ(userDefaults.number("recentAppNumber"), 11.0);
    EXPECT_EQ(countText(*window), "Remember recent 11 apps");
    EXPECT_EQ(state->recentAppNumber.get(), 11);
    press(slider, Qt::Key_Home);
    EXPECT_EQ(userDefaults.number("recentAppNumber"), 5.0);
    EXPECT_EQ(state->recentAppNumber.get(), 5);
    press(slider, Qt::Key_Left);
    EXPECT_EQ(slider->value(), 5) << "nothing below 5";
    press(slider, Qt::Key_End);
    EXPECT_EQ(userDefaults.number("recentAppNumber"), 12.0);
    EXPECT_EQ(countText(*window), "Remember recent 12 apps");
}

TEST_F(SettingsWindowTest, TheTitleIsOrvaneWithTheVersionOrUnknownVersion) {
    QApplication::setApplicationVersion("2.1");
    auto window = makeWindow();
    EXPECT_EQ(window->findChild<QLabel*>("title")->text(), "Orvane 2.1");
    const QFont base = window->font();
    EXPECT_GT(window->findChild<QLabel*>("title")->font().pointSizeF(), base.pointSizeF());
    QApplication::setApplicationVersion("");
    EXPECT_EQ(makeWindow()->findChild<QLabel*>("title")->text(), "Orvane Unknown Version");
}

TEST_F(SettingsWindowTest, LaunchAtLoginWritesAndRemovesTheAutostartEntry) {
    auto window = makeWindow();
    window->show();
    QCheckBox* toggle = child<QCheckBox>(*window);
    EXPECT_FALSE(toggle->isChecked());
    toggle->click();
    const auto entry = autostart() / "orvane.desktop";
    EXPECT_TRUE(std::filesystem::is_regular_file(entry));
    EXPECT_EQ(userDefaults.flag("launchATLogin"), true);
    EXPECT_NE(readText(entry).find("Exec=\"/opt/Orvane Apps/bin/orvane\"\n"), std::string::npos);
    EXPECT_TRUE(makeWindow()->findChild<QCheckBox*>()->isChecked());

    toggle->click();
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(userDefaults.flag("launchATLogin"), false);
}

// A failure reported as success would leave the toggle on for a login that starts nothing.
// Mend: the reason was only logged, and the toggle went off without a word on the screen.
TEST_F(SettingsWindowTest, AFailedChangeIsSaidAndTheToggleAndTheSettingKeepTheOldValue) {
    // A file where the autostart folder should be: the entry cannot be written.
    std::ofstream(autostart()) << "in the way";
    auto window = makeWindow();
    window->show();
    QCheckBox* toggle = child<QCheckBox>(*window);
    auto* notice = window->findChild<QLabel*>("launchAtLoginNotSaved");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    toggle->click();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(userDefaults.flag("launchATLogin"), std::nullopt);
    const Texts view = logs.texts("View");
    ASSERT_EQ(view.size(), 1u);
    EXPECT_NE(view[0].find("Launch at Login could not be turned on: " + autostart().string()),
              std::string::npos)
        << view[0];
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text().toStdString().rfind(
                  "Launch at Login could not be turned on: " + autostart().string(), 0),
              0u)
        << notice->text().toStdString();
    EXPECT_EQ(notice->accessibleName(), notice->text());
    EXPECT_EQ(toggle->accessibleDescription(), notice->text());

    // A folder in the entry's place can be neither written over nor removed; it starts nothing.
    std::filesystem::remove(autostart());
    std::filesystem::create_directories(autostart() / "orvane.desktop" / "inside");
    toggle->click();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(userDefaults.flag("launchATLogin"), std::nullopt);
    EXPECT_EQ(logs.texts("View").size(), 2u);
    EXPECT_TRUE(notice->isVisible());

    // Once a change works the reason goes.
    std::filesystem::remove_all(autostart());
    toggle->click();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(toggle->accessibleDescription(), "");
}

// Mend: with "launchATLogin" stored true and no autostart entry the toggle was on, though nothing
// started at login. The toggle shows the entry, and the stored choice follows it.
TEST_F(SettingsWindowTest, TheToggleShowsTheAutostartEntryAndTheStoredChoiceFollowsIt) {
    const auto entry = autostart() / "orvane.desktop";
    const std::string ours =
        "[Desktop Entry]\nType=Application\nExec=\"/opt/Orvane Apps/bin/orvane\"\n";
    const struct {
        const char* name;
        std::optional<bool> stored;
        std::optional<std::string> entryText;
        bool on;
    } cases[] = {
        {"stored on, no entry", true, std::nullopt, false},
        {"stored off, our entry", false, ours, true},
        {"nothing stored, our entry", std::nullopt, ours, true},
        {"stored on, our entry", true, ours, true},
        {"stored on, another program's entry", true,
         "[Desktop Entry]\nType=Application\nExec=/usr/bin/other\n", false},
        {"stored on, our entry hidden", true, ours + "Hidden=true\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        userDefaults = sim::UserDefaults();
        if (c.stored)
            userDefaults.setFlag("launchATLogin", *c.stored);
        std::filesystem::remove_all(autostart());
        if (c.entryText) {
            std::filesystem::create_directories(autostart());
            std::ofstream(entry) << *c.entryText;
        }
        auto window = makeWindow();
        window->show();
        EXPECT_EQ(child<QCheckBox>(*window)->isChecked(), c.on);
        EXPECT_EQ(userDefaults.flag("launchATLogin").value_or(false), c.on);
        if (!c.stored && !c.on) {
            EXPECT_FALSE(userDefaults.flag("launchATLogin").has_value()) << "nothing to follow";
        }
    }

    // An entry removed while the window is hidden shows when it opens again.
    userDefaults = sim::UserDefaults();
    std::filesystem::create_directories(autostart());
    std::ofstream(entry) << ours;
    auto window = makeWindow();
    window->show();
    EXPECT_TRUE(child<QCheckBox>(*window)->isChecked());
    window->hide();
    std::filesystem::remove(entry);
    window->show();
    EXPECT_FALSE(child<QCheckBox>(*window)->isChecked());
    EXPECT_EQ(userDefaults.flag("launchATLogin"), false);
}

// Mend: with the settings folder unwritable, moving the slider or choosing a tab showed the new
// value as saved. The window says that settings cannot be saved, and the slider shows the count
// that is used now and at the next start.
TEST_F(SettingsWindowTest, ASettingTheFileCannotKeepIsShownAsNotSaved) {
    userDefaults.setNumber("recentAppNumber", 8);
    state->recentAppNumber.set(8);
    auto window = makeWindow();
    window->show();
    auto* notice = window->findChild<QLabel*>("settingsNotSaved");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());

    const std::string reason = "/home/alice/.config/Orvane/Orvane.conf: Permission denied";
    userDefaults.failWrites(reason);
    QSlider* slider = child<QSlider>(*window);
    press(slider, Qt::Key_Right);
    EXPECT_EQ(slider->value(), 8);
    EXPECT_EQ(countText(*window), "Remember recent 8 apps");
    EXPECT_EQ(state->recentAppNumber.get(), 8) << "a count that is not saved is not used";
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text().toStdString(), "Settings cannot be saved: " + reason);
    EXPECT_EQ(notice->accessibleName(), notice->text());

    window->tabs().setCurrentIndex(1);
    EXPECT_TRUE(notice->isVisible()) << "the notice shows on either tab";
    EXPECT_EQ(userDefaults.number("selectedSettingsTab"), std::nullopt);

    // Once a write is stored again the notice goes.
    userDefaults.failWrites(std::nullopt);
    window->tabs().setCurrentIndex(0);
    EXPECT_FALSE(notice->isVisible());
    press(slider, Qt::Key_Right);
    EXPECT_EQ(userDefaults.number("recentAppNumber"), 9.0);
    EXPECT_EQ(state->recentAppNumber.get(), 9);
}

TEST_F(SettingsWindowTest, TheMenuBarHoldsTheApplicationMenuAndHelpWithTheirAddresses) {
    auto window = makeWindow();
    const auto menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "&Orvane");
    EXPECT_EQ(menus[1]->text(), "&Help");
    const auto titles = [](QMenu* menu) {
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? "-" : action->text());
        return texts;
    };
    EXPECT_EQ(titles(menus[0]->menu()), (QStringList{"&About Orvane", "-", "&Quit"}));
    QMenu* help = menus[1]->menu();
    EXPECT_EQ(titles(help),
              (QStringList{"&Website", "&Documentation", "-", "Open-Source &Licenses"}));
    for (QAction* action : help->actions())
        action->trigger();
    EXPECT_EQ(opened, (Texts{"https://orvane.example/", "file:///usr/share/doc/orvane/index.html",
                             "file:///usr/share/doc/orvane/open-source-licenses.html"}));

    // The update item goes right after About, also when more follows it.
    menus[0]->menu()->addAction("Later");
    window->setCheckForUpdatesAction(new QAction("Check for Updates"));
    EXPECT_EQ(titles(menus[0]->menu()),
              (QStringList{"&About Orvane", "Check for Updates", "-", "&Quit", "Later"}));
}

// As in any application's window; the tray menu shows the same key for its own Quit.
TEST_F(SettingsWindowTest, ControlQInTheWindowQuits) {
    auto window = makeWindow();
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
}

// Mend: where no handler opens pages (xdg-open or a browser missing) a Help item did nothing
// the user could see; the address now shows in a message box over the window.
TEST_F(SettingsWindowTest, APageThatNoHandlerOpensIsShownWithItsAddress) {
    auto window = makeWindow();
    window->show();
    const std::string address = "file:///usr/share/doc/orvane/index.html";
    openWebPage(
        address, [](const QUrl&) { return true; }, window.get());
    EXPECT_EQ(window->findChild<QMessageBox*>(), nullptr);

    openWebPage(
        address, [](const QUrl&) { return false; }, window.get());
    auto* box = window->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->informativeText().toStdString(), address);
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->findChild<QMessageBox*>(), nullptr);
}

// The box is modal: it is read and closed from the event loop it runs.
TEST_F(SettingsWindowTest, AboutNamesTheLicence) {
    auto window = makeWindow();
    QString shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = box->text();
        box->accept();
    });
    window->menuBar()->actions()[0]->menu()->actions()[0]->trigger();
    EXPECT_TRUE(shown.contains("GNU General Public License, version 3 or (at your choice) any "
                               "later version"))
        << shown.toStdString();
}

TEST_F(SettingsWindowTest, ThePiecesOfOtherPartsGoIntoTheirPlaces) {
    auto window = makeWindow();
    auto* page = new QLabel("rows");
    auto* row = new QCheckBox("Automatically check for updates");
    window->setShortcutsPage(page);
    window->setUpdateRow(row);
    EXPECT_TRUE(window->tabs().widget(1)->isAncestorOf(page));
    EXPECT_TRUE(window->tabs().widget(0)->isAncestorOf(row));
}

// The General tab is short, the Shortcuts tab tall: each shows in a window of its own height,
// not both in the tallest one.
TEST_F(SettingsWindowTest, TheWindowFitsTheTabThatShows) {
    auto window = makeWindow();
    auto* rows = new QWidget;
    rows->setMinimumHeight(600);
    window->setShortcutsPage(rows);
    window->show();
    const auto settledHeight = [&] {
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        EXPECT_EQ(window->size(), window->sizeHint());
        return window->height();
    };
    const int general = settledHeight();
    EXPECT_LT(general, 600);

    window->tabs().setCurrentIndex(1);
    const int shortcuts = settledHeight();
    EXPECT_GT(shortcuts, 600);
    EXPECT_GE(rows->height(), 600);

    window->tabs().setCurrentIndex(0);
    EXPECT_EQ(settledHeight(), general);
    // Opened again on the tab stored last, it fits that one.
    window->hide();
    userDefaults.setNumber("selectedSettingsTab", 1);
    window->show();
    EXPECT_EQ(settledHeight(), shortcuts);
}

// Every control is reached with Tab, in the order it shows.
TEST_F(SettingsWindowTest, TabReachesEveryControlOfTheGeneralTab) {
    auto window = makeWindow();
    window->setUpdateRow(new QCheckBox("Automatically check for updates"));
    window->show();
    QApplication::setActiveWindow(window.get());
    window->tabs().tabBar()->setFocus();
    std::vector<QWidget*> reached;
    for (int step = 0; step < 5; ++step) {
        reached.push_back(QApplication::focusWidget());
        press(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const auto toggles = window->findChildren<QCheckBox*>();
    ASSERT_EQ(toggles.size(), 2);
    EXPECT_EQ(reached, (std::vector<QWidget*>{window->tabs().tabBar(), toggles[0], toggles[1],
                                              child<QSlider>(*window), window->tabs().tabBar()}));
}

// With a three times larger font the window grows and every text keeps the room it needs.
TEST_F(SettingsWindowTest, ALargeFontGrowsTheWindowAndClipsNoText) {
    auto window = makeWindow();
    window->show();
    const QSize normal = window->size();
    struct FontForThisTest {
        FontForThisTest() {
            QFont large = font;
            large.setPointSizeF(font.pointSizeF() * 3);
            QApplication::setFont(large);
        }
        ~FontForThisTest() { QApplication::setFont(font); }
        const QFont font = QApplication::font();
    } largeFont;
    auto larger = makeWindow();
    larger->show();
    QApplication::processEvents();
    EXPECT_GT(larger->width(), normal.width());
    EXPECT_GT(larger->height(), normal.height());
    for (QWidget* widget : larger->tabs().widget(0)->findChildren<QWidget*>()) {
        const char* kind = widget->metaObject()->className();
        EXPECT_GE(widget->width(), widget->minimumSizeHint().width()) << kind;
        EXPECT_GE(widget->height(), widget->minimumSizeHint().height()) << kind;
    }
}

// The window in a dark palette, for the documentation (the Shortcuts tab's own test shows its
// rows in it).
TEST_F(SettingsWindowTest, ScreenshotInADarkPalette) {
    QApplication::setPalette(darkPalette());
    const auto window = makeWindow();
    window->show();
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
    QDir().mkpath(ORVANE_SCREENSHOT_DIR);
    EXPECT_TRUE(window->grab().save(ORVANE_SCREENSHOT_DIR "/settings-general-dark.png"));
    QApplication::setPalette(QPalette());
}

} // namespace
} // namespace orvane::app
