// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The XEmbed tray of the screen: a tray host (trayer, tint2, the panels of MATE, LXDE and Xfce)
// owns the selection "_NET_SYSTEM_TRAY_S<screen>" and, when it takes it, tells every client
// with a MANAGER message to the root window.

#include <xcb/xcb.h>

namespace orvane::x11 {

class SystemTraySelection {
public:
    SystemTraySelection(xcb_connection_t* connection, xcb_window_t root);

    // Whether a tray host holds the selection now.
    bool owned() const;
    // True for the message of a tray host that has just taken the selection.
    bool announcesOwner(const xcb_generic_event_t& event) const;

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t selection_ = XCB_NONE;
    xcb_atom_t manager_ = XCB_NONE;
};

} // namespace orvane::x11
