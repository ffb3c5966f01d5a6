#include "app/menu_adapter.h"

#include <QMenu>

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

void addRow(QMenu& menu, const MenuItem& item, const IconSource& icons) {
    const QString title = QString::fromStdString(item.title);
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
    if (!item.keyEquivalent.empty())
        action->setShortcut(QKeySequence(QString::fromStdString("Ctrl+" + item.keyEquivalent)));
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
    menu.clear();
    menu.setSeparatorsCollapsible(false);
    for (const MenuItem& item : items)
        addRow(menu, item, icons);
}

QIcon symbolIcon(const std::string& name) {
    return QIcon(":/icons/" + QString::fromStdString(name) + ".svg");
}

} // namespace orvane::app
