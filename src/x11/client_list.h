// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The window manager's clients as EWMH lists them on the root window: which windows it manages
// (_NET_CLIENT_LIST), in which order (_NET_CLIENT_LIST_STACKING), which one is active
// (_NET_ACTIVE_WINDOW), and for each client its type, process and class. What is read is kept
// until the root's or the client's property changes tell that it is out of date.

#include "x11/application_tracker.h"
#include "x11/applications.h"
#include "x11/connection.h"

#include <map>
#include <optional>
#include <set>
#include <vector>
#include <xcb/xcb.h>

namespace orvane::x11 {

// What the desktop needs to know about one managed client window.
struct ClientWindow {
    xcb_window_t id = XCB_NONE;
    bool listed = false; // a normal or dialog window
    std::optional<Pid> pid;
    std::optional<WindowClass> windowClass;
    // When its process started, read with the window: while the window lives, its process is
    // that one, so a record kept for the process is told from a later one with the same id
    // without reading the process again.
    std::optional<std::uint64_t> started;
    // Destroyed before it could be read: its id may soon name another client's window, so what
    // was read is not kept.
    bool gone = false;
};

// The client list as the applications are followed: the windows already known keep what was
// read about them, only new ones are read (and watched for their state), and the state of those
// that announced a change is read again. Two round trips, the second only when needed.
struct ClientView {
    std::optional<TrackedWindows> windows; // nothing when no window manager lists its clients
    std::optional<xcb_window_t> active;
    std::optional<std::uint32_t> currentDesktop;
};

class ClientList {
public:
    explicit ClientList(Connection& connection) : s_(connection) {}

    // Brings the kept clients up to date: the list again when it changed, and the windows not
    // known yet or whose properties changed. False when no window manager lists its clients.
    bool refresh();
    // The managed clients front to back, and each one as kept, after refresh() said true. Both
    // are references into what is kept: they last until events are handled.
    const std::vector<xcb_window_t>& order() const { return *order_; }
    const ClientWindow& at(xcb_window_t id) const { return clients_.at(id); }
    // The listed windows of the process front to back, after refresh() said true. Found in one
    // pass over the clients and kept while they stay as they are, so that a hot key's move, whose
    // press already asked, finds them without looking at every window of the desktop again.
    const std::vector<xcb_window_t>& listedWindows(Pid pid);
    // The client as kept, or read now when it is not a listed client.
    ClientWindow client(xcb_window_t id);
    std::optional<xcb_window_t> activeWindow();
    // The processes of the local X clients; clients come and go without telling, so they are
    // asked for every time.
    std::vector<Pid> clientProcesses();

    // Reads the view of the clients for following the applications, and keeps what it read for
    // the queries too: the order, the active window and the new clients, so that they are not
    // read again until they change.
    ClientView readView(const TrackedWindows& known, const std::set<xcb_window_t>& restated);

    // Forgets what the event made out of date.
    void forget(const xcb_generic_event_t& event);

private:
    void keepOrder(std::optional<std::vector<xcb_window_t>> order);
    // What was found from the kept clients as a whole is out of date.
    void forgetClients();
    void forgetChangedProperty(const xcb_property_notify_event_t& change);

    Connection& s_;
    std::optional<std::vector<xcb_window_t>> order_; // front to back
    bool orderStale_ = true;
    std::map<xcb_window_t, ClientWindow> clients_;
    // Every window of the kept order is kept and none was gone when read: refresh() need not
    // look through the order for windows to read.
    bool everyClientKept_ = false;
    // The listed windows of each process front to back, while every client is kept.
    std::optional<std::map<Pid, std::vector<xcb_window_t>>> listedByProcess_;
    std::optional<xcb_window_t> active_;
    bool activeStale_ = true;
};

} // namespace orvane::x11
