// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboard/key.h"

#include "keyboard/unicode_text.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace orvane {
namespace {

// clang-format off
constexpr std::array<std::string_view, keyCount> rawValues = {
    "a", "s", "d", "f", "g", "h", "j", "k", "l", "z", "x", "c", "v", "b", "n", "m", "q", "w",
    "e", "r", "t", "y", "u", "i", "o", "p",
    "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "zero",
    "minus", "equal", "leftBracket", "rightBracket", "quote", "semicolon", "backslash", "comma",
    "slash", "period", "grave",
    "keypadDecimal", "keypadMultiply", "keypadPlus", "keypadClear", "keypadDivide",
    "keypadEnter", "keypadMinus", "keypadEquals",
    "keypadZero", "keypadOne", "keypadTwo", "keypadThree", "keypadFour", "keypadFive",
    "keypadSix", "keypadSeven", "keypadEight", "keypadNine",
    "returnKey", "tab", "space", "delete", "escape",
    "command", "shift", "capsLock", "option", "control", "rightCommand", "rightShift",
    "rightOption", "rightControl", "function",
    "f17", "f18", "f19", "f20", "f5", "f6", "f7", "f3", "f8", "f9", "f11", "f13", "f16", "f14",
    "f10", "f12", "f15",
    "help", "home", "pageUp", "forwardDelete", "f4", "end", "f2", "pageDown", "f1",
    "leftArrow", "rightArrow", "downArrow", "upArrow",
    "yen", "underscore", "keypadComma", "eisu", "kana", "atSign", "caret", "colon", "section",
    "unknown",
};
// clang-format on

struct SpecialKeyRow {
    Key key;
    std::uint16_t keyCode;
    std::string_view display;
    // What a screen reader says for it, where the display string is a symbol.
    std::string_view spoken = display;
};

// Indexed by SpecialKey. The names are the ones Linux desktops show for these keys (Qt's key
// names); the keys at the codes of help and keypad clear are Insert and Num Lock on a PC
// keyboard, and are named so.
constexpr std::array<SpecialKeyRow, specialKeyCount> specialKeyRows = {{
    {Key::returnKey, 36, "Return"},
    {Key::tab, 48, "Tab"},
    {Key::space, 49, "Space"},
    {Key::delete_, 51, "Backspace"},
    {Key::escape, 53, "Esc"},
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
    {Key::help, 114, "Ins"},
    {Key::home, 115, "Home"},
    {Key::pageUp, 116, "PgUp"},
    {Key::forwardDelete, 117, "Del"},
    {Key::end, 119, "End"},
    {Key::pageDown, 121, "PgDown"},
    {Key::leftArrow, 123, "\u2190", "Left"},
    {Key::rightArrow, 124, "\u2192", "Right"},
    {Key::downArrow, 125, "\u2193", "Down"},
    {Key::upArrow, 126, "\u2191", "Up"},
    {Key::eisu, 102, "\u82F1\u6570"},
    {Key::kana, 104, "\u304B\u306A"},
    {Key::keypadClear, 71, "NumLock"},
    {Key::keypadEnter, 76, "Enter"},
}};

// A direct table over the codes 36 to 126; the rest of the range holds no special key.
constexpr std::uint16_t firstSpecialCode = 36;
constexpr std::uint16_t lastSpecialCode = 126;
constexpr std::uint8_t notSpecial = 0xFF;

constexpr auto specialKeyByCode = [] {
    std::array<std::uint8_t, lastSpecialCode - firstSpecialCode + 1> table{};
    table.fill(notSpecial);
    for (std::size_t row = 0; row < specialKeyRows.size(); ++row)
        table[specialKeyRows[row].keyCode - firstSpecialCode] = static_cast<std::uint8_t>(row);
    return table;
}();

// Keys that the main keyboard and the keypad share a text with; only the keypad's key code
// tells them apart. For the first ones the word form is tested against the code as well.
struct Twin {
    Key mainKey;
    Key keypadKey;
    std::uint16_t keypadCode;
    std::string_view character;
    bool wordTestedToo;
};

constexpr Twin twins[] = {
    {Key::zero, Key::keypadZero, 82, "0", true},
    {Key::one, Key::keypadOne, 83, "1", true},
    {Key::two, Key::keypadTwo, 84, "2", true},
    {Key::three, Key::keypadThree, 85, "3", true},
    {Key::four, Key::keypadFour, 86, "4", true},
    {Key::five, Key::keypadFive, 87, "5", true},
    {Key::six, Key::keypadSix, 88, "6", true},
    {Key::seven, Key::keypadSeven, 89, "7", true},
    {Key::eight, Key::keypadEight, 91, "8", true},
    {Key::nine, Key::keypadNine, 92, "9", true},
    {Key::minus, Key::keypadMinus, 78, "-", true},
    {Key::equal, Key::keypadEquals, 81, "=", true},
    {Key::slash, Key::keypadDivide, 75, "/", true},
    {Key::period, Key::keypadDecimal, 65, ".", false},
    {Key::comma, Key::keypadComma, 95, ",", false},
};

struct CharacterForm {
    std::string_view character;
    Key key;
};

// Texts of keys without a twin, besides the special keys' display strings. The symbols that once
// stood for the special keys are still recognised as them.
constexpr CharacterForm characterForms[] = {
    {"[", Key::leftBracket},
    {"]", Key::rightBracket},
    {"'", Key::quote},
    {";", Key::semicolon},
    {"\\", Key::backslash},
    {"`", Key::grave},
    {"*", Key::keypadMultiply},
    {"+", Key::keypadPlus},
    {"\n", Key::returnKey},
    {"\r", Key::returnKey},
    {"\t", Key::tab},
    {" ", Key::space},
    {"\u00A5", Key::yen},
    {"_", Key::underscore},
    {"@", Key::atSign},
    {"^", Key::caret},
    {":", Key::colon},
    {"\u00A7", Key::section},
    {"\u232B", Key::delete_},
    {"\u238B", Key::escape},
    {"?\u20DD", Key::help},
    {"\u2196", Key::home},
    {"\u21DE", Key::pageUp},
    {"\u2326", Key::forwardDelete},
    {"\u2198", Key::end},
    {"\u21DF", Key::pageDown},
    {"\u2327", Key::keypadClear},
    {"\u2305", Key::keypadEnter},
};

bool inRange(Key key, Key first, Key last) {
    return first <= key && key <= last;
}

// The keys from one to escape, the function keys, and help to the arrows; f4, f2 and f1 lie in
// that last run.
bool hasWordForm(Key key) {
    return inRange(key, Key::one, Key::escape) || inRange(key, Key::f17, Key::f15) ||
           inRange(key, Key::help, Key::upArrow);
}

std::string wordForm(Key key) {
    if (key == Key::returnKey)
        return "return";
    std::string word(rawValue(key));
    for (char& letter : word)
        if (letter >= 'A' && letter <= 'Z')
            letter = static_cast<char>(letter - 'A' + 'a');
    return word;
}

// When a recognised text counts, given the key code it came with.
struct Rule {
    enum class When { always, withKeypadCode, withoutKeypadCode };
    Key key;
    When when = When::always;
    std::uint16_t keypadCode = 0;

    bool holds(std::optional<std::uint16_t> keyCode) const {
        switch (when) {
        case When::always:
            return true;
        case When::withKeypadCode:
            return keyCode == keypadCode;
        case When::withoutKeypadCode:
            return keyCode != keypadCode;
        }
        return false;
    }
};

Rule wordRule(Key key) {
    for (const auto& twin : twins)
        if (twin.mainKey == key && twin.wordTestedToo)
            return {key, Rule::When::withoutKeypadCode, twin.keypadCode};
    return {key};
}

using RuleTable = std::unordered_map<std::string, std::vector<Rule>>;

RuleTable makeRules() {
    RuleTable rules;
    for (std::size_t index = 0; index < keyCount; ++index) {
        const auto key = static_cast<Key>(index);
        // The 26 letters come first, from a to p in keyboard order.
        if (inRange(key, Key::a, Key::p))
            rules[std::string(rawValue(key))].push_back({key});
        if (hasWordForm(key))
            rules[wordForm(key)].push_back(wordRule(key));
    }
    for (int digit = 0; digit <= 9; ++digit)
        rules["keypad" + std::to_string(digit)].push_back(
            {static_cast<Key>(static_cast<int>(Key::keypadZero) + digit)});
    for (const auto& twin : twins) {
        auto& forCharacter = rules[std::string(twin.character)];
        forCharacter.push_back({twin.mainKey, Rule::When::withoutKeypadCode, twin.keypadCode});
        forCharacter.push_back({twin.keypadKey, Rule::When::withKeypadCode, twin.keypadCode});
    }
    for (const auto& form : characterForms)
        rules[std::string(form.character)].push_back({form.key});
    // A display string that is also the key's word form (the function keys, Return, Tab, Space,
    // Home, End) is already taken.
    for (const auto& row : specialKeyRows) {
        auto& forDisplay = rules[unicode::lowercased(row.display)];
        if (std::ranges::find(forDisplay, row.key, &Rule::key) == forDisplay.end())
            forDisplay.push_back({row.key});
    }
    return rules;
}

} // namespace

std::string_view rawValue(Key key) {
    return rawValues[static_cast<std::size_t>(key)];
}

std::optional<Key> keyFromRawValue(std::string_view raw) {
    for (std::size_t index = 0; index < keyCount; ++index)
        if (rawValues[index] == raw)
            return static_cast<Key>(index);
    return std::nullopt;
}

std::optional<Key> keyFromCharacter(std::string_view text, std::optional<std::uint16_t> keyCode) {
    static const RuleTable rules = makeRules();
    const auto found = rules.find(unicode::composed(unicode::lowercased(text)));
    if (found == rules.end())
        return std::nullopt;
    for (const Rule& rule : found->second)
        if (rule.holds(keyCode))
            return rule.key;
    return std::nullopt;
}

std::optional<SpecialKey> specialKey(std::uint16_t keyCode) {
    if (keyCode < firstSpecialCode || keyCode > lastSpecialCode)
        return std::nullopt;
    const std::uint8_t row = specialKeyByCode[keyCode - firstSpecialCode];
    if (row == notSpecial)
        return std::nullopt;
    return static_cast<SpecialKey>(row);
}

std::string_view displayString(SpecialKey key) {
    return specialKeyRows[static_cast<std::size_t>(key)].display;
}

std::string_view spokenName(std::string_view shown) {
    for (const auto& row : specialKeyRows)
        if (row.display == shown)
            return row.spoken;
    return shown;
}

bool isModifierKeyCode(std::uint16_t keyCode) {
    constexpr std::uint16_t rightCommandCode = 54;
    constexpr std::uint16_t functionCode = 63;
    return keyCode >= rightCommandCode && keyCode <= functionCode;
}

bool typesText(std::uint16_t keyCode) {
    const auto special = specialKey(keyCode);
    return !special || *special < SpecialKey::escape || *special > SpecialKey::upArrow;
}

Key keyOf(SpecialKey key) {
    return specialKeyRows[static_cast<std::size_t>(key)].key;
}

std::uint16_t keyCodeOf(SpecialKey key) {
    return specialKeyRows[static_cast<std::size_t>(key)].keyCode;
}

} // namespace orvane
