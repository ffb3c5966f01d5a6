// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Finding Orvane's windows in a desktop with an XEmbed tray, for the desktop tests and the
// benchmarks: its icon inside the tray host's window and its open menus.

#include "platform/geometry.h"

#include <optional>
#include <string_view>
#include <vector>
#include <xcb/xcb.h>

namespace orvane::testing {

struct FoundWindow {
    xcb_window_t window = XCB_NONE;
    Rect area; // in root coordinates
};

// Orvane's icon window inside the tray host's window (class "trayer"), when it is there; or
// that of the program whose windows' class has that instance name.
std::optional<FoundWindow> findTrayIcon(xcb_connection_t* connection, xcb_window_t root,
                                        std::string_view instance = "orvane");
// Orvane's open menus: its mapped windows straight under the root that the window manager does
// not frame (tiny ones are Qt's own helpers), left to right.
std::vector<FoundWindow> findOpenMenus(xcb_connection_t* connection, xcb_window_t root);
// The open menus of the tray host, a panel that draws the exported menu itself: mapped
// override-redirect windows straight under the root that are not Orvane's and are larger than a
// tooltip.
std::vector<FoundWindow> findHostMenus(xcb_connection_t* connection, xcb_window_t root);
// Whether another client holds the keyboard, as an open menu does until it closes. Asked
// without ever taking the keyboard: a grab for a window that is not mapped answers
// AlreadyGrabbed while another client holds it, else GrabNotViewable.
bool keyboardHeldByAnotherClient(xcb_connection_t* connection, xcb_window_t root);
// Whether the window's class has that instance name: "orvane" for Orvane's windows.
bool isWindowOf(xcb_connection_t* connection, xcb_window_t window, std::string_view instance);
inline bool isOrvaneWindow(xcb_connection_t* connection, xcb_window_t window) {
    return isWindowOf(connection, window, "orvane");
}

} // namespace orvane::testing
