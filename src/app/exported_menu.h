// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Qt exports the tray icon's menu over com.canonical.dbusmenu for a StatusNotifierItem host to
// draw, and names the key of each key hint as Qt writes it: "," for Ctrl+,. A host that draws
// the menu with GTK (Xfce's panel, through libdbusmenu-gtk) reads the key by its X keysym name
// ("comma") and shows no hint for a name it does not know. This object stands in front of Qt's
// exported menu on the same connection: it passes every call on to Qt's and its answer back,
// with the keys under their keysym names, so that Qt's menu stays the one the hosts draw. A
// single property (GetProperty), which Qt answers with no value, comes from the row's properties.

#include <QDBusVirtualObject>
#include <QTimer>
#include <memory>

namespace orvane::app {

class ExportedMenu final : public QDBusVirtualObject {
public:
    // Where the object stands, for the item's "Menu" property.
    static const QString path;
    // Where Qt exports the tray icon's menu, the item's "Menu" when nothing stands in front.
    static const QString qtPath;

    // On the connection where Qt exports the menu; nothing when Qt exports none there.
    static std::unique_ptr<ExportedMenu> standInFrontOfQt(const QString& connectionName);
    ~ExportedMenu() override;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    explicit ExportedMenu(QString connectionName);
    bool answerProperty(const QDBusMessage& message, const QDBusConnection& connection) const;
    // Tells the hosts once that the menu changed, after a burst of Qt's changes: a drawing of the
    // menu changes every row.
    void announceChange();

    QString connectionName_;
    QTimer changed_;
    // The menu's revision as the hosts see it: each announced change raises it.
    uint revision_ = 1;
};

// The standard interface of D-Bus objects' properties, which the hosts read the item and the
// menu through.
inline const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// A key of a key hint under its X keysym name ("comma" for ","); modifiers and names that are
// no single character ("F1", "plus") stay as they are.
QString keysymName(const QString& key);

} // namespace orvane::app
