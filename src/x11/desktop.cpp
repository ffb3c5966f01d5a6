// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/desktop.h"

#include "support/log.h"
#include "x11/properties.h"
#include "x11/randr_monitors.h"

#include <algorithm>
#include <poll.h>
#include <utility>
#include <xcb/randr.h>

namespace orvane::x11 {

Desktop::Desktop(const char* displayName) : connection_(displayName) {}

Desktop::~Desktop() = default;

// --- the event loop ---------------------------------------------------------------------------

int Desktop::fileDescriptor() const {
    return xcb_get_file_descriptor(connection_.connection);
}

bool Desktop::connected() const {
    return connection_.connected();
}

void Desktop::processPendingEvents() {
    const bool outerBatch = !std::exchange(batching_, true);
    while (xcb_generic_event_t* event = nextEvent()) {
        handleEvent(*event);
        std::free(event);
    }
    if (!outerBatch)
        return;
    batching_ = false;
    afterEvents();
}

// While the notifications are delivered, the queries of their handlers answer after the events
// read so far, and leave the socket to be read once they are done: an application that opens
// many windows makes the core look at every one of its windows at each new one, and a read of
// the socket at each of those queries would cost a system call each.
xcb_generic_event_t* Desktop::nextEvent() {
    xcb_connection_t* c = connection_.connection;
    return delivering_ ? xcb_poll_for_queued_event(c) : xcb_poll_for_event(c);
}

void Desktop::handleEvent(const xcb_generic_event_t& event) {
    noteEvent(event);
    // Each handler is called from a copy: it may act on the desktop, which handles events again,
    // or add a handler.
    eventHandlers_.forEach([&](const auto& handler) { handler(event); });
    if (!batching_)
        afterEvents();
}

void Desktop::afterEvents() {
    const bool wasDelivering = std::exchange(delivering_, true);
    applications_.deliverChanges();
    delivering_ = wasDelivering;
    if (std::exchange(readAheadPending_, false))
        readAheadForMove();
    frames_.settle();
}

// While the keys are held, what the release's move of the front window will read: the active
// window, the client list, the front window's frame, the display layout and the panels. The release
// then finds them kept and sends its request without waiting for the server, unless events made
// them out of date in between.
void Desktop::readAheadForMove() {
    const auto front = activeApplication();
    if (!front)
        return;
    const auto windows = this->windows(front->pid);
    if (windows && !windows->empty())
        frameFacts(windows->front());
    layout();
    panels();
}

// Besides RandR's own events, the server configures the root when a client sets or deletes a
// monitor (xrandr --setmonitor), which RandR does not announce.
bool Desktop::rootConfigured(const xcb_generic_event_t& event) const {
    return (event.response_type & 0x7f) == XCB_CONFIGURE_NOTIFY &&
           reinterpret_cast<const xcb_configure_notify_event_t&>(event).window == connection_.root;
}

void Desktop::noteEvent(const xcb_generic_event_t& event) {
    if (logError(event))
        return;
    const std::uint8_t type = event.response_type & 0x7f;
    const auto& base = connection_.randrEventBase;
    if ((base &&
         (type == *base + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == *base + XCB_RANDR_NOTIFY)) ||
        rootConfigured(event)) {
        layoutStale_ = true;
        applications_.noteScreenChange();
        frames_.noteScreenChange();
    }
    // A grab of ours is the only way a key press reaches the root: a move may follow the release.
    if (type == XCB_KEY_PRESS &&
        reinterpret_cast<const xcb_key_press_event_t&>(event).event == connection_.root)
        readAheadPending_ = true;
    frames_.forget(event);
    panels_.forget(event);
    clients_.forget(event);
    applications_.note(event);
}

platform::Subscription
Desktop::addEventHandler(std::function<void(const xcb_generic_event_t&)> handler) {
    return eventHandlers_.add(std::move(handler));
}

xcb_connection_t* Desktop::xcbConnection() const {
    return connection_.connection;
}

xcb_window_t Desktop::rootWindow() const {
    return connection_.root;
}

// --- the window manager -----------------------------------------------------------------------

std::optional<std::string> Desktop::windowManagerName() {
    xcb_connection_t* c = connection_.connection;
    xcb_ewmh_connection_t& ewmh = connection_.ewmh;
    PropertyReply supporting(c, xcb_ewmh_get_supporting_wm_check(&ewmh, connection_.root));
    const auto check = item(supporting, XCB_ATOM_WINDOW);
    if (!check)
        return std::nullopt;
    // A window manager that died leaves the root's property behind; its check window is gone.
    PropertyReply selfCheck(c, xcb_ewmh_get_supporting_wm_check(&ewmh, *check));
    PropertyReply name(c, xcb_ewmh_get_wm_name(&ewmh, *check));
    if (item(selfCheck, XCB_ATOM_WINDOW) != check)
        return std::nullopt;
    if (!name || name->type != ewmh.UTF8_STRING)
        return std::string{};
    return text(name).value_or(std::string{});
}

// --- displays ---------------------------------------------------------------------------------

const DisplayLayout& Desktop::layout() {
    processPendingEvents();
    if (!connected()) {
        layout_ = {};
        return layout_;
    }
    if (!std::exchange(layoutStale_, false))
        return layout_;
    layout_ = connection_.randrEventBase
                  ? readDisplayLayout(connection_.connection, connection_.root, mirrorCopies_)
                  : DisplayLayout{};
    return layout_;
}

void Desktop::setMirrorCopies(std::vector<DisplayID> copies) {
    mirrorCopies_ = std::move(copies);
    layoutStale_ = true;
}

std::string Desktop::displayName(DisplayID display) {
    return layout().name(display);
}

std::vector<DisplayID> Desktop::onlineDisplays() {
    return layout().online();
}
std::vector<DisplayID> Desktop::activeDisplays() {
    return layout().active();
}
DisplayID Desktop::mainDisplay() {
    return layout().main();
}
Rect Desktop::bounds(DisplayID display) {
    return layout().bounds(display);
}
// Docks are the managed clients that are not listed as windows of applications.
const Panels::Reserved* Desktop::panels() {
    if (!clients_.refresh())
        return nullptr;
    std::vector<xcb_window_t> unlisted;
    for (const xcb_window_t id : clients_.order())
        if (!clients_.at(id).listed)
            unlisted.push_back(id);
    return &panels_.read(unlisted);
}

Rect Desktop::workArea(DisplayID display) {
    const Rect area = bounds(display);
    const Panels::Reserved* reserved = area.width() > 0 ? panels() : nullptr;
    if (!reserved)
        return area;
    const DisplayLayout& placed = layout();
    const Rect free =
        workAreaOf({placed.toRoot(area.origin), area.size}, reserved->root, reserved->struts);
    return {placed.toDisplaySpace(free.origin), free.size};
}

std::vector<Screen> Desktop::screens() {
    return layout().screens();
}

// --- windows ----------------------------------------------------------------------------------

std::optional<std::vector<WindowID>> Desktop::windows(Pid application) {
    if (application <= 0)
        return std::nullopt;
    processPendingEvents();
    if (!clients_.refresh())
        return std::nullopt;
    if (application == connection_.ownPid)
        return std::vector<WindowID>{};
    const std::vector<xcb_window_t>& listed = clients_.listedWindows(application);
    return std::vector<WindowID>(listed.begin(), listed.end());
}

void Desktop::prepareFrames(const std::vector<WindowID>& windows) {
    processPendingEvents();
    if (!connected())
        return;
    std::vector<WindowID> unknown;
    for (const WindowID window : windows)
        if (!frames_.known(window))
            unknown.push_back(window);
    if (!unknown.empty())
        frames_.read(unknown);
}

std::optional<FrameFacts> Desktop::frameFacts(WindowID window) {
    processPendingEvents();
    return frames_.facts(window);
}

std::optional<Rect> Desktop::frame(WindowID window) {
    const auto facts = frameFacts(window);
    if (!facts)
        return std::nullopt;
    return Rect{layout().toDisplaySpace(facts->frame.origin), facts->frame.size};
}

std::optional<Point> Desktop::position(WindowID window) {
    const auto found = frame(window);
    return found ? std::optional(found->origin) : std::nullopt;
}

std::optional<Size> Desktop::size(WindowID window) {
    const auto found = frame(window);
    return found ? std::optional(found->size) : std::nullopt;
}

void Desktop::writeFrame(WindowID window, Point origin, Size size) {
    const auto facts = frameFacts(window);
    if (!facts)
        return;
    frames_.write(window, *facts, {layout().toRoot(origin), size});
}

Size Desktop::sizeTaken(WindowID window, Size wanted) {
    const auto facts = frameFacts(window);
    if (!facts)
        return wanted;
    return outerSizeTaken(wanted, facts->extents, facts->borderWidth, facts->steps);
}

// The manager has answered once the window has no such state and a frame clearly smaller than
// the one it filled: on the way back to its own frame the manager may first give it another
// near that size (openbox puts the decorations back around a fullscreen window first), and an
// event sent before the manager answered may tell of a configure. A window whose own frame is
// about as large is taken as it is once the wait is over.
std::optional<Rect> Desktop::leaveSizingStates(WindowID window) {
    const auto facts = frameFacts(window);
    if (!facts || facts->sizingStates.empty())
        return std::nullopt;
    const Rect filled = facts->frame;
    frames_.leaveStates(window, *facts);
    std::optional<FrameFacts> now;
    awaitEvents(
        [&] {
            now = frameFacts(window);
            return !now ||
                   (now->sizingStates.empty() && (now->frame.width() < filled.width() * 0.95 ||
                                                  now->frame.height() < filled.height() * 0.95));
        },
        std::chrono::seconds(1));
    if (now && now->sizingStates.empty())
        return frame(window);
    log::appLogger().info("The window manager did not take window %ld out of its states",
                          static_cast<std::int64_t>(window));
    frames_.retakeStates(window);
    return std::nullopt;
}

void Desktop::retakeSizingStates(WindowID window) {
    frames_.retakeStates(window);
}

bool Desktop::awaitEvents(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !connected())
            return false;
        pollfd socket{fileDescriptor(), POLLIN, 0};
        poll(&socket, 1, static_cast<int>(left.count()) + 1);
        processPendingEvents();
    }
    return true;
}

std::shared_ptr<WindowWatch> Desktop::createWatch(Pid application, WindowEventCallback callback,
                                                  int& status) {
    if (application <= 0) {
        status = -1;
        return nullptr;
    }
    status = 0;
    return applications_.createWatch(std::move(callback));
}

void Desktop::addNotification(WindowWatch& watch, Pid application, const std::string& name) {
    applications_.addNotification(watch, application, name);
}

void Desktop::removeNotification(WindowWatch& watch, Pid application, const std::string& name) {
    applications_.removeNotification(watch, application, name);
}

// --- applications -----------------------------------------------------------------------------

std::optional<RunningApplication> Desktop::activeApplication() {
    processPendingEvents();
    if (!connected())
        return std::nullopt;
    const auto active = clients_.activeWindow();
    if (!active)
        return std::nullopt;
    const ClientWindow window = clients_.client(*active);
    if (!window.pid)
        return std::nullopt;
    return applications_.describe(*window.pid, window.windowClass, window.pid, window.started);
}

std::vector<RunningApplication> Desktop::runningApplications() {
    processPendingEvents();
    std::vector<std::pair<Pid, std::optional<WindowClass>>> found;
    const auto add = [&found](Pid pid, const std::optional<WindowClass>& windowClass) {
        if (pid > 0 && std::none_of(found.begin(), found.end(),
                                    [pid](const auto& entry) { return entry.first == pid; }))
            found.emplace_back(pid, windowClass);
    };
    std::optional<Pid> activePid;
    if (clients_.refresh()) {
        const auto active = clients_.activeWindow();
        for (const xcb_window_t id : clients_.order()) {
            const ClientWindow& window = clients_.at(id);
            if (window.pid && active == id)
                activePid = window.pid;
            if (window.listed && window.pid)
                add(*window.pid, window.windowClass);
        }
    }
    for (const Pid pid : clients_.clientProcesses())
        add(pid, std::nullopt);

    std::vector<RunningApplication> apps;
    for (const auto& [pid, windowClass] : found)
        apps.push_back(applications_.describe(pid, windowClass, activePid));
    return apps;
}

std::optional<RunningApplication> Desktop::application(Pid pid) {
    if (pid <= 0 || !connected() || !processStartTime(pid))
        return std::nullopt;
    processPendingEvents();
    if (auto followed = applications_.followed(pid))
        return followed;
    // A process that is not followed is a running application while it is an X client.
    for (auto& app : runningApplications())
        if (app.pid == pid)
            return app;
    return std::nullopt;
}

// Before this process has a window, or without an X connection at all, its record comes from
// its executable and a desktop entry that starts it; the record is kept, so a window class that
// comes later does not change the identifier.
std::optional<std::string> Desktop::ownDesktopId() {
    return applications_.describe(connection_.ownPid, std::nullopt, std::nullopt).desktopId;
}

platform::Subscription Desktop::subscribe(SystemNotification name,
                                          std::function<void(const Notification&)> handler) {
    return applications_.subscribe(name, std::move(handler));
}

void Desktop::write(std::string_view line) {
    log::writeSystemLine(line);
}

} // namespace orvane::x11
