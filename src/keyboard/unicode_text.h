// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The few Unicode operations the keyboard layer needs on UTF-8 text: full case mappings (so the
// sharp s upper-cases to two letters), canonical equivalence, and user-perceived characters.

#include <string>
#include <string_view>

namespace orvane::unicode {

// Full case mappings without locale tailoring.
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
// The canonical composition (NFC), so that canonically equivalent texts compare equal.
std::string composed(std::string_view text);
// True for exactly one grapheme cluster: "é" written with a combining accent counts as one.
bool isSingleCharacter(std::string_view text);

} // namespace orvane::unicode
