// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace orvane::x11 {

// The core keyboard as XKB sees it on one connection.
struct XkbDevice {
    std::int32_t id = -1;
    // The code of the extension's events on this connection.
    std::uint8_t firstEvent = 0;
};

// Sets up XKB on the connection (again, when another user of it already did) and finds the
// core keyboard. Nothing when the connection is broken or the server offers no usable XKB.
inline std::optional<XkbDevice> coreXkbDevice(xcb_connection_t* connection) {
    if (!connection || xcb_connection_has_error(connection))
        return std::nullopt;
    XkbDevice device;
    if (!xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &device.firstEvent, nullptr))
        return std::nullopt;
    device.id = xkb_x11_get_core_keyboard_device_id(connection);
    if (device.id < 0)
        return std::nullopt;
    return device;
}

} // namespace orvane::x11
