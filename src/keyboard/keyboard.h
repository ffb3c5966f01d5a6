// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "keyboard/keyboard_layout.h"
#include "keyboard/modifier_transformer.h"
#include "platform/input_sources.h"
#include "support/notification_center.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orvane {

// The user interface's door to the keyboard layer: the text a key cap shows for a key code
// under the user's current layout.
class OKeyboard {
public:
    OKeyboard(platform::InputSources& inputSources, NotificationCenter& notificationCenter);

    // Created on first use over the installed desktop's input sources and the default
    // notification center; it ends with the other shared instances. Without a desktop or its input
    // sources it reads a keymap of the default layout names, and where even that cannot be compiled
    // it answers nothing.
    static OKeyboard& shared();

    // A single lower-case character comes back as its capital when that is one character too
    // ("ß" stays "ß", not "SS"); any other text, the special keys' fixed names among it, comes
    // back as the layout gives it. Nothing when the layout has no text for the key.
    std::optional<std::string> character(std::uint16_t keyCode, ModifierFlags flags) const;

    KeyboardLayout& layout() { return layout_; }

private:
    KeyboardLayout layout_;
    ModifierTransformer modifierTransformar_;
};

} // namespace orvane
