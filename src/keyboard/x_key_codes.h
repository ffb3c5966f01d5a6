// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where the keys of the virtual key codes sit on a PC keyboard. One table serves the layout's
// translation and the X11 hot keys, so a shortcut shows the text of the key it grabs.

#include <cstdint>
#include <optional>
#include <string_view>
#include <xkbcommon/xkbcommon.h>

namespace orvane {

// The XKB name of the key at the virtual key code's position ("AC01" for the A key), or nothing
// for a code no PC key answers to (out-of-range codes included).
std::optional<std::string_view> xkbKeyNameForVirtualKey(std::uint16_t keyCode);

// The X key code of that key under the evdev key codes (the Linux input code plus 8), which
// Xvfb and Xorg with libinput or evdev use.
std::optional<xkb_keycode_t> xKeyCodeForVirtualKey(std::uint16_t keyCode);

// The key code of that key in the given keymap, found by its name, so it holds whichever set of
// key codes the keymap was built with (Xorg's older drivers number keys differently).
std::optional<xkb_keycode_t> xKeyCodeForVirtualKey(std::uint16_t keyCode, xkb_keymap* keymap);

// The other way: the virtual key code of the key at an X key code, found through the keymap as
// the grabs find it (so a recorded key is the key its hot key grabs on every layout), or through
// the evdev key codes without a keymap. Nothing for a key outside the table.
std::optional<std::uint16_t> virtualKeyForXKeyCode(xkb_keycode_t code, xkb_keymap* keymap);

// Whether a keysym is a modifier, as X's own IsModifierKey tells it: Shift to Hyper, the ISO
// level, latch, lock and group keys (a layout switch such as ISO_Next_Group among them),
// Mode_switch and Num_Lock.
bool isModifierKeysym(xkb_keysym_t keysym);

} // namespace orvane
