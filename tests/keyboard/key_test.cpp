// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboard/key.h"

#include <algorithm>
#include <cctype>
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
        Recognition{"?", noCode, std::nullopt}, Recognition{"\u2190", noCode, Key::leftArrow},
        Recognition{"\t", 48, Key::tab}, Recognition{" ", 49, Key::space},
        Recognition{"\u232B", noCode, Key::delete_}, Recognition{"\u21DF", noCode, Key::pageDown}));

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

// The names Linux desktops show for these keys (Qt's key names), whichever row holds the key; the
// keys at the codes of help and keypad clear are Insert and Num Lock on a PC keyboard.
TEST(SpecialKey, ShowsTheNamesLinuxDesktopsUse) {
    const std::pair<Key, std::string_view> names[] = {
        {Key::returnKey, "Return"},  {Key::tab, "Tab"},          {Key::space, "Space"},
        {Key::delete_, "Backspace"}, {Key::escape, "Esc"},       {Key::help, "Ins"},
        {Key::home, "Home"},         {Key::pageUp, "PgUp"},      {Key::forwardDelete, "Del"},
        {Key::end, "End"},           {Key::pageDown, "PgDown"},  {Key::keypadClear, "NumLock"},
        {Key::keypadEnter, "Enter"}, {Key::leftArrow, "\u2190"}, {Key::rightArrow, "\u2192"},
        {Key::downArrow, "\u2193"},  {Key::upArrow, "\u2191"},
    };
    for (const auto& [key, name] : names) {
        std::optional<SpecialKey> special;
        for (std::size_t index = 0; index < specialKeyCount; ++index)
            if (keyOf(static_cast<SpecialKey>(index)) == key)
                special = static_cast<SpecialKey>(index);
        ASSERT_TRUE(special) << rawValue(key);
        EXPECT_EQ(displayString(*special), name) << rawValue(key);
    }
}

// A function key shows as its key cap: F and its number, the number of its name.
TEST(SpecialKey, FunctionKeysShowTheirCap) {
    for (std::size_t index = 0; index < specialKeyCount; ++index) {
        const auto special = static_cast<SpecialKey>(index);
        const std::string_view name = rawValue(keyOf(special));
        if (name.size() < 2 || name[0] != 'f' || name[1] < '1' || name[1] > '9')
            continue;
        EXPECT_EQ(displayString(special), "F" + std::string(name.substr(1)));
    }
}

// Every name is text a person reads on the screen: no control characters, nothing blank, none of
// the symbols another platform prints on its keys, which Linux keyboards do not have.
TEST(SpecialKey, NamesAreReadableTextWithoutAnotherPlatformsSymbols) {
    const std::string_view foreignSymbols[] = {"\u232B", "\u2326", "\u238B", "\u2196", "\u2198",
                                               "\u21DE", "\u21DF", "\u2327", "\u2305", "\u20DD"};
    for (std::size_t index = 0; index < specialKeyCount; ++index) {
        const std::string_view name = displayString(static_cast<SpecialKey>(index));
        EXPECT_FALSE(name.empty()) << index;
        EXPECT_EQ(
            std::ranges::count_if(name, [](unsigned char c) { return c <= ' ' || c == 0x7F; }), 0)
            << index << " \"" << name << '"';
        for (const std::string_view symbol : foreignSymbols)
            EXPECT_EQ(name.find(symbol), std::string_view::npos) << index << " " << name;
    }
}

// The arrows show as arrows, and a screen reader says their names; what any other key shows is
// also what is said.
TEST(SpecialKey, ArrowsAreSpokenByName) {
    EXPECT_EQ(spokenName(displayString(SpecialKey::leftArrow)), "Left");
    EXPECT_EQ(spokenName(displayString(SpecialKey::rightArrow)), "Right");
    EXPECT_EQ(spokenName(displayString(SpecialKey::upArrow)), "Up");
    EXPECT_EQ(spokenName(displayString(SpecialKey::downArrow)), "Down");
    for (const std::string_view shown : {"Return", "F5", "K", "\u00DF", "Ctrl+", ""})
        EXPECT_EQ(spokenName(shown), shown);
}

// A display string is recognised as its key whatever its case, as a layout's text is.
TEST(SpecialKey, EachNameIsRecognisedInAnyCase) {
    for (std::size_t index = 0; index < specialKeyCount; ++index) {
        const auto special = static_cast<SpecialKey>(index);
        std::string upper(displayString(special));
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(keyFromCharacter(upper, keyCodeOf(special)), keyOf(special)) << upper;
    }
}

// Word forms: the keys from one to escape, the function keys and help to the arrows are
// recognised by their own names in any case (return by "return"); no other key is.
TEST(Key, WordFormsAreTheNamesOfTheNamedKeysOnly) {
    auto inRange = [](Key key, Key first, Key last) { return first <= key && key <= last; };
    for (std::size_t index = 0; index < keyCount; ++index) {
        const auto key = static_cast<Key>(index);
        if (inRange(key, Key::a, Key::p))
            continue; // a one-letter name is the letter itself
        const bool named = inRange(key, Key::one, Key::escape) ||
                           inRange(key, Key::f17, Key::f15) ||
                           inRange(key, Key::help, Key::upArrow);
        const std::string word = key == Key::returnKey ? "RETURN" : std::string(rawValue(key));
        // With no key code, so that no keypad code stands in the way of a main key's word.
        EXPECT_EQ(keyFromCharacter(word), named ? std::optional(key) : std::nullopt) << word;
    }
}

// Shift alone may go only with a key that types nothing: with any other key it would take a
// capital letter or a character from every program.
TEST(Key, OnlyKeysThatTypeNothingCountAsTypingNoText) {
    const std::uint16_t typeNothing[] = {53,  122, 120, 99,  118, 96,  97,  98,  100, 101, 109,
                                         103, 111, 105, 107, 113, 106, 64,  79,  80,  90,  114,
                                         115, 116, 117, 119, 121, 123, 124, 125, 126};
    const std::uint16_t typeText[] = {0,  40, 18, 29, 27, 24, 33, 41, 42, 43, 47,  50,
                                      10, 36, 48, 49, 51, 76, 82, 65, 69, 93, 102, 104};
    for (const std::uint16_t code : typeNothing)
        EXPECT_FALSE(typesText(code)) << code;
    for (const std::uint16_t code : typeText)
        EXPECT_TRUE(typesText(code)) << code;
}

} // namespace
} // namespace orvane
