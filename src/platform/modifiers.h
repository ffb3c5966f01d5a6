// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The modifier keys of a hot key or of a key translation, named as on a Linux keyboard: Super
// is the key the shortcuts call command, Alt the one they call option.

#include <compare>
#include <cstdint>

namespace orvane {

enum class Modifier : std::uint8_t { shift = 1, control = 2, alt = 4, super = 8 };

class ModifierSet {
public:
    constexpr ModifierSet() = default;
    constexpr ModifierSet(Modifier modifier) : bits_(static_cast<std::uint8_t>(modifier)) {}

    constexpr bool contains(Modifier modifier) const {
        return (bits_ & static_cast<std::uint8_t>(modifier)) != 0;
    }
    constexpr bool empty() const { return bits_ == 0; }

    constexpr ModifierSet operator|(ModifierSet other) const {
        return ModifierSet(bits_ | other.bits_);
    }
    constexpr ModifierSet operator&(ModifierSet other) const {
        return ModifierSet(bits_ & other.bits_);
    }
    constexpr ModifierSet& operator|=(ModifierSet other) { return *this = *this | other; }
    constexpr auto operator<=>(const ModifierSet&) const = default;

private:
    explicit constexpr ModifierSet(unsigned bits) : bits_(static_cast<std::uint8_t>(bits)) {}

    std::uint8_t bits_ = 0;
};

constexpr ModifierSet operator|(Modifier first, Modifier second) {
    return ModifierSet(first) | second;
}

} // namespace orvane
