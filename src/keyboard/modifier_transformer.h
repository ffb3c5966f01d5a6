// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/modifiers.h"

#include <cstdint>

namespace orvane {

// Modifier flags as the shortcut store hands them out and keeps their values: one bit per
// modifier key, caps lock included.
using ModifierFlags = std::uint64_t;
namespace modifierFlag {
inline constexpr ModifierFlags capsLock = 1ull << 16;
inline constexpr ModifierFlags shift = 1ull << 17;
inline constexpr ModifierFlags control = 1ull << 18;
inline constexpr ModifierFlags option = 1ull << 19;
inline constexpr ModifierFlags command = 1ull << 20;
} // namespace modifierFlag

// Turns the store's flags into the modifier set that hot keys and layout translation take.
class ModifierTransformer {
public:
    // Only the four modifier bits count; caps lock and every other bit are ignored.
    constexpr ModifierSet carbonFlags(ModifierFlags flags) const {
        ModifierSet modifiers;
        if (flags & modifierFlag::command)
            modifiers |= Modifier::super;
        if (flags & modifierFlag::option)
            modifiers |= Modifier::alt;
        if (flags & modifierFlag::control)
            modifiers |= Modifier::control;
        if (flags & modifierFlag::shift)
            modifiers |= Modifier::shift;
        return modifiers;
    }
};

} // namespace orvane
