// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A StatusNotifierItem host (Xfce's panel, KDE Plasma) draws a Qt tray icon's exported menu
// itself, but only on a right click: Qt tells every host that its icon is not a menu
// (ItemIsMenu false), so a left click asks the application to act (Activate) and the
// application can only open a menu of its own, unlike the host's and over the panel. Orvane's
// icon is its menu. This item takes the place of Qt's item on Qt's own connection, says that
// the icon is a menu, and points the host at the menu that Qt exports there (through
// ExportedMenu, with the key names that hosts read), so that both clicks show the host's menu.

#include "app/exported_menu.h"

#include <QDBusVirtualObject>
#include <QIcon>
#include <QPoint>
#include <functional>
#include <memory>

namespace orvane::app {

class MenuStatusNotifierItem final : public QDBusVirtualObject {
public:
    struct Details {
        QString title;
        QIcon icon; // its name, when it has one, is the theme icon the host draws
        // A host that still asks the application to show the menu, with where it was asked.
        std::function<void(QPoint)> showMenu;
    };

    // Replaces the item of the tray icon that Qt has just shown; nothing when Qt shows none
    // (no host), and then the icon stays as Qt made it.
    static std::unique_ptr<MenuStatusNotifierItem> replaceQtItem(Details details);
    ~MenuStatusNotifierItem() override;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    MenuStatusNotifierItem(Details details, QString connectionName);
    QVariantMap properties() const;

    Details details_;
    QString connectionName_;
    // Qt's menu with the key names that hosts read; Qt's own when it could not stand there.
    std::unique_ptr<ExportedMenu> menu_;
};

} // namespace orvane::app
