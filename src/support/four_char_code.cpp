// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/four_char_code.h"

#include <algorithm>
#include <array>

namespace orvane {
namespace {

// Unicode code points of the Mac OS Roman bytes 0x80 to 0xFF; 0x00 to 0x7F are ASCII.
constexpr std::array<char32_t, 128> macRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3,
    0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3,
    0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA,
    0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE,
    0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Decodes one UTF-8 sequence at the front of text; nothing for a malformed or overlong one.
std::optional<char32_t> takeCodePoint(std::string_view& text) {
    // The text must not be empty; encodeMacRoman calls this only while bytes remain. The lead byte
    // gives the length: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx three, 11110xxx four. A stray
    // continuation byte or a lead from 0xF8 up gives 0 and fails.
    const auto lead = static_cast<unsigned char>(text.front());
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    if (length == 0 || text.size() < static_cast<std::size_t>(length))
        return std::nullopt;
    // The mask keeps only the lead's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4. For
    // example, "é" is C3 A9, so (0x03 << 6) | 0x29 = 0xE9.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        point = (point << 6) | (next & 0x3F);
    }
    // This is the smallest code point each length may carry. It rejects overlong forms such as C0
    // 80, values past U+10FFFF, and UTF-16 surrogates.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return std::nullopt;
    // The text is consumed only on success.
    text.remove_prefix(length);
    return point;
}

std::optional<char> macRomanByte(char32_t point) {
    if (point < 0x80)
        return static_cast<char>(point);
    // Linear search over the 128 high entries. An entry's index plus 0x80 is its byte.
    const auto* found = std::find(macRomanHigh.begin(), macRomanHigh.end(), point);
    if (found == macRomanHigh.end())
        return std::nullopt;
    return static_cast<char>(0x80 + (found - macRomanHigh.begin()));
}

} // namespace

std::optional<std::string> encodeMacRoman(std::string_view utf8) {
    std::string bytes;
    // The first character that cannot be decoded or has no byte fails the whole text. No partial
    // bytes are returned.
    while (!utf8.empty()) {
        const auto point = takeCodePoint(utf8);
        if (!point)
            return std::nullopt;
        const auto byte = macRomanByte(*point);
        if (!byte)
            return std::nullopt;
        bytes += *byte;
    }
    return bytes;
}

std::int64_t fourCharCode(std::string_view utf8) {
    const auto bytes = encodeMacRoman(utf8);
    if (!bytes)
        return 0;
    // Packing in an unsigned value keeps every shift defined. The final cast turns eight bytes
    // whose first byte is 0x80 or higher into a negative code.
    std::uint64_t code = 0;
    for (const char byte : *bytes)
        code = (code << 8) | static_cast<unsigned char>(byte);
    return static_cast<std::int64_t>(code);
}

} // namespace orvane
