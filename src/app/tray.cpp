// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray.h"

#include "app/tray_icon.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QScreen>
#include <chrono>
#include <cstdio>

namespace orvane::app {
namespace {

// Qt shows the icon as a StatusNotifierItem, and exports the context menu for the host to draw,
// when a host has registered with the session's watcher; else it embeds it in an XEmbed tray.
const QString watcherService = "org.kde.StatusNotifierWatcher";

bool statusNotifierHostRuns() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(watcherService))
        return false;
    QDBusInterface watcher(watcherService, "/StatusNotifierWatcher", watcherService, bus);
    return watcher.property("IsStatusNotifierHostRegistered").toBool();
}

} // namespace

Tray::Tray(OrvaneState& state, MenuCommands commands, IconSource icons)
    : state_(state), commands_(std::move(commands)), icons_(std::move(icons)) {
    menu_.setSeparatorsCollapsible(false);
    // The display lists are read before the menu is drawn, so that it opens with the displays as
    // they are and does not change under the user's first keys when its showing is announced.
    connect(&menu_, &QMenu::aboutToShow, this, [this] {
        state_.refreshDisplayListsIfChanged();
        rebuild();
    });
    for (const auto field : menubarMenuFields)
        watching_.push_back(state_.registrar.observe(field, [this] { rebuildSoon(); }));
    lookForTray_.setSingleShot(true);
    lookForTray_.setInterval(0);
    connect(&lookForTray_, &QTimer::timeout, this, [this] { showIconWhereATrayRuns(); });
    waitForHost_.setSingleShot(true);
    waitForHost_.setInterval(std::chrono::seconds(2));
    connect(&waitForHost_, &QTimer::timeout, this, [this] { showIconWhereATrayRuns(); });
    rebuild();
}

void Tray::show(std::function<bool()> xembedTrayRuns) {
    xembedTrayRuns_ = std::move(xembedTrayRuns);
    watchForStatusNotifierHosts();
    if (showIconWhereATrayRuns())
        return;
    // Started before the panel, or where no panel runs, Orvane would run unseen.
    std::fputs("orvane: warning: no tray runs on this desktop: no XEmbed tray holds the "
               "_NET_SYSTEM_TRAY selection and no StatusNotifierItem host is registered with "
               "org.kde.StatusNotifierWatcher on the session bus; the Settings window is shown "
               "instead, and the icon shows once a tray starts\n",
               stderr);
    commands_.showSettings();
}

bool Tray::showIconWhereATrayRuns() {
    if (icon_)
        return true;
    const bool hostDrawsMenu = statusNotifierHostRuns();
    const bool xembed = !waitForHost_.isActive() && xembedTrayRuns_ && xembedTrayRuns_();
    if (!hostDrawsMenu && !xembed)
        return false;
    icon_ = std::make_unique<QSystemTrayIcon>();
    icon_->setIcon(trayIcon());
    icon_->setToolTip("Orvane");
    // Given to an XEmbed tray's icon, Qt would open the menu at the pointer, over the icon.
    hostDrawsMenu_ = hostDrawsMenu;
    if (hostDrawsMenu_)
        icon_->setContextMenu(&menu_);
    // A second click soon after the first comes as a double click, which opens the menu too.
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](auto reason) {
        if (reason != QSystemTrayIcon::MiddleClick)
            openBesideIcon(QCursor::pos());
    });
    icon_->show();
    if (hostDrawsMenu_)
        item_ = MenuStatusNotifierItem::replaceQtItem(
            {"Orvane", icon_->icon(), [this](QPoint at) { openBesideIcon(at); }});
    return true;
}

// Xfce's panel takes the XEmbed selection before its StatusNotifierItem host is on the bus: the
// icon waits a moment for the host, whose menu the panel draws itself, before it takes XEmbed.
void Tray::trayStarted() {
    if (icon_)
        return;
    if (QDBusConnection::sessionBus().isConnected())
        waitForHost_.start();
    else
        showIconWhereATrayRuns();
}

// A panel registers its watcher first and its host after: either announcement may be the one
// after which a host runs.
void Tray::watchForStatusNotifierHosts() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    auto* watcher = new QDBusServiceWatcher(watcherService, bus,
                                            QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, &lookForTray_,
            qOverload<>(&QTimer::start));
    bus.connect(watcherService, "/StatusNotifierWatcher", watcherService,
                "StatusNotifierHostRegistered", &lookForTray_, SLOT(start()));
}

void Tray::rebuild() {
    auto items = menubarMenu(state_, commands_);
    const bool sameDisplays =
        state_.onlineDisplays.get() == drawnOnline_ && state_.activeDisplays.get() == drawnActive_;
    if (drawnOnce_ && sameDisplays && showsTheSame(items, drawn_))
        return;
    drawMenu(menu_, items, icons_);
    drawn_ = std::move(items);
    drawnOnline_ = state_.onlineDisplays.get();
    drawnActive_ = state_.activeDisplays.get();
    drawnOnce_ = true;
}

// A host that draws the menu itself sizes it by the rows it holds when it opens it, and asks
// Orvane for the rows only as it opens it: rows that came then (new recent applications) made it
// open cut short, with a scroll arrow, and whole only the next time. Its menu is kept as the
// state is, and each change announced, while it is closed.
void Tray::rebuildSoon() {
    if (!(menu_.isVisible() || hostDrawsMenu_) || rebuildQueued_)
        return;
    rebuildQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        rebuildQueued_ = false;
        if (menu_.isVisible() || hostDrawsMenu_)
            rebuild();
    });
}

// An XEmbed tray tells where the icon is; a StatusNotifierItem host does not, but the icon is
// in the panel under the pointer.
void Tray::openBesideIcon(QPoint pointer) {
    if (menu_.isVisible())
        return;
    // Measured as it will show: with the displays as they are now.
    state_.refreshDisplayListsIfChanged();
    rebuild();
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // At a scale above 1 the icon's place is rounded to whole points: a point of margin keeps
    // the menu off an icon that starts between two.
    QRect icon = icon_->geometry().adjusted(-1, -1, 1, 1);
    if (!icon_->geometry().isValid())
        icon = panelStripAt(pointer, screen->geometry(), screen->availableGeometry());
    menu_.popup(menuPositionBeside(icon, menu_.sizeHint(), screen->geometry()));
}

} // namespace orvane::app
