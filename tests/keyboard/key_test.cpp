// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboard/key.h"

#include <gtest/gtest.h>
#include <set>

namespace orvane {
namespace {

using Code = std::optional<std::uint16_t>;
constexpr Code noCode = std::nullopt;

TEST(Key, RawValuesAreTheCaseNamesInDeclarationOrder) {
    EXPECT_EQ(rawValue(Key::a), "a");
    EXPECT_EQ(rawValue(Key::returnKey), "returnKey");
    EXPECT_EQ(rawValue(Key::delete_), "delete");
    EXPECT_EQ(rawValue(Key::keypadEquals), "keypadEquals");
    EXPECT_EQ(rawValue(Key::unknown), "unknown");
    EXPECT_EQ(keyCount, 120u);

    std::set<std::string_view> names;
    for (std::size_t index = 0; index < keyCount; ++index) {
        const auto key = static_cast<Key>(index);
        names.insert(rawValue(key));
        EXPECT_EQ(keyFromRawValue(rawValue(key)), key) << rawValue(key);
    }
    EXPECT_EQ(names.size(), keyCount) << "raw values must be unique";
}

TEST(Key, FromRawValueIsCaseSensitive) {
    EXPECT_EQ(keyFromRawValue("leftBracket"), Key::leftBracket);
    for (const char* other : {"leftbracket", "LeftBracket", "LEFTBRACKET", "leftBracket ", ""})
        EXPECT_EQ(keyFromRawValue(other), std::nullopt) << other;
}

struct Recognition {
    std::string text;
    Code keyCode;
    std::optional<Key> expected;
};

void PrintTo(const Recognition& r, std::ostream* out) {
    *out << '"' << r.text << "\" with " << (r.keyCode ? std::to_string(*r.keyCode) : "no code");
}

class KeyFromCharacter : public ::testing::TestWithParam<Recognition> {};

TEST_P(KeyFromCharacter, Recognises) {
    const auto& c = GetParam();
    EXPECT_EQ(keyFromCharacter(c.text, c.keyCode), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    LettersAndWords, KeyFromCharacter,
    ::testing::Values(
        Recognition{"A", 0, Key::a}, Recognition{"a", 35, Key::a}, Recognition{"A", noCode, Key::a},
        Recognition{"z", 6, Key::z}, Recognition{"F5", noCode, Key::f5},
        Recognition{"f12", 111, Key::f12}, Recognition{"Return", noCode, Key::returnKey},
        Recognition{"returnkey", noCode, std::nullopt},
        Recognition{"LeftBracket", noCode, Key::leftBracket},
        Recognition{"keypadmultiply", noCode, Key::keypadMultiply},
        Recognition{"forwarddelete", noCode, Key::forwardDelete},
        Recognition{"delete", noCode, Key::delete_}, Recognition{"UpArrow", noCode, Key::upArrow},
        Recognition{"keypad7", noCode, Key::keypadSeven},
        Recognition{"keypadseven", 89, Key::keypadSeven}, Recognition{"yen", noCode, std::nullopt},
        Recognition{"section", noCode, std::nullopt}, Recognition{"command", noCode, std::nullopt},
        Recognition{"shift", noCode, std::nullopt}, Recognition{"unknown", noCode, std::nullopt},
        Recognition{"", noCode, std::nullopt}, Recognition{"ab", noCode, std::nullopt},
        Recognition{"\u00E9", noCode, std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    KeypadTwins, KeyFromCharacter,
    ::testing::Values(
        Recognition{"1", 18, Key::one}, Recognition{"1", noCode, Key::one},
        Recognition{"1", 83, Key::keypadOne}, Recognition{"one", 83, std::nullopt},
        Recognition{"one", 18, Key::one}, Recognition{"0", 82, Key::keypadZero},
        Recognition{"8", 91, Key::keypadEight}, Recognition{"8", 90, Key::eight},
        Recognition{"-", 78, Key::keypadMinus}, Recognition{"-", 27, Key::minus},
        Recognition{"minus", 78, std::nullopt}, Recognition{"=", 81, Key::keypadEquals},
        Recognition{"equal", noCode, Key::equal}, Recognition{"/", 75, Key::keypadDivide},
        Recognition{"/", 44, Key::slash}, Recognition{"slash", 75, std::nullopt},
        Recognition{".", 65, Key::keypadDecimal}, Recognition{".", 47, Key::period},
        Recognition{".", noCode, Key::period}, Recognition{"period", 65, Key::period},
        Recognition{",", 95, Key::keypadComma}, Recognition{",", 43, Key::comma},
        Recognition{"comma", 95, Key::comma}, Recognition{"keypadcomma", noCode, std::nullopt},
        Recognition{"+", 24, Key::keypadPlus}, Recognition{"*", noCode, Key::keypadMultiply}));

INSTANTIATE_TEST_SUITE_P(
    Characters, KeyFromCharacter,
    ::testing::Values(
        Recognition{"\n", noCode, Key::returnKey}, Recognition{"\r", 36, Key::returnKey},
        Recognition{"\u238B", noCode, Key::escape}, Recognition{"\u82F1\u6570", noCode, Key::eisu},
        Recognition{"\u304B\u306A", 104, Key::kana}, Recognition{"\u00A5", 93, Key::yen},
        Recognition{"_", 94, Key::underscore}, Recognition{"@", noCode, Key::atSign},
        Recognition{"^", noCode, Key::caret}, Recognition{":", noCode, Key::colon},
        Recognition{"\u00A7", 10, Key::section}, Recognition{"`", 50, Key::grave},
        Recognition{"\\", 42, Key::backslash}, Recognition{"'", 39, Key::quote},
        Recognition{";", 41, Key::semicolon}, Recognition{"?\u20DD", 114, Key::help},
        Recognition{"?", noCode, std::nullopt}, Recognition{"\u2190", noCode, Key::leftArrow}));

TEST(Key, RecognitionTakesCanonicallyEquivalentText) {
    // The Kelvin sign is canonically the capital K.
    EXPECT_EQ(keyFromCharacter("\u212A", 40), Key::k);
    EXPECT_EQ(keyFromCharacter("A\u030A"), std::nullopt); // a ring above makes it no key
    // Neither changes under lower-casing: only their canonical forms are ";" and "`".
    EXPECT_EQ(keyFromCharacter("\u037E", 41), Key::semicolon); // Greek question mark
    EXPECT_EQ(keyFromCharacter("\u1FEF", 50), Key::grave);     // Greek varia
}

TEST(SpecialKey, LooksUpTheFixedTable) {
    struct Case {
        std::uint16_t keyCode;
        std::optional<SpecialKey> expected;
    };
    const Case cases[] = {
        {36, SpecialKey::returnKey},
        {53, SpecialKey::escape},
        {64, SpecialKey::f17},
        {71, SpecialKey::keypadClear},
        {76, SpecialKey::keypadEnter},
        {122, SpecialKey::f1},
        {126, SpecialKey::upArrow},
        {0, std::nullopt},
        {35, std::nullopt},
        {37, std::nullopt},
        {54, std::nullopt},
        {127, std::nullopt},
        {1000, std::nullopt},
        {65535, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(specialKey(c.keyCode), c.expected) << c.keyCode;
    EXPECT_EQ(static_cast<int>(SpecialKey::escape), 4);
}

TEST(SpecialKey, ThirtyNineKeysEachFoundByItsCodeAndRecognisedByItsText) {
    int special = 0;
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code)
        special += specialKey(static_cast<std::uint16_t>(code)).has_value();
    EXPECT_EQ(special, 39);
    EXPECT_EQ(specialKeyCount, 39u);

    for (std::size_t index = 0; index < specialKeyCount; ++index) {
        const auto key = static_cast<SpecialKey>(index);
        const std::uint16_t code = keyCodeOf(key);
        EXPECT_EQ(specialKey(code), key) << code;
        EXPECT_EQ(keyFromCharacter(displayString(key), code), keyOf(key)) << code;
    }
}

// The table written out row by row, so that two crossed rows or a wrong code or text show.
TEST(SpecialKey, EveryRowHasItsKeyCodeAndDisplayString) {
    struct Row {
        Key key;
        std::uint16_t keyCode;
        std::string_view display;
    };
    const Row rows[] = {
        {Key::returnKey, 36, "\r"},
        {Key::tab, 48, "\t"},
        {Key::space, 49, " "},
        {Key::delete_, 51, "\u232B"},
        {Key::escape, 53, "\u238B"},
        {Key::f1, 122, "F1"},
        {Key::f2, 120, "F2"},
        {Key::f3, 99, "F3"},
        {Key::f4, 118, "F4"},
        {Key::f5, 96, "F5"},
        {Key::f6, 97, "F6"},
        {Key::f7, 98, "F7"},
        {Key::f8, 100, "F8"},
        {Key::f9, 101, "F9"},
        {Key::f10, 109, "F10"},
        {Key::f11, 103, "F11"},
        {Key::f12, 111, "F12"},
        {Key::f13, 105, "F13"},
        {Key::f14, 107, "F14"},
        {Key::f15, 113, "F15"},
        {Key::f16, 106, "F16"},
        {Key::f17, 64, "F17"},
        {Key::f18, 79, "F18"},
        {Key::f19, 80, "F19"},
        {Key::f20, 90, "F20"},
        {Key::help, 114, "?\u20DD"},
        {Key::home, 115, "\u2196"},
        {Key::pageUp, 116, "\u21DE"},
        {Key::forwardDelete, 117, "\u2326"},
        {Key::end, 119, "\u2198"},
        {Key::pageDown, 121, "\u21DF"},
        {Key::leftArrow, 123, "\u2190"},
        {Key::rightArrow, 124, "\u2192"},
        {Key::downArrow, 125, "\u2193"},
        {Key::upArrow, 126, "\u2191"},
        {Key::eisu, 102, "\u82F1\u6570"},
        {Key::kana, 104, "\u304B\u306A"},
        {Key::keypadClear, 71, "\u2327"},
        {Key::keypadEnter, 76, "\u2305"},
    };
    ASSERT_EQ(std::size(rows), specialKeyCount);
    for (std::size_t index = 0; index < std::size(rows); ++index) {
        const Row& row = rows[index];
        const auto special = specialKey(row.keyCode);
        ASSERT_TRUE(special) << "row " << index;
        EXPECT_EQ(static_cast<std::size_t>(*special), index) << row.keyCode;
        EXPECT_EQ(keyOf(*special), row.key) << row.keyCode;
        EXPECT_EQ(keyCodeOf(*special), row.keyCode) << row.keyCode;
        EXPECT_EQ(displayString(*special), row.display) << row.keyCode;
    }
}

TEST(SpecialKey, DisplayStrings) {
    EXPECT_EQ(displayString(SpecialKey::returnKey), "\r");
    EXPECT_EQ(displayString(SpecialKey::f1), "F1");
    EXPECT_EQ(displayString(SpecialKey::f20), "F20");
    EXPECT_EQ(displayString(SpecialKey::delete_), "\u232B");
    EXPECT_EQ(displayString(SpecialKey::help), "?\u20DD");
    EXPECT_EQ(displayString(SpecialKey::kana), "\u304B\u306A");
}

} // namespace
} // namespace orvane
