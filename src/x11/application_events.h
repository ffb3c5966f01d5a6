// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The applications' life told as notifications, and their records. Launches, new windows and
// (with the processes) terminations come from the window manager's client list, activations from
// the active window, hiding from the clients' _NET_WM_STATE, space changes from the current
// desktop, screen changes from RandR. They are followed from the first subscription or watch on,
// and delivered while events are handled, on the thread that handles them.
//
// One record per process, made when the process is first seen and kept until it ends, so that
// the record of a termination is the one of the launch although the ended process can no longer
// be read.

#include "platform/notification_subscribers.h"
#include "platform/platform.h"
#include "platform/window_watches.h"
#include "x11/application_tracker.h"
#include "x11/applications.h"
#include "x11/client_list.h"
#include "x11/connection.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <xcb/xcb.h>

namespace orvane::x11 {

class ApplicationEvents {
public:
    ApplicationEvents(Connection& connection, ClientList& clients)
        : s_(connection), clients_(clients) {}

    // Notes what the event changed about the followed applications; deliverChanges() tells it.
    void note(const xcb_generic_event_t& event);
    void noteScreenChange() { screenChanged_ = true; }
    // Reads what the noted events changed and delivers it; again while delivering made more
    // changes. Not entered twice: a handler's queries only note.
    void deliverChanges();

    std::shared_ptr<WindowWatch> createWatch(WindowEventCallback callback);
    // Any thread.
    void addNotification(WindowWatch& watch, Pid application, const std::string& name);
    void removeNotification(WindowWatch& watch, Pid application, const std::string& name);
    platform::Subscription subscribe(SystemNotification name,
                                     std::function<void(const Notification&)> handler);

    // The kept record of the process, made now when it has none (or the kept one is of an
    // earlier process with that id), owning the menu bar when it is the active one. The
    // process's start time tells which process has the id; it is read from the process when
    // the caller does not know it.
    RunningApplication describe(Pid pid, const std::optional<WindowClass>& windowClass,
                                std::optional<Pid> active,
                                std::optional<std::uint64_t> started = std::nullopt);
    // The record of a followed running process; nothing when it is not followed.
    std::optional<RunningApplication> followed(Pid pid);
    // The window class that this process's toolkit gives its windows. Its own record is often
    // made before it has a window; with the class it names itself as its windows and its desktop
    // entry do ("Orvane"), not by its process name.
    void setOwnWindowClass(WindowClass windowClass) { ownWindowClass_ = std::move(windowClass); }

private:
    // Takes the first view of the clients, which are watched from then on.
    void startFollowing();
    // Reads the clients again and delivers what changed about the applications.
    void followClients();
    void deliver(const ApplicationChange& change);
    // Tells the creations nobody heard to the watches that listen now.
    void tellUnheardCreations();
    RunningApplication record(Pid pid, const std::optional<WindowClass>& windowClass,
                              std::optional<std::uint64_t> started = std::nullopt);
    // The class of the process's first listed window, as far as it is followed.
    std::optional<WindowClass> followedClass(Pid pid) const;

    Connection& s_;
    ClientList& clients_;
    platform::NotificationSubscribers subscribers_;
    platform::WindowWatches watches_;
    std::optional<ApplicationTracker> tracker_;
    struct KeptApplication {
        std::uint64_t started = 0; // tells the process from a later one with the same id
        RunningApplication app;
    };
    std::map<Pid, KeptApplication> records_;
    std::optional<DesktopEntries> desktopEntries_;
    bool delivering_ = false;
    bool clientsChanged_ = false;
    bool screenChanged_ = false;
    std::set<xcb_window_t> statesChanged_;
    // Processes with a new window that no watch heard of; gone when one hears or it ends.
    std::set<Pid> unheardCreations_;
    std::optional<std::uint32_t> currentDesktop_;
    std::optional<WindowClass> ownWindowClass_;
};

} // namespace orvane::x11
