// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace orvane::testing {

// A row written by hand with values no recording makes (the values of its columns after the
// identifier, in column order), and why a load leaves it out.
struct UnreadableRow {
    std::string values, reason;
};

inline const UnreadableRow unreadableRows[] = {
    {"42, 'QZab', 1, 0, 0, 0, 0, 1000", "shortcutName holds '42', not a whole number from 0 to 6"},
    {"-1, 'QZab', 1, 0, 0, 0, 0, 1000", "shortcutName holds '-1', not a whole number from 0 to 6"},
    {"NULL, 'QZab', 1, 0, 0, 0, 0, 1000",
     "shortcutName holds NULL, not a whole number from 0 to 6"},
    {"'two', 'QZab', 1, 0, 0, 0, 0, 1000",
     "shortcutName holds 'two', not a whole number from 0 to 6"},
    {"2.5, 'QZab', 1, 0, 0, 0, 0, 1000",
     "shortcutName holds '2.5', not a whole number from 0 to 6"},
    {"2, NULL, 1, 0, 0, 0, 0, 1000", "hotkeySignature holds NULL, not text"},
    {"2, 'QZab', -1, 0, 0, 0, 0, 1000",
     "sigIG holds '-1', not a whole number from 0 to 4294967295"},
    {"2, 'QZab', 1, 2, 0, 0, 0, 1000", "useCommand holds '2', not a whole number from 0 to 1"},
    {"2, 'QZab', 1, 0, 0, 0, 'yes', 1000", "useShift holds 'yes', not a whole number from 0 to 1"},
    {"2, 'QZab', 1, 0, 0, 0, 0, 70000",
     "keyCode holds '70000', not a whole number from 0 to 65535"},
};

} // namespace orvane::testing
