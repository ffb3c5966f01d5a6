// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Another X client for the desktop tests: it types through XTEST, as a person or xdotool would,
// and grabs keys for itself.

#include "platform/modifiers.h"
#include "xtest_keyboard.h"

#include <cstdlib>
#include <initializer_list>
#include <xcb/xcb.h>

namespace orvane::testing {

inline constexpr ModifierSet commandOption = Modifier::super | Modifier::alt;
// What command and option are on the test desktop's keymap: Super on Mod4, Alt on Mod1.
inline constexpr std::uint16_t xCommandOption = XCB_MOD_MASK_4 | XCB_MOD_MASK_1;
inline constexpr std::uint16_t xNumLock = XCB_MOD_MASK_2;
inline constexpr std::uint16_t lockVariants[] = {0, XCB_MOD_MASK_LOCK, xNumLock,
                                                 XCB_MOD_MASK_LOCK | xNumLock};

// Another X client: it types through XTEST and grabs keys for itself. Keys it leaves down are
// let go when it ends, so the next test starts with no key down.
class OtherClient {
public:
    // Reads the keymap again after the test changed it.
    void readKeymap() { keyboard_.readKeymap(); }

    xcb_keycode_t key(std::uint16_t virtualKey) { return keyboard_.key(virtualKey); }
    void press(std::uint16_t virtualKey) { keyboard_.press(key(virtualKey)); }
    void release(std::uint16_t virtualKey) { keyboard_.release(key(virtualKey)); }
    void tap(std::uint16_t virtualKey) {
        press(virtualKey);
        release(virtualKey);
    }
    // The modifiers and the key down, then let go in the same order: the key comes last, as
    // people and xdotool let go.
    void typeWith(std::initializer_list<std::uint16_t> modifiers, std::uint16_t virtualKey) {
        for (const std::uint16_t modifier : modifiers)
            press(modifier);
        press(virtualKey);
        for (const std::uint16_t modifier : modifiers)
            release(modifier);
        release(virtualKey);
    }
    void typeCommandOption(std::uint16_t virtualKey) {
        typeWith({commandKey, optionKey}, virtualKey);
    }

    // True when the server grants this client the key with these modifiers on the root.
    bool grab(std::uint16_t virtualKey, std::uint16_t modifiers) {
        xcb_connection_t* connection = keyboard_.connection();
        const auto cookie =
            xcb_grab_key_checked(connection, 0, keyboard_.root(), modifiers, key(virtualKey),
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(connection, cookie);
        std::free(error);
        return !error;
    }
    bool grabEveryLockVariant(std::uint16_t virtualKey, std::uint16_t modifiers) {
        bool all = true;
        for (const std::uint16_t variant : lockVariants)
            all = grab(virtualKey, static_cast<std::uint16_t>(modifiers | variant)) && all;
        return all;
    }

    // For a round trip that tells when the server has taken what this client sent.
    xcb_connection_t* connection() const { return keyboard_.connection(); }

private:
    XTestKeyboard keyboard_;
};

} // namespace orvane::testing
