// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <xcb/xcb.h>

namespace orvane::x11 {

// One Orvane per X display: the first instance owns a selection on the display, later ones
// find it owned. The server gives the selection up when its owner's connection closes, so a
// crashed instance never blocks the next start.
//
// A later instance hands over to the first: it sends the owner window of the selection a client
// message whose type is the selection and whose first word names the request. Any client may
// send anything to that window, so the owner takes only a message of exactly that form.
class InstanceLock {
public:
    InstanceLock(xcb_connection_t* connection, xcb_window_t root);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool acquired() const { return acquired_; }

    // Asks the instance that holds the lock to bring its Settings window to the front. False
    // when no instance holds it, or its owner window went away before the message reached it.
    bool askOwnerToShowSettings() const;
    // True for that request, sent to the owner window of this lock.
    bool asksToShowSettings(const xcb_generic_event_t& event) const;

private:
    xcb_connection_t* connection_;
    xcb_atom_t selection_ = XCB_NONE;
    xcb_atom_t showSettings_ = XCB_NONE;
    xcb_window_t owner_ = XCB_NONE;
    bool acquired_ = false;
};

} // namespace orvane::x11
