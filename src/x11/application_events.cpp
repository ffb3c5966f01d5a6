// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/application_events.h"

namespace orvane::x11 {
namespace {

// The one notification that window watches deliver.
const std::string windowCreated = "AXWindowCreated";

// How an application's launch, activation, hiding and unhiding is announced; terminations and
// new windows are told their own ways.
SystemNotification announcement(ApplicationEvent event) {
    // Only the four announced events have their own notification. Any other value falls to
    // applicationTerminated, but deliver() handles terminations and window creations before it
    // gets here.
    switch (event) {
    case ApplicationEvent::launched:
        return SystemNotification::applicationLaunched;
    case ApplicationEvent::activated:
        return SystemNotification::applicationActivated;
    case ApplicationEvent::hidden:
        return SystemNotification::applicationHidden;
    case ApplicationEvent::unhidden:
        return SystemNotification::applicationUnhidden;
    default:
        return SystemNotification::applicationTerminated;
    }
}

} // namespace

// The root's _NET_CLIENT_LIST, _NET_ACTIVE_WINDOW and _NET_CURRENT_DESKTOP, and the clients'
// _NET_WM_STATE, as their PropertyNotify events tell them.
void ApplicationEvents::note(const xcb_generic_event_t& event) {
    // Masking with 0x7f clears the bit X sets on events sent by another client, so those count as
    // well. Nothing is noted until startFollowing() has created the tracker.
    if (!tracker_ || (event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return;
    const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    const xcb_ewmh_connection_t& ewmh = s_.ewmh;
    // A root change only sets a flag, because followClients() reads the client list again in full.
    // State changes are collected per window and handed to the next read as the restated windows.
    if (change.window == s_.root)
        clientsChanged_ = clientsChanged_ || change.atom == ewmh._NET_CLIENT_LIST ||
                          change.atom == ewmh._NET_ACTIVE_WINDOW ||
                          change.atom == ewmh._NET_CURRENT_DESKTOP;
    else if (change.atom == ewmh._NET_WM_STATE)
        statesChanged_.insert(change.window);
}

void ApplicationEvents::deliverChanges() {
    if (delivering_)
        return;
    // The Reset guard clears the flag on every way out, a throwing handler included, so later
    // calls still deliver.
    delivering_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{delivering_};
    // A handler may note more changes while a notification is being posted, so the loop runs until
    // a pass leaves nothing noted. For example, a query that notes a window's _NET_WM_STATE causes
    // a second pass with that window restated.
    while (screenChanged_ || clientsChanged_ || !statesChanged_.empty()) {
        // The flag is cleared before posting, so a screen change noted by a handler during the
        // post is caught by the next pass.
        if (std::exchange(screenChanged_, false))
            subscribers_.post(SystemNotification::screenParametersChanged);
        if (clientsChanged_ || !statesChanged_.empty())
            followClients();
    }
    // This runs even when nothing changed. A creation held back until a watch listens is then told
    // the next time events are handled, which is why addNotification wakes the event thread.
    tellUnheardCreations();
}

std::shared_ptr<WindowWatch> ApplicationEvents::createWatch(WindowEventCallback callback) {
    // Following starts on the first watch or subscription; later calls return at once.
    startFollowing();
    return watches_.create(std::move(callback));
}

void ApplicationEvents::addNotification(WindowWatch& watch, Pid application,
                                        const std::string& name) {
    watches_.add(watch, application, name);
    // The event thread tells a creation that nobody heard when it next handles events.
    if (name == windowCreated)
        s_.wake();
}

void ApplicationEvents::removeNotification(WindowWatch& watch, Pid application,
                                           const std::string& name) {
    watches_.remove(watch, application, name);
}

platform::Subscription
ApplicationEvents::subscribe(SystemNotification name,
                             std::function<void(const Notification&)> handler) {
    startFollowing();
    return subscribers_.add(name, std::move(handler));
}

void ApplicationEvents::startFollowing() {
    // Without a connection there is no tracker, so note() keeps ignoring events and the next call
    // tries again.
    if (tracker_ || !s_.connected())
        return;
    // This first read is passed no known windows and no restated ones.
    const ClientView view = clients_.readView({}, {});
    currentDesktop_ = view.currentDesktop;
    // processStartTime() gives nothing for a missing or zombie process, and the tracker counts
    // that as ended.
    tracker_.emplace(view.windows.value_or(TrackedWindows{}), view.active,
                     [](Pid pid) { return !processStartTime(pid); });
    // The first sighting of what runs already: these records outlive their processes.
    for (const Pid pid : tracker_->running())
        record(pid, followedClass(pid));
}

void ApplicationEvents::tellUnheardCreations() {
    // The loop runs over a copy because each creation that is heard is erased from the set.
    for (const Pid pid : std::set(unheardCreations_))
        if (watches_.notify(pid, windowCreated))
            unheardCreations_.erase(pid);
}

void ApplicationEvents::followClients() {
    // The flags are cleared before reading, so changes noted while this delivers cause another
    // pass in deliverChanges().
    clientsChanged_ = false;
    const std::set<xcb_window_t> restated = std::exchange(statesChanged_, {});
    if (!s_.connected())
        return;
    ClientView view = clients_.readView(tracker_->windows(), restated);
    // A desktop switch is reported only when both the old and the new desktop are known. A change
    // from 0 to 1 posts activeSpaceChanged, while a first value of 1 is only stored.
    const bool spaceChanged =
        view.currentDesktop && currentDesktop_ && *view.currentDesktop != *currentDesktop_;
    if (view.currentDesktop)
        currentDesktop_ = view.currentDesktop;
    // When the view carries no window list, the tracker keeps its last view and no application
    // changes are delivered.
    if (view.windows) {
        const auto changes = tracker_->update(std::move(*view.windows), view.active);
        for (const ApplicationChange& change : changes)
            deliver(change);
    }
    if (spaceChanged)
        subscribers_.post(SystemNotification::activeSpaceChanged);
}

void ApplicationEvents::deliver(const ApplicationChange& change) {
    const Pid pid = change.pid;
    // When no watch hears a creation, it is kept in unheardCreations_ to be told later.
    if (change.event == ApplicationEvent::windowCreated) {
        if (watches_.notify(pid, windowCreated))
            unheardCreations_.erase(pid);
        else
            unheardCreations_.insert(pid);
        return;
    }
    if (change.event == ApplicationEvent::terminated) {
        unheardCreations_.erase(pid);
        // The process is gone: the record kept since it was first seen is all there is.
        RunningApplication app = record(pid, std::nullopt);
        records_.erase(pid);
        app.isActive = false;
        subscribers_.post(SystemNotification::applicationTerminated, {app});
        return;
    }
    subscribers_.post(announcement(change.event),
                      {describe(pid, followedClass(pid), tracker_->activePid())});
}

RunningApplication ApplicationEvents::describe(Pid pid,
                                               const std::optional<WindowClass>& windowClass,
                                               std::optional<Pid> active,
                                               std::optional<std::uint64_t> started) {
    RunningApplication app = record(pid, windowClass, started);
    // This is false when no application is active.
    app.isActive = active == pid;
    return app;
}

std::optional<RunningApplication> ApplicationEvents::followed(Pid pid) {
    if (!tracker_ || !tracker_->running().contains(pid))
        return std::nullopt;
    return describe(pid, followedClass(pid), tracker_->activePid());
}

RunningApplication ApplicationEvents::record(Pid pid, const std::optional<WindowClass>& windowClass,
                                             std::optional<std::uint64_t> started) {
    // The kept record is reused when no start time can be read or when the start times match. A
    // different start time means a new process has the same id: kept at 1200 but now 3400, so the
    // record is built again and replaced.
    if (!started)
        started = processStartTime(pid);
    // An ended process keeps its record until its termination has been told.
    if (const auto kept = records_.find(pid);
        kept != records_.end() && (!started || kept->second.started == *started))
        return kept->second.app;
    // Desktop entries are read once, on first need, and kept for the object's life.
    if (!desktopEntries_)
        desktopEntries_ = DesktopEntries::fromEnvironment();
    // The own process's class is used only when the caller gives no class of its own.
    const bool own = pid == s_.ownPid && !windowClass;
    RunningApplication app =
        describeApplication(pid, own ? ownWindowClass_ : windowClass, *desktopEntries_);
    // Without a start time nothing is kept, so such a process's record is built again on each
    // call.
    if (started)
        records_.insert_or_assign(pid, KeptApplication{*started, app});
    return app;
}

std::optional<WindowClass> ApplicationEvents::followedClass(Pid pid) const {
    // This needs the tracker; its callers reach it only once following has started. The window map
    // is ordered by id, so "first" means the window with the lowest id.
    for (const auto& [id, window] : tracker_->windows())
        if (window.listed && window.pid == pid && window.windowClass)
            return window.windowClass;
    return std::nullopt;
}

} // namespace orvane::x11
