// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/menu_adapter.h"

#include "app/symbolic_icon.h"
#include "app/user_text.h"

#include <QCoreApplication>
#include <QMenu>
#include <QShortcut>
#include <map>

namespace orvane::app {
namespace {

QIcon iconOf(const MenuIcon& icon, const IconSource& icons) {
    switch (icon.kind) {
    case MenuIcon::Kind::symbol:
        return symbolIcon(icon.name);
    case MenuIcon::Kind::application:
        return icons(icon);
    case MenuIcon::Kind::none:
        break;
    }
    return {};
}

// Qt matches an action's shortcut only through a window that shows the action, and a menu that
// pops up from the tray stands in none: its key equivalents would show and do nothing. Each is
// therefore also a shortcut of the application for as long as the menu shows (an open submenu
// holds the keyboard then); like a click, it closes the menu before the row runs.
void addKeyEquivalent(QMenu& menu, QAction* action) {
    auto* shortcut = new QShortcut(action->shortcut(), &menu);
    shortcut->setContext(Qt::ApplicationShortcut);
    QObject::connect(shortcut, &QShortcut::activated, action, [&menu, action] {
        menu.close();
        action->trigger();
    });
}

void addRow(QMenu& menu, const MenuItem& item, const IconSource& icons) {
    // The menu's own titles are text keys; names of displays and applications have no
    // translation and stay as they are, as titles or in a title's "%1".
    QString title = QCoreApplication::translate(menuTexts, item.title.c_str());
    if (!item.titleArgument.empty())
        title = title.arg(QString::fromStdString(item.titleArgument));
    switch (item.kind) {
    case MenuItem::Kind::divider:
        menu.addSeparator();
        return;
    case MenuItem::Kind::text:
        menu.addAction(title)->setEnabled(false);
        return;
    case MenuItem::Kind::submenu: {
        QMenu* submenu = menu.addMenu(iconOf(item.icon, icons), title);
        submenu->setSeparatorsCollapsible(false);
        drawMenu(*submenu, item.children, icons);
        return;
    }
    case MenuItem::Kind::item:
        break;
    }
    QAction* action = menu.addAction(iconOf(item.icon, icons), title);
    if (item.checked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    if (!item.keyEquivalent.empty()) {
        action->setShortcut(QKeySequence(QString::fromStdString("Ctrl+" + item.keyEquivalent)));
        addKeyEquivalent(menu, action);
    }
    // The menu is drawn anew before the action runs, so it holds its own copy of the action.
    if (item.action)
        QObject::connect(action, &QAction::triggered, &menu, [run = item.action] { run(); });
    // Without an action a row only shows a state; it stays checked when chosen.
    else if (item.checked)
        QObject::connect(action, &QAction::triggered, action,
                         [action] { action->setChecked(true); });
}

} // namespace

void drawMenu(QMenu& menu, const std::vector<MenuItem>& items, const IconSource& icons) {
    // Submenus belong to the menu as children, not to its actions: clearing leaves them.
    for (QMenu* submenu : menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        submenu->deleteLater();
    // Disabled at once: until it goes, an old shortcut would make the new one ambiguous.
    for (QShortcut* shortcut : menu.findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) {
        shortcut->setEnabled(false);
        shortcut->deleteLater();
    }
    menu.clear();
    menu.setSeparatorsCollapsible(false);
    for (const MenuItem& item : items)
        addRow(menu, item, icons);
}

QIcon symbolIcon(const std::string& name) {
    // Each symbol is made once and kept for the process; its engine keeps what it has drawn.
    // Never freed: a pixmap must not outlive the application object, a static would.
    static auto* const made = new std::map<std::string, QIcon, std::less<>>;
    auto found = made->find(name);
    if (found == made->end())
        found =
            made->emplace(name, symbolicIcon(":/icons/" + QString::fromStdString(name) + ".svg"))
                .first;
    return found->second;
}

} // namespace orvane::app
