// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/status_notifier_item.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QImage>
#include <QtEndian>

namespace {

// The item's picture as the specification of StatusNotifierItem has it: width, height and ARGB
// pixels in network byte order.
struct ItemPixmap {
    // Both sizes are the picture's own pixels, and argb holds width × height × 4 bytes, one 32-bit
    // pixel after another, as pixmapsOf fills it.
    int width = 0;
    int height = 0;
    QByteArray argb;
};

// Marshalled as (sa(iiay)ss): icon name, pictures, title and text in that order, the ToolTip type
// that introspect declares; properties fills only the title.
struct ItemToolTip {
    QString iconName;
    QList<ItemPixmap> pixmaps;
    QString title;
    QString text;
};

// Writes the struct as (iiay); the field order must agree with operator>> below and with the
// a(iiay) type declared in introspect.
QDBusArgument& operator<<(QDBusArgument& out, const ItemPixmap& pixmap) {
    out.beginStructure();
    out << pixmap.width << pixmap.height << pixmap.argb;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, ItemPixmap& pixmap) {
    in.beginStructure();
    in >> pixmap.width >> pixmap.height >> pixmap.argb;
    in.endStructure();
    return in;
}
// The pixmap list goes out through the ItemPixmap operator above, which is why replaceQtItem
// registers QList<ItemPixmap> along with both structs before any reply is built.
QDBusArgument& operator<<(QDBusArgument& out, const ItemToolTip& tip) {
    out.beginStructure();
    out << tip.iconName << tip.pixmaps << tip.title << tip.text;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, ItemToolTip& tip) {
    in.beginStructure();
    in >> tip.iconName >> tip.pixmaps >> tip.title >> tip.text;
    in.endStructure();
    return in;
}

} // namespace

// Lets QVariant::fromValue carry both structs, so that properties can put them in a QVariantMap;
// qDBusRegisterMetaType in replaceQtItem then gives them their D-Bus signatures.
Q_DECLARE_METATYPE(ItemPixmap)
Q_DECLARE_METATYPE(ItemToolTip)

namespace orvane::app {
namespace {

// The path at which Qt's tray icon registers its item: qtItemConnection looks for an object there,
// and replaceQtItem takes the path over.
const QString itemPath = "/StatusNotifierItem";
const QString itemInterface = "org.kde.StatusNotifierItem";

// Converting to ARGB32 gives one native-endian quint32 per pixel, which qToBigEndian turns into
// network byte order. Each of the five sizes adds one entry.
QList<ItemPixmap> pixmapsOf(const QIcon& icon) {
    QList<ItemPixmap> pixmaps;
    for (const int size : {16, 22, 24, 32, 48}) {
        const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        ItemPixmap pixmap{image.width(), image.height(), {}};
        // Sized from the image, not from the requested size, since QIcon::pixmap may give a
        // smaller picture; the width, height and byte count then agree. At 22 × 22 the buffer is
        // 22 × 22 × 4 = 1936 bytes.
        pixmap.argb.resize(qsizetype(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<quint32*>(pixmap.argb.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian(line[x]);
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

// Qt names the connection of its n-th tray icon after the item's bus name.
QString qtItemConnection() {
    // Tries instance numbers 1 to 4 with this process's id, so a process with id 4242 first tries
    // org.kde.StatusNotifierItem-4242-1. The first connection that is up and holds an object at
    // itemPath is taken, and an empty name means none was found.
    for (int instance = 1; instance <= 4; ++instance) {
        const QString name = QString("org.kde.StatusNotifierItem-%1-%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(instance);
        // Naming a connection that was never opened gives one that is not connected, so the check
        // below passes over it.
        const QDBusConnection connection(name);
        if (connection.isConnected() && connection.objectRegisteredAt(itemPath))
            return name;
    }
    return {};
}

} // namespace

// Gives nullptr when no Qt item is found on the bus, and the caller then keeps Qt's icon as it is.
std::unique_ptr<MenuStatusNotifierItem> MenuStatusNotifierItem::replaceQtItem(Details details) {
    const QString name = qtItemConnection();
    if (name.isEmpty())
        return nullptr;
    // Registered before the item can answer, so the pictures and the tooltip marshal with their
    // a(iiay) and (sa(iiay)ss) signatures.
    qDBusRegisterMetaType<ItemPixmap>();
    qDBusRegisterMetaType<QList<ItemPixmap>>();
    qDBusRegisterMetaType<ItemToolTip>();
    std::unique_ptr<MenuStatusNotifierItem> item(
        new MenuStatusNotifierItem(std::move(details), name));
    QDBusConnection connection(name);
    // Qt's own object has to leave the path first, because a path that is already registered
    // cannot take another object.
    connection.unregisterObject(itemPath);
    if (!connection.registerVirtualObject(itemPath, item.get()))
        return nullptr;
    // Made once the item is registered. When it comes back empty, properties points Menu at
    // ExportedMenu::qtPath instead of ExportedMenu::path.
    item->menu_ = ExportedMenu::standInFrontOfQt(name);
    return item;
}

MenuStatusNotifierItem::MenuStatusNotifierItem(Details details, QString connectionName)
    : details_(std::move(details)), connectionName_(std::move(connectionName)) {}

// Unregisters on the connection that was named at construction, so the connection stops routing
// messages to this object before it is destroyed.
MenuStatusNotifierItem::~MenuStatusNotifierItem() {
    QDBusConnection(connectionName_).unregisterObject(itemPath);
}

// Built afresh for every Get and GetAll, so the icon's pictures are rendered again on each
// request. The overlay and attention lists are empty QList<ItemPixmap> values, so they marshal as
// a(iiay) like IconPixmap.
QVariantMap MenuStatusNotifierItem::properties() const {
    const QList<ItemPixmap> none;
    return {
        {"Category", "ApplicationStatus"},
        {"Id", QCoreApplication::applicationName()},
        {"Title", details_.title},
        {"Status", "Active"},
        {"WindowId", 0},
        {"IconName", details_.icon.name()},
        {"IconPixmap", QVariant::fromValue(pixmapsOf(details_.icon))},
        {"OverlayIconName", QString()},
        {"OverlayIconPixmap", QVariant::fromValue(none)},
        {"AttentionIconName", QString()},
        {"AttentionIconPixmap", QVariant::fromValue(none)},
        {"AttentionMovieName", QString()},
        {"ToolTip", QVariant::fromValue(ItemToolTip{{}, {}, details_.title, {}})},
        {"ItemIsMenu", true},
        {"Menu",
         QVariant::fromValue(QDBusObjectPath(menu_ ? ExportedMenu::path : ExportedMenu::qtPath))},
    };
}

// A virtual object receives every message sent to its path, so the Properties interface is
// answered here as well. Returning false tells Qt that the message was not handled.
bool MenuStatusNotifierItem::handleMessage(const QDBusMessage& message,
                                           const QDBusConnection& connection) {
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    if (message.interface() == propertiesInterface) {
        if (member == "GetAll") {
            connection.send(message.createReply(QVariant(properties())));
            return true;
        }
        // Get carries (interface, property), and only the property name is read. A name that is
        // not in the map gets an UnknownProperty error.
        if (member == "Get" && arguments.size() == 2) {
            const QVariantMap all = properties();
            const auto found = all.find(arguments[1].toString());
            if (found == all.end())
                connection.send(
                    message.createErrorReply(QDBusError::UnknownProperty, arguments[1].toString()));
            else
                connection.send(message.createReply(QVariant::fromValue(QDBusVariant(*found))));
            return true;
        }
        // Set and any other Properties call are left unhandled, since every property here is
        // read-only.
        return false;
    }
    // Without exactly two arguments the point is QPoint(0, 0). The call is queued on the
    // application object so that the reply below goes out first and the menu opens only after
    // handleMessage has returned.
    if (member == "Activate" || member == "ContextMenu") {
        const QPoint at =
            arguments.size() == 2 ? QPoint(arguments[0].toInt(), arguments[1].toInt()) : QPoint();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [show = details_.showMenu, at] { show(at); },
            Qt::QueuedConnection);
    }
    // SecondaryActivate and Scroll are acknowledged with an empty reply and do nothing else; any
    // other member is left unhandled.
    if (member == "Activate" || member == "ContextMenu" || member == "SecondaryActivate" ||
        member == "Scroll") {
        connection.send(message.createReply());
        return true;
    }
    return false;
}

// The declared types have to match the variants that properties and handleMessage send. The path
// argument is ignored, because the object is registered at itemPath only.
QString MenuStatusNotifierItem::introspect(const QString&) const {
    return R"xml(<interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="OverlayIconName" type="s" access="read"/>
  <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionMovieName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
</interface>
)xml";
}

} // namespace orvane::app
