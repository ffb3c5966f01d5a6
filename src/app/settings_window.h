// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The Settings window: "General" and "Shortcuts" tabs under a menu bar with the application menu
// and Help. "Settings" in the tray brings it forward with a taskbar entry; closing it hides it
// while Orvane keeps running in the tray. Every control writes its setting when it changes, so
// closing the window at any moment loses nothing.

#include "app/launch_at_login.h"
#include "app/orderly_exit.h"
#include "app/settings_values.h"
#include "app/web_pages.h"
#include "platform/user_defaults.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QSlider;
class QTabWidget;
class QVBoxLayout;

namespace orvane {
class OrvaneState;
} // namespace orvane

namespace orvane::app {

struct SettingsServices {
    OrvaneState& state;
    platform::UserDefaults& defaults;
    const LaunchAtLogin& launchAtLogin;
    HelpAddresses help;
    // Opens a Help page; the desktop's handler unless a test looks.
    std::function<void(std::string_view)> openWebPage = [](std::string_view address) {
        app::openWebPage(address);
    };
    // Ends Orvane (Ctrl+Q, as in every application's window); the orderly way unless a test looks.
    std::function<void()> quit = [] { app::quit(); };
};

class SettingsWindow final : public QMainWindow {
public:
    explicit SettingsWindow(SettingsServices services);

    // Shows the window and asks the window manager to raise and activate it.
    void bringAppToFront();
    // A closed Settings window is only hidden, which also removes its taskbar entry; the
    // application goes on in the tray.
    static bool applicationShouldTerminateAfterLastWindowClosed() { return false; }

    // Where the other pieces go: the Shortcuts tab's content, the General tab's update row and
    // the application menu's update item (right after "About Orvane"). The window takes each.
    void setShortcutsPage(QWidget* page);
    void setUpdateRow(QWidget* row);
    void setCheckForUpdatesAction(QAction* action);

    QTabWidget& tabs() { return *tabs_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeGeneralTab();
    void makeMenus();
    // Sets the controls from the stored settings without writing any of them back.
    void fillFromStoredValues();
    void launchAtLoginChanged(bool on);
    void showLaunchAtLogin();
    void recentAppNumberSliderMoved(int value);
    void recentAppNumberChanged(double oldValue, double newValue);
    void showRecentAppNumber(std::int64_t count);
    // Shows or hides the notice that settings are not saved; true when the write was stored.
    bool showWhetherSaved(const platform::UserDefaults::WriteFailure& failure);

    SettingsServices services_;
    QTabWidget* tabs_ = nullptr;
    QVBoxLayout* shortcutsPage_ = nullptr;
    QHBoxLayout* updateRow_ = nullptr;
    QCheckBox* launchAtLogin_ = nullptr;
    // Why the last change of launchAtLogin_ failed; hidden once one succeeds.
    QLabel* launchAtLoginNotSaved_ = nullptr;
    QLabel* recentAppNumberText_ = nullptr;
    QSlider* recentAppNumber_ = nullptr;
    QLabel* settingsNotSaved_ = nullptr;
    QMenu* applicationMenu_ = nullptr;
    QAction* about_ = nullptr;
};

} // namespace orvane::app
