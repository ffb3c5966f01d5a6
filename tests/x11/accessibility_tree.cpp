// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accessibility_tree.h"

#include "processes.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <atomic>
#include <csignal>
#include <sstream>

namespace orvane::testing {
namespace {

// Each blocking D-Bus call waits up to 10 seconds for its reply.
constexpr int callTimeoutMilliseconds = 10000;

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

// The reply's first argument, or an invalid value when the call failed.
QVariant call(const QDBusConnection& connection, const QString& service, const QString& path,
              const QString& interface, const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // The call blocks until the reply arrives or the timeout passes. An error reply, or a reply
    // with no arguments, gives an invalid QVariant, which callers turn into an empty string, an
    // empty list or false.
    const QDBusMessage reply = connection.call(message, QDBus::Block, callTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().front();
}

// The a(so) of GetChildren: one (bus name, object path) per child.
std::vector<AccessibleObject> objects(const QVariant& value) {
    std::vector<AccessibleObject> found;
    // A failed call gives an invalid value, which cannot be read as a D-Bus argument, so the
    // result is an empty list.
    if (!value.canConvert<QDBusArgument>())
        return found;
    const auto argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString service;
        QDBusObjectPath path;
        // Each element is a structure of a bus name and an object path, read in that order.
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        found.push_back({service.toStdString(), path.path().toStdString()});
    }
    argument.endArray();
    return found;
}

std::string uniqueName(const char* kind) {
    // The atomic counter keeps names distinct across threads. Qt's connectToBus returns any
    // existing connection that has the same name, so two names must never be equal.
    static std::atomic<int> count = 0;
    return std::string("orvane-test-") + kind + "-" + std::to_string(++count);
}

} // namespace

// dbus-daemon prints its address and pid, forks into the background and lets the pipe go.
SessionBus::SessionBus() {
    // With --print-address=1 and --print-pid=1, dbus-daemon writes the address on the first line
    // of standard output and the pid on the second.
    const Finished started =
        runProgram({"dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"});
    std::istringstream lines(started.output);
    std::string address, pid;
    std::getline(lines, address);
    std::getline(lines, pid);
    // A nonzero exit or either line missing counts as a failure. address_ then stays empty, so
    // running() reports false.
    if (started.status != 0 || address.empty() || pid.empty()) {
        problem_ = "dbus-daemon did not start: " + started.output;
        return;
    }
    address_ = address;
    pid_ = std::stoi(pid);
}

// The accessibility bus launcher that the bus started ends when it sees the bus go.
SessionBus::~SessionBus() {
    // pid_ keeps its initial -1 when the daemon did not start, so nothing is signalled.
    if (pid_ > 0)
        ::kill(pid_, SIGTERM);
}

std::vector<std::string> SessionBus::environment() const {
    return {"DBUS_SESSION_BUS_ADDRESS=" + address_, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"};
}

AccessibilityTree::AccessibilityTree(const SessionBus& bus) {
    if (!bus.running()) {
        problem_ = "no session bus: " + bus.problem();
        return;
    }
    // This session connection is used only to ask the session bus for the accessibility bus's
    // address.
    const QString sessionName = qtext(uniqueName("session"));
    QString accessibilityAddress;
    {
        // The block ends the QDBusConnection object before disconnectFromBus closes the named
        // connection.
        const QDBusConnection session =
            QDBusConnection::connectToBus(qtext(bus.address()), sessionName);
        // An invalid reply converts to an empty string, which the check below reports as a missing
        // accessibility bus.
        accessibilityAddress =
            call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress").toString();
    }
    QDBusConnection::disconnectFromBus(sessionName);
    if (accessibilityAddress.isEmpty()) {
        problem_ = "the session bus gives no accessibility bus (is at-spi2-core installed?)";
        return;
    }
    // The connection is kept by name. Every query below looks it up through that name, and the
    // destructor uses it to disconnect.
    connectionName_ = uniqueName("accessibility");
    connected_ =
        QDBusConnection::connectToBus(accessibilityAddress, qtext(connectionName_)).isConnected();
    if (!connected_)
        problem_ = "cannot connect to the accessibility bus " + accessibilityAddress.toStdString();
}

AccessibilityTree::~AccessibilityTree() {
    // The name is empty when the constructor returned early, so there is nothing to disconnect.
    if (!connectionName_.empty())
        QDBusConnection::disconnectFromBus(qtext(connectionName_));
}

std::vector<AccessibleObject> AccessibilityTree::applications() {
    // The children of the registry's root object are the registered applications.
    return children({"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"});
}

std::optional<AccessibleObject> AccessibilityTree::application(const std::string& wanted) {
    // Each comparison is one D-Bus Name query, and the first application that matches is returned.
    for (const AccessibleObject& each : applications())
        if (name(each) == wanted)
            return each;
    return std::nullopt;
}

std::string AccessibilityTree::property(const AccessibleObject& object, const char* which) {
    // Properties.Get answers with a variant wrapped in QDBusVariant, which is unwrapped before
    // conversion. A failed call yields an empty string.
    const QVariant value =
        call(QDBusConnection(qtext(connectionName_)), qtext(object.service), qtext(object.path),
             "org.freedesktop.DBus.Properties", "Get", {"org.a11y.atspi.Accessible", which});
    return value.value<QDBusVariant>().variant().toString().toStdString();
}

std::string AccessibilityTree::name(const AccessibleObject& object) {
    return property(object, "Name");
}

std::string AccessibilityTree::description(const AccessibleObject& object) {
    return property(object, "Description");
}

std::string AccessibilityTree::roleName(const AccessibleObject& object) {
    // Unlike Name and Description, the role name comes from a method call rather than a property.
    return call(QDBusConnection(qtext(connectionName_)), qtext(object.service), qtext(object.path),
                "org.a11y.atspi.Accessible", "GetRoleName")
        .toString()
        .toStdString();
}

// The states come as a bit set in two 32-bit words.
bool AccessibilityTree::hasState(const AccessibleObject& object, AccessibleState state) {
    const QVariant value = call(QDBusConnection(qtext(connectionName_)), qtext(object.service),
                                qtext(object.path), "org.a11y.atspi.Accessible", "GetState");
    const auto words = qdbus_cast<QList<uint>>(value);
    const auto bit = static_cast<unsigned>(state);
    // The state number picks a word and a bit: focused (12) is bit 12 of word 0, and visible (30)
    // is bit 30 of word 0. A failed call gives no words, so every state reads as absent.
    return bit / 32 < unsigned(words.size()) && (words[bit / 32] >> (bit % 32) & 1u) != 0;
}

std::vector<AccessibleObject> AccessibilityTree::children(const AccessibleObject& object) {
    return objects(call(QDBusConnection(qtext(connectionName_)), qtext(object.service),
                        qtext(object.path), "org.a11y.atspi.Accessible", "GetChildren"));
}

std::vector<AccessibleObject>
AccessibilityTree::findAll(const AccessibleObject& from,
                           const std::function<bool(const AccessibleObject&)>& matches) {
    std::vector<AccessibleObject> found;
    // The search is depth first and pre-order: an object is listed before everything below it.
    if (matches(from))
        found.push_back(from);
    for (const AccessibleObject& child : children(from)) {
        // A child that is the object itself is skipped, so an object listing itself does not
        // recurse without end.
        if (child == from)
            continue;
        auto below = findAll(child, matches);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

std::vector<AccessibleObject> AccessibilityTree::named(const std::string& application,
                                                       const std::string& wanted) {
    // this-> is needed because the parameter named application hides the member function of that
    // name.
    const auto program = this->application(application);
    if (!program)
        return {};
    // Each object visited costs one Name query. An unknown program gives an empty list.
    return findAll(*program, [&](const AccessibleObject& each) { return name(each) == wanted; });
}

} // namespace orvane::testing
