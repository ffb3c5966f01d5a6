// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Orvane's icon in the tray (StatusNotifierItem where the desktop hosts it, XEmbed elsewhere)
// and its menu, drawn from the menu model. A left click opens the menu as a right click does:
// on an X11 tray a left click that does nothing looks like a broken icon. The menu opens beside
// the icon, never over it. Where no tray runs, the Settings window stands in for the icon until
// a tray starts.

#include "app/menu/menubar_menu.h"
#include "app/menu_adapter.h"
#include "app/status_notifier_item.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace orvane::app {

class Tray final : public QObject {
public:
    Tray(OrvaneState& state, MenuCommands commands, IconSource icons);

    // Shows the icon in the tray. Where none runs (no XEmbed tray, as `xembedTrayRuns` tells,
    // and no StatusNotifierItem host), it says so on standard error, shows the Settings window
    // so that Orvane can be reached, and shows the icon once a tray starts.
    void show(std::function<bool()> xembedTrayRuns);
    // An XEmbed tray has just started: the icon goes there if it is not in a tray yet.
    void trayStarted();
    QMenu& menu() { return menu_; }

private:
    // Qt chooses between a StatusNotifierItem and XEmbed once, when the icon is made, and keeps
    // that choice for the process: the icon is made only once a tray runs. Answers whether it is
    // shown.
    bool showIconWhereATrayRuns();
    // Tells when a StatusNotifierItem host registers on the session bus.
    void watchForStatusNotifierHosts();
    // Draws the menu again when what it shows, or a display its rows act on, changed since it
    // was last drawn: an unchanged menu opens without building a single row.
    void rebuild();
    // A change while the menu is open, or at any time when the host draws it, is drawn once the
    // action that caused it has returned.
    void rebuildSoon();
    // Where the pointer is, or where a host says the click was.
    void openBesideIcon(QPoint pointer);

    OrvaneState& state_;
    MenuCommands commands_;
    IconSource icons_;
    QMenu menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::function<bool()> xembedTrayRuns_;
    // Started by the bus's announcements, which name a slot; looks for a tray once they end.
    QTimer lookForTray_;
    // While it runs, a new XEmbed tray is not taken: a panel that also hosts
    // StatusNotifierItems may still be registering its host.
    QTimer waitForHost_;
    bool hostDrawsMenu_ = false;
    std::unique_ptr<MenuStatusNotifierItem> item_;
    std::vector<platform::Subscription> watching_;
    bool rebuildQueued_ = false;
    std::vector<MenuItem> drawn_;
    // The rows' actions hold these displays: a new one needs new actions even under old titles.
    std::vector<DisplayID> drawnOnline_;
    std::vector<DisplayID> drawnActive_;
    bool drawnOnce_ = false;
};

} // namespace orvane::app
