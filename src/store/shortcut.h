// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The vocabulary of the shortcut store: the hot-key actions, the stored records, the value copy
// of one stored shortcut row, and the identifier that names a row in every context of the store.

#include "keyboard/modifier_transformer.h"

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace orvane {

enum class OrvaneShortcut : std::int64_t {
    moveWindowToNextDisplay = 0,
    moveWindowToPreviousDisplay = 1,
    moveAppWindowsToNextDisplay = 2,
    moveAppWindowsToPreviousDisplay = 3,
    moveRecentAppsToNextDisplay = 4,
    moveRecentAppsToPreviousDisplay = 5,
    none = 6,
};

inline constexpr std::array<OrvaneShortcut, 7> allOrvaneShortcuts = {
    OrvaneShortcut::moveWindowToNextDisplay,
    OrvaneShortcut::moveWindowToPreviousDisplay,
    OrvaneShortcut::moveAppWindowsToNextDisplay,
    OrvaneShortcut::moveAppWindowsToPreviousDisplay,
    OrvaneShortcut::moveRecentAppsToNextDisplay,
    OrvaneShortcut::moveRecentAppsToPreviousDisplay,
    OrvaneShortcut::none,
};

constexpr std::int64_t rawValue(OrvaneShortcut action) {
    return static_cast<std::int64_t>(action);
}

// Exactly the raw values 0 to 6 name an action.
constexpr std::optional<OrvaneShortcut> orvaneShortcutFromRaw(std::int64_t raw) {
    if (raw < 0 || raw > 6)
        return std::nullopt;
    return static_cast<OrvaneShortcut>(raw);
}

// The key code that stands for no key.
inline constexpr std::uint16_t unassignedKeyCode = 1000;

// The store's identifier of one row: equal for that row wherever it was read, usable as a key.
struct PersistentIdentifier {
    std::int64_t rowID = 0;
    // False for a row that no store holds yet: its first save makes it.
    bool inStore = true;
    auto operator<=>(const PersistentIdentifier&) const = default;
};

// A plain copy of one stored shortcut row, safe to hand to any thread.
struct AppShortcutSendable {
    PersistentIdentifier persistentIdentifier;
    OrvaneShortcut shortcutName = OrvaneShortcut::none;
    std::string hotkeySignature;
    std::uint32_t sigIG = 0;
    bool useCommand = false;
    bool useOption = false;
    bool useControl = false;
    bool useShift = false;
    std::uint16_t keyCode = unassignedKeyCode;

    constexpr ModifierFlags modifierFlags() const {
        return (useCommand ? modifierFlag::command : 0) | (useOption ? modifierFlag::option : 0) |
               (useControl ? modifierFlag::control : 0) | (useShift ? modifierFlag::shift : 0);
    }

    // At least one modifier and a key.
    constexpr bool holdsShortcut() const {
        return (useCommand || useOption || useControl || useShift) && keyCode != unassignedKeyCode;
    }
};

// One stored shortcut row as a context of the store holds it: the fields of its value copy, but
// one row of one context, used only on that context's thread. Two references are the same row
// exactly when their identifiers are equal, whatever their fields say.
struct AppShortcut : AppShortcutSendable {
    bool operator==(const AppShortcut& other) const {
        return persistentIdentifier == other.persistentIdentifier;
    }

    // The copy that may cross threads, showing the row as it is now.
    AppShortcutSendable sendable() const { return *this; }
};

// A row for the action that is in no store yet: its signature and the signature's code, no
// modifier, no key.
AppShortcut newAppShortcut(OrvaneShortcut action, const std::string& hotkeySignature);
// A row for the action that the store could not make: no signature until its first save makes
// it, no modifier, no key.
AppShortcut unstoredAppShortcut(OrvaneShortcut action);

} // namespace orvane
