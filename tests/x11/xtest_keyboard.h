// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A keyboard driven through XTEST from a connection of its own, as xdotool or a person at the
// keys would drive it: the server takes the fake keys as the real keyboard's, so a passive key
// grab fires on them. The desktop tests and the benchmarks type with it.

#include <cstdint>
#include <set>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

namespace orvane::testing {

// Virtual key codes of the keys typed, found on the keymap by their place on a PC keyboard.
inline constexpr std::uint16_t keyA = 0;
inline constexpr std::uint16_t commandKey = 55;
inline constexpr std::uint16_t shiftKey = 56;
inline constexpr std::uint16_t optionKey = 58;
inline constexpr std::uint16_t controlKey = 59;
inline constexpr std::uint16_t numLockKey = 71; // the keypad clear key sits where Num Lock is
inline constexpr std::uint16_t leftArrow = 123;
inline constexpr std::uint16_t rightArrow = 124;
inline constexpr std::uint16_t downArrow = 125;

class XTestKeyboard {
public:
    // Connects to the named display ($DISPLAY when none is named) and reads its keymap; throws
    // std::runtime_error.
    explicit XTestKeyboard(const char* displayName = nullptr);
    // Lets go of the keys still down, so that the desktop is left with none.
    ~XTestKeyboard();
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    // Reads the keymap again, after it was changed.
    void readKeymap();
    // The X key code of the key at the virtual key code's place on a PC keyboard; throws
    // std::runtime_error when the keymap has no such key.
    xcb_keycode_t key(std::uint16_t virtualKey) const;

    // Sends the key event and returns once the server has taken it.
    void press(xcb_keycode_t key);
    void release(xcb_keycode_t key);
    // Sends the key's release without waiting for the server, for a clock that starts here.
    void sendRelease(xcb_keycode_t key);
    // Returns once the server has taken every request sent so far.
    void sync();

    // For requests of this client's own, such as grabs.
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }

private:
    void send(std::uint8_t type, xcb_keycode_t key);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    std::set<xcb_keycode_t> down_;
};

} // namespace orvane::testing
