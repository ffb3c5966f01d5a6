// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboard/x_key_codes.h"

#include <array>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace orvane {
namespace {

struct PhysicalKey {
    std::string_view name; // empty: no PC key at this code
    xkb_keycode_t evdevCode;
};

// Indexed by virtual key code. The grave key is the one left of 1 and the ISO section key the
// one beside the left shift, as on a PC keyboard; the Mac's help key sits where Insert is, its
// keypad clear where Num Lock is, and the Japanese eisu and kana keys are Muhenkan and Henkan.
constexpr std::array<PhysicalKey, 128> physicalKeys = {{
    {"AC01", 38},  // 0 a
    {"AC02", 39},  // 1 s
    {"AC03", 40},  // 2 d
    {"AC04", 41},  // 3 f
    {"AC06", 43},  // 4 h
    {"AC05", 42},  // 5 g
    {"AB01", 52},  // 6 z
    {"AB02", 53},  // 7 x
    {"AB03", 54},  // 8 c
    {"AB04", 55},  // 9 v
    {"LSGT", 94},  // 10 section (ISO)
    {"AB05", 56},  // 11 b
    {"AD01", 24},  // 12 q
    {"AD02", 25},  // 13 w
    {"AD03", 26},  // 14 e
    {"AD04", 27},  // 15 r
    {"AD06", 29},  // 16 y
    {"AD05", 28},  // 17 t
    {"AE01", 10},  // 18 1
    {"AE02", 11},  // 19 2
    {"AE03", 12},  // 20 3
    {"AE04", 13},  // 21 4
    {"AE06", 15},  // 22 6
    {"AE05", 14},  // 23 5
    {"AE12", 21},  // 24 =
    {"AE09", 18},  // 25 9
    {"AE07", 16},  // 26 7
    {"AE11", 20},  // 27 -
    {"AE08", 17},  // 28 8
    {"AE10", 19},  // 29 0
    {"AD12", 35},  // 30 ]
    {"AD09", 32},  // 31 o
    {"AD07", 30},  // 32 u
    {"AD11", 34},  // 33 [
    {"AD08", 31},  // 34 i
    {"AD10", 33},  // 35 p
    {"RTRN", 36},  // 36 return
    {"AC09", 46},  // 37 l
    {"AC07", 44},  // 38 j
    {"AC11", 48},  // 39 '
    {"AC08", 45},  // 40 k
    {"AC10", 47},  // 41 ;
    {"BKSL", 51},  // 42 backslash
    {"AB08", 59},  // 43 ,
    {"AB10", 61},  // 44 /
    {"AB06", 57},  // 45 n
    {"AB07", 58},  // 46 m
    {"AB09", 60},  // 47 .
    {"TAB", 23},   // 48 tab
    {"SPCE", 65},  // 49 space
    {"TLDE", 49},  // 50 grave
    {"BKSP", 22},  // 51 delete
    {"", 0},       // 52
    {"ESC", 9},    // 53 escape
    {"RWIN", 134}, // 54 right command
    {"LWIN", 133}, // 55 command
    {"LFSH", 50},  // 56 shift
    {"CAPS", 66},  // 57 caps lock
    {"LALT", 64},  // 58 option
    {"LCTL", 37},  // 59 control
    {"RTSH", 62},  // 60 right shift
    {"RALT", 108}, // 61 right option
    {"RCTL", 105}, // 62 right control
    {"", 0},       // 63 function: the keyboard keeps it to itself
    {"FK17", 195}, // 64 F17
    {"KPDL", 91},  // 65 keypad decimal
    {"", 0},       // 66
    {"KPMU", 63},  // 67 keypad multiply
    {"", 0},       // 68
    {"KPAD", 86},  // 69 keypad plus
    {"", 0},       // 70
    {"NMLK", 77},  // 71 keypad clear
    {"VOL+", 123}, // 72 volume up
    {"VOL-", 122}, // 73 volume down
    {"MUTE", 121}, // 74 mute
    {"KPDV", 106}, // 75 keypad divide
    {"KPEN", 104}, // 76 keypad enter
    {"", 0},       // 77
    {"KPSU", 82},  // 78 keypad minus
    {"FK18", 196}, // 79 F18
    {"FK19", 197}, // 80 F19
    {"KPEQ", 125}, // 81 keypad equals
    {"KP0", 90},   // 82 keypad 0
    {"KP1", 87},   // 83 keypad 1
    {"KP2", 88},   // 84 keypad 2
    {"KP3", 89},   // 85 keypad 3
    {"KP4", 83},   // 86 keypad 4
    {"KP5", 84},   // 87 keypad 5
    {"KP6", 85},   // 88 keypad 6
    {"KP7", 79},   // 89 keypad 7
    {"FK20", 198}, // 90 F20
    {"KP8", 80},   // 91 keypad 8
    {"KP9", 81},   // 92 keypad 9
    {"AE13", 132}, // 93 yen
    {"AB11", 97},  // 94 underscore (ro)
    {"JPCM", 103}, // 95 keypad comma
    {"FK05", 71},  // 96 F5
    {"FK06", 72},  // 97 F6
    {"FK07", 73},  // 98 F7
    {"FK03", 69},  // 99 F3
    {"FK08", 74},  // 100 F8
    {"FK09", 75},  // 101 F9
    {"MUHE", 102}, // 102 eisu
    {"FK11", 95},  // 103 F11
    {"HENK", 100}, // 104 kana
    {"FK13", 191}, // 105 F13
    {"FK16", 194}, // 106 F16
    {"FK14", 192}, // 107 F14
    {"", 0},       // 108
    {"FK10", 76},  // 109 F10
    {"COMP", 135}, // 110 menu
    {"FK12", 96},  // 111 F12
    {"", 0},       // 112
    {"FK15", 193}, // 113 F15
    {"INS", 118},  // 114 help
    {"HOME", 110}, // 115 home
    {"PGUP", 112}, // 116 page up
    {"DELE", 119}, // 117 forward delete
    {"FK04", 70},  // 118 F4
    {"END", 115},  // 119 end
    {"FK02", 68},  // 120 F2
    {"PGDN", 117}, // 121 page down
    {"FK01", 67},  // 122 F1
    {"LEFT", 113}, // 123 left arrow
    {"RGHT", 114}, // 124 right arrow
    {"DOWN", 116}, // 125 down arrow
    {"UP", 111},   // 126 up arrow
    {"", 0},       // 127
}};

const PhysicalKey* physicalKey(std::uint16_t keyCode) {
    if (keyCode >= physicalKeys.size() || physicalKeys[keyCode].name.empty())
        return nullptr;
    return &physicalKeys[keyCode];
}

} // namespace

std::optional<std::string_view> xkbKeyNameForVirtualKey(std::uint16_t keyCode) {
    const PhysicalKey* key = physicalKey(keyCode);
    if (!key)
        return std::nullopt;
    return key->name;
}

std::optional<xkb_keycode_t> xKeyCodeForVirtualKey(std::uint16_t keyCode) {
    const PhysicalKey* key = physicalKey(keyCode);
    if (!key)
        return std::nullopt;
    return key->evdevCode;
}

std::optional<xkb_keycode_t> xKeyCodeForVirtualKey(std::uint16_t keyCode, xkb_keymap* keymap) {
    const PhysicalKey* key = physicalKey(keyCode);
    if (!key || !keymap)
        return std::nullopt;
    // The names are string literals, so their text ends in a null as the library needs.
    const xkb_keycode_t code = xkb_keymap_key_by_name(keymap, key->name.data());
    if (code == XKB_KEYCODE_INVALID)
        return std::nullopt;
    return code;
}

std::optional<std::uint16_t> virtualKeyForXKeyCode(xkb_keycode_t code, xkb_keymap* keymap) {
    for (std::uint16_t keyCode = 0; keyCode < physicalKeys.size(); ++keyCode) {
        const auto found =
            keymap ? xKeyCodeForVirtualKey(keyCode, keymap) : xKeyCodeForVirtualKey(keyCode);
        if (found == code)
            return keyCode;
    }
    return std::nullopt;
}

bool isModifierKeysym(xkb_keysym_t keysym) {
    return (keysym >= XKB_KEY_Shift_L && keysym <= XKB_KEY_Hyper_R) ||
           (keysym >= XKB_KEY_ISO_Lock && keysym <= XKB_KEY_ISO_Level5_Lock) ||
           keysym == XKB_KEY_Mode_switch || keysym == XKB_KEY_Num_Lock;
}

} // namespace orvane
