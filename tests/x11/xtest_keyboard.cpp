// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xtest_keyboard.h"

#include "keyboard/x_key_codes.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace orvane::testing {

XTestKeyboard::XTestKeyboard(const char* displayName) {
    const char* named = displayName ? displayName : std::getenv("DISPLAY");
    if (!named)
        named = "";
    int screenNumber = 0;
    connection_ = xcb_connect(displayName, &screenNumber);
    const auto fail = [&](const std::string& problem) {
        if (keymap_)
            xkb_keymap_unref(keymap_);
        if (context_)
            xkb_context_unref(context_);
        xcb_disconnect(connection_);
        throw std::runtime_error(problem);
    };
    if (xcb_connection_has_error(connection_))
        fail("cannot open the X display \"" + std::string(named) + "\"");
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;
    const auto* xtest = xcb_get_extension_data(connection_, &xcb_test_id);
    if (!xtest || !xtest->present)
        fail("the X server has no XTEST extension to type with");
    if (!xkb_x11_setup_xkb_extension(
            connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        fail("the X server has no XKB extension");
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context_)
        fail("cannot make an XKB context");
    try {
        readKeymap();
    } catch (const std::runtime_error& error) {
        fail(error.what());
    }
}

void XTestKeyboard::readKeymap() {
    xkb_keymap* read = xkb_x11_keymap_new_from_device(
        context_, connection_, xkb_x11_get_core_keyboard_device_id(connection_),
        XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!read)
        throw std::runtime_error("cannot read the keymap of the X display");
    if (keymap_)
        xkb_keymap_unref(keymap_);
    keymap_ = read;
}

XTestKeyboard::~XTestKeyboard() {
    for (const xcb_keycode_t key : std::set<xcb_keycode_t>(down_))
        send(XCB_KEY_RELEASE, key);
    sync();
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
    xcb_disconnect(connection_);
}

xcb_keycode_t XTestKeyboard::key(std::uint16_t virtualKey) const {
    const auto code = xKeyCodeForVirtualKey(virtualKey, keymap_);
    if (!code)
        throw std::runtime_error("the keymap has no key for virtual key code " +
                                 std::to_string(virtualKey));
    return static_cast<xcb_keycode_t>(*code);
}

void XTestKeyboard::press(xcb_keycode_t key) {
    send(XCB_KEY_PRESS, key);
    sync();
}

void XTestKeyboard::release(xcb_keycode_t key) {
    send(XCB_KEY_RELEASE, key);
    sync();
}

void XTestKeyboard::sendRelease(xcb_keycode_t key) {
    send(XCB_KEY_RELEASE, key);
    xcb_flush(connection_);
}

void XTestKeyboard::send(std::uint8_t type, xcb_keycode_t key) {
    xcb_test_fake_input(connection_, type, key, XCB_CURRENT_TIME, root_, 0, 0, 0);
    if (type == XCB_KEY_PRESS)
        down_.insert(key);
    else
        down_.erase(key);
}

void XTestKeyboard::sync() {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

} // namespace orvane::testing
