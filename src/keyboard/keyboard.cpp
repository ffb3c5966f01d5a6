// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboard/keyboard.h"

#include "keyboard/unicode_text.h"
#include "keyboard/xkb_input_sources.h"
#include "platform/platform.h"
#include "support/shared_instance.h"

namespace orvane {
namespace {

// True only when upper-casing changes the text and lower-casing leaves it as it is. "a" passes,
// "A" fails because it lower-cases to "a", and a digit or symbol fails because it maps to itself
// both ways.
bool isLowerCase(const std::string& character) {
    return unicode::uppercased(character) != character &&
           unicode::lowercased(character) == character;
}

// Prefers the installed desktop's input sources. Otherwise it falls back to one static keymap over
// default rule names, which is built on the first fallback and then shared by every later call.
platform::InputSources& processInputSources() {
    const platform::Platform* desktop = platform::tryCurrent();
    if (desktop && desktop->inputSources)
        return *desktop->inputSources;
    static XkbInputSources defaultLayouts{XkbRuleNames{}};
    return defaultLayouts;
}

} // namespace

OKeyboard::OKeyboard(platform::InputSources& inputSources, NotificationCenter& notificationCenter)
    : layout_(inputSources, notificationCenter) {}

OKeyboard& OKeyboard::shared() {
    // The factory runs only when no shared instance exists yet. Later calls get the same keyboard
    // and its layout.
    return *sharedInstance<OKeyboard>([] {
        return std::make_shared<OKeyboard>(processInputSources(),
                                           NotificationCenter::defaultCenter());
    });
}

std::optional<std::string> OKeyboard::character(std::uint16_t keyCode, ModifierFlags flags) const {
    // Only command, option, control and shift survive the conversion. The layout then drops
    // command and control as well.
    auto text = layout_.currentCharacter(keyCode, modifierTransformar_.carbonFlags(flags));
    if (!text)
        return std::nullopt;
    // Text of several characters, or a single character that is not lower case (a digit, a symbol,
    // a special key's name), is returned untouched.
    if (!unicode::isSingleCharacter(*text) || !isLowerCase(*text))
        return text;
    // A letter whose capital is two letters (the sharp s) shows as it is, as its key cap does.
    auto capital = unicode::uppercased(*text);
    return unicode::isSingleCharacter(capital) ? capital : *text;
}

} // namespace orvane
