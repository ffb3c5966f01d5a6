// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/four_char_code.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <iconv.h>

namespace orvane {
namespace {

TEST(FourCharCode, PacksMacRomanBytesHighByteFirst) {
    struct Case {
        std::string_view text;
        std::int64_t code;
    };
    const Case cases[] = {
        {"abcd", 0x61626364},
        {"ab", 0x6162},
        {"", 0},
        {"\u00E9", 0x8E}, // é is byte 0x8E
        {"QZa9", 0x515A6139},
        {"\u20AC\u2122\u00DF\u02C7", 0xDBAAA7FF}, // €, ™, ß and ˇ from the upper half
        {"\u4E2D", 0},                            // no Mac OS Roman byte
        {"ab\u4E2D", 0},                          // one bad character spoils the whole text
        {"\xC3", 0},                              // truncated UTF-8
        {"\xC0\x80", 0},                          // overlong UTF-8
        {"abcdefghij", 0x636465666768696A},       // only the last eight bytes remain
    };
    for (const auto& c : cases)
        EXPECT_EQ(fourCharCode(c.text), c.code) << c.text;
}

TEST(FourCharCode, FiveBytesExceedThirtyTwoBits) {
    EXPECT_EQ(fourCharCode("abcde"), 0x6162636465);
}

// glibc's MACINTOSH converter, used only as an independent reference for the embedded table.
// It names the Apple logo (0xF0) and the increment sign (0xC6) by older code points, so those two
// bytes are checked on their own.
TEST(FourCharCode, TableAgreesWithTheSystemConverter) {
    iconv_t toUtf8 = iconv_open("UTF-8", "MACINTOSH");
    ASSERT_NE(toUtf8, reinterpret_cast<iconv_t>(-1));
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        if (byte == 0xF0 || byte == 0xC6)
            continue;
        char in[1] = {static_cast<char>(byte)};
        char utf8[8] = {};
        char* inPtr = in;
        char* outPtr = utf8;
        std::size_t inLeft = 1, outLeft = sizeof utf8;
        ASSERT_NE(iconv(toUtf8, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
        const auto encoded = encodeMacRoman(std::string(utf8, outPtr));
        ASSERT_TRUE(encoded) << "byte " << byte;
        EXPECT_EQ(*encoded, std::string(1, static_cast<char>(byte))) << "byte " << byte;
    }
    iconv_close(toUtf8);
    EXPECT_EQ(encodeMacRoman("\uF8FF"), std::string("\xF0"));
    EXPECT_EQ(encodeMacRoman("\u2206"), std::string("\xC6"));
}

} // namespace
} // namespace orvane
