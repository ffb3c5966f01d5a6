#pragma once

// A keyboard driven through XTEST from a connection of its own, as xdotool or a person at the
// keys would drive it: the server takes the fake keys as the real keyboard's, so a passive key
// grab fires on them.

#include <cstdint>
#include <set>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

namespace orvane::bench {

class XTestKeyboard {
public:
    // Connects to the named display and reads its keymap; throws x11::ConnectionError.
    explicit XTestKeyboard(const char* displayName);
    // Lets go of the keys still down, so that the desktop is left with none.
    ~XTestKeyboard();
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    // The X key code of the key at the virtual key code's place on a PC keyboard; throws
    // std::runtime_error when the keymap has no such key.
    xcb_keycode_t key(std::uint16_t virtualKey) const;

    // Sends the key event and returns once the server has taken it.
    void press(xcb_keycode_t key);
    void release(xcb_keycode_t key);
    // Sends the key's release without waiting for the server, for a clock that starts here.
    void sendRelease(xcb_keycode_t key);

private:
    void send(std::uint8_t type, xcb_keycode_t key);
    void sync();

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    std::set<xcb_keycode_t> down_;
};

} // namespace orvane::bench
