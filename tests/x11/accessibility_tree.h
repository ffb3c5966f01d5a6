// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a screen reader reads of the programs on the test desktop: the AT-SPI accessibility tree.
// A test starts a session bus of its own (SessionBus), starts the program with the bus's
// environment() (Qt then speaks AT-SPI whether or not a screen reader runs), and reads the tree
// through AccessibilityTree as Orca would: each object's name, description, role and states.
// The accessibility bus itself is started on demand by at-spi2-core's bus launcher.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::testing {

// A D-Bus session bus (dbus-daemon) for the programs a test starts; it ends with the value.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool running() const { return !address_.empty(); }
    // Why it did not start.
    const std::string& problem() const { return problem_; }
    const std::string& address() const { return address_; }
    // What a program started on the desktop needs, as env takes it, to be read through AT-SPI.
    std::vector<std::string> environment() const;

private:
    std::string address_;
    int pid_ = -1;
    std::string problem_;
};

// One object of the tree: the bus name of its program and its object path.
struct AccessibleObject {
    std::string service;
    std::string path;
    bool operator==(const AccessibleObject&) const = default;
};

// The AT-SPI states that tests ask about, by their numbers in at-spi2-core's AtspiStateType.
enum class AccessibleState : unsigned {
    checked = 4,
    enabled = 8,
    focusable = 11,
    focused = 12,
    sensitive = 24,
    showing = 25,
    visible = 30,
};

class AccessibilityTree {
public:
    // Connects to the accessibility bus of the session bus; check connected() and problem().
    explicit AccessibilityTree(const SessionBus& bus);
    ~AccessibilityTree();
    AccessibilityTree(const AccessibilityTree&) = delete;
    AccessibilityTree& operator=(const AccessibilityTree&) = delete;

    bool connected() const { return connected_; }
    const std::string& problem() const { return problem_; }

    // The programs that registered with the accessibility registry, and the one of that name.
    std::vector<AccessibleObject> applications();
    std::optional<AccessibleObject> application(const std::string& name);

    std::string name(const AccessibleObject& object);
    std::string description(const AccessibleObject& object);
    std::string roleName(const AccessibleObject& object);
    bool hasState(const AccessibleObject& object, AccessibleState state);
    std::vector<AccessibleObject> children(const AccessibleObject& object);
    // Every object from the given one down, in the order shown (depth first), that matches.
    std::vector<AccessibleObject>
    findAll(const AccessibleObject& from,
            const std::function<bool(const AccessibleObject&)>& matches);
    // Every object of the program of that name with that accessible name.
    std::vector<AccessibleObject> named(const std::string& application, const std::string& name);

private:
    std::string property(const AccessibleObject& object, const char* name);

    std::string connectionName_;
    bool connected_ = false;
    std::string problem_;
};

} // namespace orvane::testing
