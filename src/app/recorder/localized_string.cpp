// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/recorder/localized_string.h"

#include <array>
#include <utility>

namespace orvane::app {
namespace {

// English, as Linux desktops print shortcuts: the modifiers by name, each followed by a plus.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> english = {{
    {"⌃", "Ctrl+"},
    {"⌥", "Alt+"},
    {"⇧", "Shift+"},
    {"⌘", "Super+"},
}};

} // namespace

std::string localizedString(std::string_view key) {
    for (const auto& [entry, text] : english)
        if (entry == key)
            return std::string(text);
    return std::string(key);
}

} // namespace orvane::app
