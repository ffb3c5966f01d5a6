// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/shortcut.h"

#include "support/four_char_code.h"

namespace orvane {

AppShortcut newAppShortcut(OrvaneShortcut action, const std::string& hotkeySignature) {
    AppShortcut row;
    row.shortcutName = action;
    row.hotkeySignature = hotkeySignature;
    // Four one-byte characters always fit the 32-bit code.
    row.sigIG = static_cast<std::uint32_t>(fourCharCode(hotkeySignature));
    return row;
}

AppShortcut unstoredAppShortcut(OrvaneShortcut action) {
    AppShortcut row;
    row.persistentIdentifier.inStore = false;
    row.shortcutName = action;
    return row;
}

} // namespace orvane
