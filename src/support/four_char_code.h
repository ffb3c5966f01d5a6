// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Mac OS Roman bytes of a UTF-8 text, or nothing when a character has no Mac OS Roman byte
// (or the text is not valid UTF-8). No character is ever replaced.
std::optional<std::string> encodeMacRoman(std::string_view utf8);

// The bytes of the text's Mac OS Roman encoding packed high byte first into a 64-bit code:
// "abcd" is 0x61626364. A text that cannot be encoded gives 0, and so does the empty text;
// bytes beyond the eighth push the first ones out of the top.
std::int64_t fourCharCode(std::string_view utf8);

} // namespace orvane
