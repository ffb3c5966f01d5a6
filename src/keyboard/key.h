// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Keys named by what they are rather than by the key code a particular layout gives them, the
// rule that recognises a key from the text a layout produces, and the keys whose text is fixed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvane {

// A key is encoded as its name (its raw value); the enumerators are declared in that order.
// clang-format off
enum class Key : std::uint8_t {
    a, s, d, f, g, h, j, k, l, z, x, c, v, b, n, m, q, w, e, r, t, y, u, i, o, p,
    one, two, three, four, five, six, seven, eight, nine, zero,
    minus, equal, leftBracket, rightBracket, quote, semicolon, backslash, comma, slash, period,
    grave,
    keypadDecimal, keypadMultiply, keypadPlus, keypadClear, keypadDivide, keypadEnter,
    keypadMinus, keypadEquals,
    keypadZero, keypadOne, keypadTwo, keypadThree, keypadFour, keypadFive, keypadSix,
    keypadSeven, keypadEight, keypadNine,
    returnKey, tab, space,
    delete_, // raw value "delete"; the bare word is reserved in C++
    escape,
    command, shift, capsLock, option, control, rightCommand, rightShift, rightOption,
    rightControl, function,
    f17, f18, f19, f20, f5, f6, f7, f3, f8, f9, f11, f13, f16, f14, f10, f12, f15,
    help, home, pageUp, forwardDelete, f4, end, f2, pageDown, f1,
    leftArrow, rightArrow, downArrow, upArrow,
    yen, underscore, keypadComma, eisu, kana, atSign, caret, colon, section,
    unknown,
};
// clang-format on

inline constexpr std::size_t keyCount = static_cast<std::size_t>(Key::unknown) + 1;

// The key's name, which is also how it is encoded.
std::string_view rawValue(Key key);
// The key whose name is exactly the string (case-sensitive).
std::optional<Key> keyFromRawValue(std::string_view raw);

// Recognises the key that a layout's text stands for. The key code, when given, tells the
// keypad keys from their twins on the main keyboard. Empty text, text of more than one key, and
// the modifier keys are never recognised.
std::optional<Key> keyFromCharacter(std::string_view text,
                                    std::optional<std::uint16_t> keyCode = std::nullopt);

// Keys whose text is fixed whatever the layout; the value is the row of the table in key.cpp.
// clang-format off
enum class SpecialKey : std::uint8_t {
    returnKey, tab, space, delete_, escape,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20,
    help, home, pageUp, forwardDelete, end, pageDown,
    leftArrow, rightArrow, downArrow, upArrow,
    eisu, kana, keypadClear, keypadEnter,
};
// clang-format on

inline constexpr std::size_t specialKeyCount =
    static_cast<std::size_t>(SpecialKey::keypadEnter) + 1;

std::optional<SpecialKey> specialKey(std::uint16_t keyCode);
// What the system shows for the key, and feeds to recognition instead of the layout's text.
std::string_view displayString(SpecialKey key);
// What a screen reader says for a key's shown text: the arrows by their names, any other text as
// it is.
std::string_view spokenName(std::string_view shown);
Key keyOf(SpecialKey key);
std::uint16_t keyCodeOf(SpecialKey key);

// Whether the key at the virtual key code types or edits text: false only for Escape, the function
// keys, Insert, Home, End, Page Up, Page Down, Delete and the arrows, which type nothing on any
// layout. Every other key, one outside the table included, counts as typing.
bool typesText(std::uint16_t keyCode);
// The modifier keys' codes (command, shift, caps lock, option, control, their right twins and
// function): never the key of a combination.
bool isModifierKeyCode(std::uint16_t keyCode);

} // namespace orvane
