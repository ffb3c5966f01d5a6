// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The connection to the X server that the desktop's services share: its screen and root window,
// the EWMH atoms, the extensions read here (RandR for the displays, X-Resource for the processes
// behind the windows), and a window of its own that messages reach this connection alone through.

#include "platform/windows.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace orvane::x11 {

// No X server could be reached; the text says which display was tried and why.
class ConnectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What is selected on every client window read: its property changes tell a new process, type,
// class, state or decoration; its structure changes tell a move (the window manager tells a
// client when it moves its frame), a new frame or its end.
inline constexpr std::uint32_t watchedWindowEvents =
    XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

struct Connection {
    // Connects to the named display, or to $DISPLAY when none is named; throws ConnectionError.
    explicit Connection(const char* displayName);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool connected() const { return xcb_connection_has_error(connection) == 0; }
    // Any thread: makes the owner of the event loop handle events, by a message to wakeWindow.
    void wake() const;

    xcb_connection_t* connection = nullptr;
    xcb_ewmh_connection_t ewmh{};
    bool ewmhReady = false;
    int screenNumber = 0;
    xcb_window_t root = XCB_NONE;
    xcb_window_t wakeWindow = XCB_NONE;
    std::uint32_t resourceMask = 0;
    // The first RandR event code, when the server has RandR 1.2 or later.
    std::optional<std::uint8_t> randrEventBase;
    // The server tells the process at the other end of a local client's connection.
    bool resourcePids = false;
    std::string host;
    Pid ownPid = 0;

private:
    Connection();
};

// Logs an X error that reached the event path: a request without a reply failed, and nothing
// waits for the answer (a window that vanished between reading and writing it, or one that was
// gone before it could be watched). False when the event is no error.
bool logError(const xcb_generic_event_t& event);

} // namespace orvane::x11
