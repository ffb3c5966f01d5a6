// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/exported_menu.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <xkbcommon/xkbcommon.h>

namespace {

// A row of the menu's layout with its submenu's rows (D-Bus "(ia{sv}av)"), and a row's
// properties alone ("(ia{sv})"), as com.canonical.dbusmenu sends them.
struct LayoutRow {
    // The row's dbusmenu id, with 0 as the root of the menu.
    int id = 0;
    QVariantMap properties;
    // Nested rows; each one is marshalled as a variant.
    QList<LayoutRow> children;
};

struct RowProperties {
    int id = 0;
    QVariantMap properties;
};

// Each child comes in a variant of its own.
QDBusArgument& operator<<(QDBusArgument& out, const LayoutRow& row) {
    // Fields are written in the signature's order, id, properties, children, and reading must
    // follow the same order.
    out.beginStructure();
    out << row.id << row.properties;
    // The children's array is declared with variant elements, giving "av" even when it is empty.
    out.beginArray(qMetaTypeId<QDBusVariant>());
    for (const LayoutRow& child : row.children)
        out << QDBusVariant(QVariant::fromValue(child));
    out.endArray();
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, LayoutRow& row) {
    in.beginStructure();
    in >> row.id >> row.properties;
    in.beginArray();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
        // Each variant holds a QDBusArgument, which qdbus_cast unpacks through this same operator,
        // one level down at a time.
        row.children.append(qdbus_cast<LayoutRow>(child.variant()));
    }
    in.endArray();
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const RowProperties& row) {
    out.beginStructure();
    out << row.id << row.properties;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, RowProperties& row) {
    in.beginStructure();
    in >> row.id >> row.properties;
    in.endStructure();
    return in;
}

} // namespace

// These declarations stand at global scope, where the types from the anonymous namespace above are
// visible.
Q_DECLARE_METATYPE(LayoutRow)
Q_DECLARE_METATYPE(RowProperties)

namespace orvane::app {
namespace {

// Both the messages this object answers and the signals it subscribes to use this interface name.
const QString menuInterface = "com.canonical.dbusmenu";

// A key hint: one list per key press, modifiers first, the key last.
using KeyHint = QList<QStringList>;

QVariant withKeysymNames(const QVariant& shortcut) {
    // A hint such as {{"Control", ","}} becomes {{"Control", "comma"}}: names longer than one
    // character pass unchanged.
    auto presses = qdbus_cast<KeyHint>(shortcut);
    for (QStringList& press : presses)
        for (QString& key : press)
            key = keysymName(key);
    return QVariant::fromValue(presses);
}

void nameKeys(QVariantMap& properties) {
    // Only the "shortcut" property is rewritten; every other property is left as Qt gave it.
    const auto shortcut = properties.find("shortcut");
    if (shortcut != properties.end())
        *shortcut = withKeysymNames(*shortcut);
}

void nameKeys(LayoutRow& row) {
    // The rewrite walks the whole subtree, so every submenu's hints are named as well.
    nameKeys(row.properties);
    for (LayoutRow& child : row.children)
        nameKeys(child);
}

} // namespace

// This object answers at path, while Qt's own exported menu stays at qtPath and serves as its
// source.
const QString ExportedMenu::path = "/Menu";
const QString ExportedMenu::qtPath = "/MenuBar";

QString keysymName(const QString& key) {
    const QList<uint> characters = key.toUcs4();
    // Only a single code point is mapped: "F5" or an empty key comes back unchanged.
    if (characters.size() != 1)
        return key;
    const xkb_keysym_t symbol = xkb_utf32_to_keysym(characters.front());
    char name[64];
    // An unmapped character, or a name that does not fit into the buffer's 64 bytes, leaves the
    // key as it was.
    if (symbol == XKB_KEY_NoSymbol || xkb_keysym_get_name(symbol, name, sizeof name) <= 0)
        return key;
    return QString::fromLatin1(name);
}

std::unique_ptr<ExportedMenu> ExportedMenu::standInFrontOfQt(const QString& connectionName) {
    QDBusConnection connection(connectionName);
    // There is nothing to stand in front of unless Qt has already exported its menu at qtPath on
    // this connection.
    if (!connection.isConnected() || !connection.objectRegisteredAt(qtPath))
        return nullptr;
    // The types are registered before any message that uses them is marshalled.
    qDBusRegisterMetaType<LayoutRow>();
    qDBusRegisterMetaType<RowProperties>();
    qDBusRegisterMetaType<QList<RowProperties>>();
    qDBusRegisterMetaType<KeyHint>();
    std::unique_ptr<ExportedMenu> menu(new ExportedMenu(connectionName));
    if (!connection.registerVirtualObject(path, menu.get()))
        return nullptr;
    // Qt announces its changes at its own path; the bus hands them back to this connection too.
    for (const char* change : {"LayoutUpdated", "ItemsPropertiesUpdated"})
        connection.connect(connection.baseService(), qtPath, menuInterface, change, &menu->changed_,
                           SLOT(start()));
    return menu;
}

ExportedMenu::ExportedMenu(QString connectionName) : connectionName_(std::move(connectionName)) {
    changed_.setSingleShot(true);
    changed_.setInterval(0);
    QObject::connect(&changed_, &QTimer::timeout, &changed_, [this] { announceChange(); });
}

ExportedMenu::~ExportedMenu() {
    QDBusConnection connection(connectionName_);
    // The arguments repeat those of the connect calls exactly, as disconnect needs them to match.
    for (const char* change : {"LayoutUpdated", "ItemsPropertiesUpdated"})
        connection.disconnect(connection.baseService(), qtPath, menuInterface, change, &changed_,
                              SLOT(start()));
    connection.unregisterObject(path);
}

// Whatever changed, the hosts read the whole layout again: the menu is small.
void ExportedMenu::announceChange() {
    QDBusMessage signal = QDBusMessage::createSignal(path, menuInterface, "LayoutUpdated");
    // The revision rises on each announcement, and parent 0 names the root, so hosts reread the
    // whole layout.
    signal << ++revision_ << 0;
    QDBusConnection(connectionName_).send(signal);
}

bool ExportedMenu::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // Other interfaces are left unhandled.
    if (message.interface() != menuInterface && message.interface() != propertiesInterface)
        return false;
    const QString member = message.member();
    // GetProperty alone is answered here; every other call is forwarded to Qt's object at qtPath
    // under the same interface, member and arguments.
    if (member == "GetProperty" && message.interface() == menuInterface)
        return answerProperty(message, connection);
    QDBusMessage call = QDBusMessage::createMethodCall(connection.baseService(), qtPath,
                                                       message.interface(), member);
    call.setArguments(message.arguments());
    // Qt's object lives on this connection: it answers at once, without the bus.
    const QDBusMessage answer = connection.call(call);
    if (answer.type() == QDBusMessage::ErrorMessage) {
        // Qt's error is handed on with its name and message unchanged.
        connection.send(message.createErrorReply(answer.errorName(), answer.errorMessage()));
        return true;
    }
    QVariantList values = answer.arguments();
    // The reply's revision is replaced with this object's own, so that it matches the
    // LayoutUpdated signals sent from this path; the keys in the hints are renamed throughout the
    // layout.
    if (member == "GetLayout" && values.size() == 2) {
        auto layout = qdbus_cast<LayoutRow>(values[1]);
        nameKeys(layout);
        values = {revision_, QVariant::fromValue(layout)};
    } else if (member == "GetGroupProperties" && values.size() == 1) {
        // Group properties have their shortcut hints renamed row by row, in the same form as the
        // layout.
        auto rows = qdbus_cast<QList<RowProperties>>(values[0]);
        for (RowProperties& row : rows)
            nameKeys(row.properties);
        values = {QVariant::fromValue(rows)};
    }
    // Other replies, such as those of Event and AboutToShow, pass through unchanged.
    connection.send(message.createReply(values));
    return true;
}

// Qt answers GetProperty with no value at all, which cannot be sent: the property is read from
// the row's properties, as GetGroupProperties gives them.
bool ExportedMenu::answerProperty(const QDBusMessage& message,
                                  const QDBusConnection& connection) const {
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 2) {
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, "id and name expected"));
        return true;
    }
    const QString name = arguments[1].toString();
    QDBusMessage call = QDBusMessage::createMethodCall(connection.baseService(), qtPath,
                                                       menuInterface, "GetGroupProperties");
    // Qt is asked for this one row and this one property only.
    call << QVariant::fromValue(QList<int>{arguments[0].toInt()}) << QStringList{name};
    const QDBusMessage answer = connection.call(call);
    const auto rows = answer.arguments().size() == 1
                          ? qdbus_cast<QList<RowProperties>>(answer.arguments()[0])
                          : QList<RowProperties>();
    // An unknown row, or a row without the property, is answered with InvalidArgs.
    if (rows.isEmpty() || !rows.front().properties.contains(name)) {
        connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                                 "no property " + name + " on that row"));
        return true;
    }
    QVariantMap properties = rows.front().properties;
    // Renaming here makes a "shortcut" read on its own match its form in GetLayout.
    nameKeys(properties);
    // The value is wrapped as a QDBusVariant so that the reply carries the "v" that GetProperty
    // declares.
    connection.send(message.createReply(QVariant::fromValue(QDBusVariant(properties[name]))));
    return true;
}

QString ExportedMenu::introspect(const QString&) const {
    // The description advertises the whole dbusmenu interface at this path, since its calls are
    // answered here or forwarded to Qt.
    return R"xml(<interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout"><arg name="parentId" type="i" direction="in"/><arg name="recursionDepth" type="i" direction="in"/><arg name="propertyNames" type="as" direction="in"/><arg name="revision" type="u" direction="out"/><arg name="layout" type="(ia{sv}av)" direction="out"/></method>
  <method name="GetGroupProperties"><arg name="ids" type="ai" direction="in"/><arg name="propertyNames" type="as" direction="in"/><arg name="properties" type="a(ia{sv})" direction="out"/></method>
  <method name="GetProperty"><arg name="id" type="i" direction="in"/><arg name="name" type="s" direction="in"/><arg name="value" type="v" direction="out"/></method>
  <method name="Event"><arg name="id" type="i" direction="in"/><arg name="eventId" type="s" direction="in"/><arg name="data" type="v" direction="in"/><arg name="timestamp" type="u" direction="in"/></method>
  <method name="EventGroup"><arg name="events" type="a(isvu)" direction="in"/><arg name="idErrors" type="ai" direction="out"/></method>
  <method name="AboutToShow"><arg name="id" type="i" direction="in"/><arg name="needUpdate" type="b" direction="out"/></method>
  <method name="AboutToShowGroup"><arg name="ids" type="ai" direction="in"/><arg name="updatesNeeded" type="ai" direction="out"/><arg name="idErrors" type="ai" direction="out"/></method>
  <signal name="ItemsPropertiesUpdated"><arg name="updatedProps" type="a(ia{sv})"/><arg name="removedProps" type="a(ias)"/></signal>
  <signal name="LayoutUpdated"><arg name="revision" type="u"/><arg name="parent" type="i"/></signal>
</interface>
)xml";
}

} // namespace orvane::app
