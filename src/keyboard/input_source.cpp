// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboard/input_source.h"

#include <array>
#include <cstdio>
#include <random>

namespace orvane {
namespace {

// A version 4 UUID in the usual upper-case form.
std::string randomUUID() {
    // One generator per thread, seeded once from random_device, so callers on different threads
    // never share its state.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::array<std::uint8_t, 16> bytes{};
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    // Sets the version nibble to 4 and the top two bits of byte 8 to 10, which mark the standard
    // variant.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping of 32 hex digits.
        if (index == 4 || index == 6 || index == 8 || index == 10)
            text += '-';
        char digits[3];
        // Two upper-case hex digits plus the terminator fill the three-byte buffer exactly.
        std::snprintf(digits, sizeof digits, "%02X", bytes[index]);
        text += digits;
    }
    return text;
}

} // namespace

// Only the id has a fallback; every other property is copied as the platform reported it.
InputSource InputSource::from(const platform::InputSourceProperties& properties) {
    return {
        .id = properties.id ? *properties.id : randomUUID(),
        .modeID = properties.modeID,
        .isASCIICapable = properties.isASCIICapable,
        .isEnableCapable = properties.isEnableCapable,
        .isSelectCapable = properties.isSelectCapable,
        .isEnabled = properties.isEnabled,
        .isSelected = properties.isSelected,
        .localizedName = properties.localizedName,
        .source = properties.reference,
    };
}

} // namespace orvane
