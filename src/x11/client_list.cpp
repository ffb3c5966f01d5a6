// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/client_list.h"

#include "x11/properties.h"

#include <algorithm>
#include <iterator>
#include <xcb/res.h>
#include <xcb/xcb_icccm.h>

namespace orvane::x11 {
namespace {

// The pids of the local X clients, keyed by the base of their resource ids.
using ClientPids = std::map<std::uint32_t, Pid>;
using ClientPidsReply = Reply<xcb_res_query_client_ids_reply>;

// Asks the X-Resource extension for the local process id of every client: a spec whose client is 0
// selects all clients, and the mask restricts the answer to pids.
ClientPidsReply askClientPids(xcb_connection_t* connection) {
    const xcb_res_client_id_spec_t everyClient{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    return {connection, xcb_res_query_client_ids(connection, 1, &everyClient)};
}

// Walks the reply's values and keys each pid by the spec's client field, the base resource id that
// the server gave that client; an empty map comes back when the request failed or got no answer.
ClientPids readClientPids(ClientPidsReply& reply) {
    ClientPids pids;
    if (!reply)
        return pids;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem;
         xcb_res_client_id_value_next(&it)) {
        // Values that carry no pid, or carry the mask with an empty value, are skipped so that the
        // dereference below always reads a value that is present.
        if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) ||
            xcb_res_client_id_value_value_length(it.data) < 1)
            continue;
        // emplace keeps the first pid if a client appears twice.
        pids.emplace(it.data->spec.client,
                     static_cast<Pid>(*xcb_res_client_id_value_value(it.data)));
    }
    return pids;
}

// Nothing when the server cannot tell.
std::optional<ClientPidsReply> askClientPidsIf(const Connection& s, bool wanted) {
    // No request is sent when the caller has no windows to look up, or when the server lacks
    // X-Resource 1.2, which the connection checked once.
    if (!wanted || !s.resourcePids)
        return std::nullopt;
    return askClientPids(s.connection);
}

ClientPids readClientPids(std::optional<ClientPidsReply>& reply) {
    return reply ? readClientPids(*reply) : ClientPids{};
}

// The four property requests of one window, sent together and read later, so that many windows
// cost a single wait.
struct WindowReplies {
    PropertyReply type;
    PropertyReply pid;
    PropertyReply machine;
    PropertyReply windowClass;
};

// Only sends the requests; the replies are read when readClientWindow looks at them, so all
// windows' requests can be sent first.
WindowReplies askWindow(Connection& s, xcb_window_t id) {
    xcb_connection_t* c = s.connection;
    return {{c, xcb_ewmh_get_wm_window_type(&s.ewmh, id)},
            {c, xcb_ewmh_get_wm_pid(&s.ewmh, id)},
            {c, xcb_icccm_get_wm_client_machine(c, id)},
            {c, xcb_icccm_get_wm_class(c, id)}};
}

// A normal or dialog window, or one without a type (normal by default). The first type that
// EWMH knows decides.
bool listedType(const xcb_ewmh_connection_t& ewmh, const std::vector<xcb_atom_t>& types) {
    // The window's type list is scanned in order and the first atom found in either table decides:
    // [UTILITY, NORMAL] is hidden, [unknown, DIALOG] is shown, and atoms in neither table are
    // passed over.
    const xcb_atom_t shown[] = {ewmh._NET_WM_WINDOW_TYPE_NORMAL, ewmh._NET_WM_WINDOW_TYPE_DIALOG};
    const xcb_atom_t hidden[] = {
        ewmh._NET_WM_WINDOW_TYPE_DESKTOP,       ewmh._NET_WM_WINDOW_TYPE_DOCK,
        ewmh._NET_WM_WINDOW_TYPE_TOOLBAR,       ewmh._NET_WM_WINDOW_TYPE_MENU,
        ewmh._NET_WM_WINDOW_TYPE_UTILITY,       ewmh._NET_WM_WINDOW_TYPE_SPLASH,
        ewmh._NET_WM_WINDOW_TYPE_DROPDOWN_MENU, ewmh._NET_WM_WINDOW_TYPE_POPUP_MENU,
        ewmh._NET_WM_WINDOW_TYPE_TOOLTIP,       ewmh._NET_WM_WINDOW_TYPE_NOTIFICATION,
        ewmh._NET_WM_WINDOW_TYPE_COMBO,         ewmh._NET_WM_WINDOW_TYPE_DND};
    for (const xcb_atom_t type : types) {
        if (std::find(std::begin(shown), std::end(shown), type) != std::end(shown))
            return true;
        if (std::find(std::begin(hidden), std::end(hidden), type) != std::end(hidden))
            return false;
    }
    // An empty list, or one with only unknown types, counts as normal.
    return true;
}

// The start times of the processes read in one batch, each process read once.
using StartTimes = std::map<Pid, std::optional<std::uint64_t>>;

// try_emplace adds an empty entry only for a pid not seen in this batch, and only then is /proc
// read; a failed read is kept as nothing too, so it is not retried within the batch.
std::optional<std::uint64_t> startTimeOf(Pid pid, StartTimes& known) {
    const auto [entry, fresh] = known.try_emplace(pid);
    if (fresh)
        entry->second = processStartTime(pid);
    return entry->second;
}

// Fills one ClientWindow from its four replies; the pid comes from _NET_WM_PID only when
// WM_CLIENT_MACHINE equals this host, else from the server's client pids, found by masking the
// window id down to its client's base, e.g. 0x3a00007 with mask 0x1fffff gives 0x3a00000.
ClientWindow readClientWindow(const Connection& s, xcb_window_t id, WindowReplies& replies,
                              const ClientPids& clientPids, StartTimes& startTimes) {
    ClientWindow window{id};
    const auto types = items(replies.type, XCB_ATOM_ATOM);
    // A missing or unreadable type property means listed, matching the untyped-is-normal rule.
    window.listed = !types || listedType(s.ewmh, *types);

    const auto declaredPid = item(replies.pid, XCB_ATOM_CARDINAL);
    // Only the pid reply is checked for a destroyed window; it stands for all four requests sent
    // at once.
    window.gone = replies.pid.windowGone();
    const auto machine = text(replies.machine);
    // _NET_WM_PID names a process of the machine the client runs on; the server knows the
    // process at the other end of a local connection.
    if (declaredPid && *declaredPid > 0 && machine == s.host)
        window.pid = static_cast<Pid>(*declaredPid);
    else if (const auto owner = clientPids.find(id & ~s.resourceMask); owner != clientPids.end())
        window.pid = owner->second;
    window.windowClass = windowClass(replies.windowClass);
    // The start time is read only when a pid was found, so started stays empty for windows without
    // a process.
    if (window.pid)
        window.started = startTimeOf(*window.pid, startTimes);
    return window;
}

// A property holding None is treated the same as no active window.
std::optional<xcb_window_t> activeWindowOf(PropertyReply& reply) {
    const auto active = item(reply, XCB_ATOM_WINDOW);
    if (!active || *active == XCB_NONE)
        return std::nullopt;
    return *active;
}

std::optional<std::vector<xcb_window_t>> windowsOf(PropertyReply& reply) {
    return items(reply, XCB_ATOM_WINDOW);
}

// The managed clients front to back; nothing when no window manager lists them. The client list
// says which windows are managed, the stacking order (bottom to top) in which order. A manager
// may stack a new window before it lists it: such a window is not managed yet, as the
// applications followed from the client list see it.
std::optional<std::vector<xcb_window_t>>
clientOrder(const std::optional<std::vector<xcb_window_t>>& stacking,
            const std::optional<std::vector<xcb_window_t>>& unordered) {
    // Without a client list the stacking order alone is used, reversed to front to back.
    if (!unordered) {
        if (!stacking)
            return std::nullopt;
        return std::vector<xcb_window_t>(stacking->rbegin(), stacking->rend());
    }
    // Example: stacking [A, B, C] and list [C, A, D] give listed {A, C, D}; the reversed stacking
    // filtered by it is [C, A], then D, listed but not yet stacked, is appended, giving [C, A, D];
    // B is dropped.
    const std::set<xcb_window_t> listed(unordered->begin(), unordered->end());
    std::vector<xcb_window_t> ids;
    if (stacking)
        std::copy_if(stacking->rbegin(), stacking->rend(), std::back_inserter(ids),
                     [&](xcb_window_t id) { return listed.contains(id); });
    // Listed windows missing from the stacking keep their client-list order at the back.
    for (const xcb_window_t id : *unordered)
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    return ids;
}

// The managed clients front to back, in one round trip.
std::optional<std::vector<xcb_window_t>> readClientOrder(Connection& s) {
    PropertyReply stacking(s.connection,
                           xcb_ewmh_get_client_list_stacking(&s.ewmh, s.screenNumber));
    PropertyReply list(s.connection, xcb_ewmh_get_client_list(&s.ewmh, s.screenNumber));
    return clientOrder(windowsOf(stacking), windowsOf(list));
}

// Reads the windows in one round trip, watching each for property changes first, so that no
// change after the read goes unseen.
std::vector<ClientWindow> readWatchedClients(Connection& s, const std::vector<xcb_window_t>& ids) {
    // Each window is watched before its properties are asked for, and every request goes out
    // before any reply is read; replies[i] belongs to ids[i].
    std::vector<WindowReplies> replies;
    for (const xcb_window_t id : ids) {
        xcb_change_window_attributes(s.connection, id, XCB_CW_EVENT_MASK, &watchedWindowEvents);
        replies.push_back(askWindow(s, id));
    }
    auto pidsReply = askClientPidsIf(s, true);
    const ClientPids pids = readClientPids(pidsReply);
    // One start-time cache for the whole batch, so windows of the same process read /proc once.
    StartTimes startTimes;
    std::vector<ClientWindow> windows;
    for (std::size_t i = 0; i < ids.size(); ++i)
        windows.push_back(readClientWindow(s, ids[i], replies[i], pids, startTimes));
    return windows;
}

// True only when _NET_WM_STATE can be read and contains _NET_WM_STATE_HIDDEN; a missing property
// reads as not hidden.
bool hiddenState(const Connection& s, PropertyReply& reply) {
    const auto state = items(reply, XCB_ATOM_ATOM);
    return state &&
           std::find(state->begin(), state->end(), s.ewmh._NET_WM_STATE_HIDDEN) != state->end();
}

} // namespace

// Re-reads the order only after a root property change marked it stale; keepOrder then drops the
// kept clients outside the new order.
bool ClientList::refresh() {
    if (!s_.connected())
        return false;
    if (orderStale_)
        keepOrder(readClientOrder(s_));
    if (!order_)
        return false;
    // Nothing was forgotten since the last full read, so the order needs no scan.
    if (everyClientKept_)
        return true;
    // A kept client read as gone is read again, since its id may now name a live window.
    std::vector<xcb_window_t> unknown;
    for (const xcb_window_t id : *order_)
        if (const auto found = clients_.find(id); found == clients_.end() || found->second.gone)
            unknown.push_back(id);
    // Set before the read and cleared below if any window turns out gone, so the next refresh
    // retries only then.
    everyClientKept_ = true;
    if (unknown.empty())
        return true;
    // The per-process lists are rebuilt lazily after new clients are stored.
    listedByProcess_.reset();
    for (ClientWindow& window : readWatchedClients(s_, unknown)) {
        // Gone windows are still stored, flagged, so at() finds every window of the order.
        everyClientKept_ = everyClientKept_ && !window.gone;
        clients_.insert_or_assign(window.id, std::move(window));
    }
    return true;
}

// Builds the map once from order_ so each process's windows keep front-to-back order; needs a
// successful refresh, as order_ is dereferenced and clients_.at throws for a window not kept.
const std::vector<xcb_window_t>& ClientList::listedWindows(Pid pid) {
    if (!listedByProcess_) {
        auto& byProcess = listedByProcess_.emplace();
        for (const xcb_window_t id : *order_)
            if (const ClientWindow& window = clients_.at(id); window.listed && window.pid)
                byProcess[*window.pid].push_back(id);
    }
    // A static empty vector, so the returned reference stays valid for processes with no listed
    // window.
    static const std::vector<xcb_window_t> none;
    const auto found = listedByProcess_->find(pid);
    return found == listedByProcess_->end() ? none : found->second;
}

// Clears both facts derived from the kept set; refresh will then scan the order again.
void ClientList::forgetClients() {
    everyClientKept_ = false;
    listedByProcess_.reset();
}

// A client not in the kept order, or any client when no manager lists clients, is read directly,
// and the result is neither kept nor watched.
ClientWindow ClientList::client(xcb_window_t id) {
    if (refresh())
        if (const auto found = clients_.find(id); found != clients_.end())
            return found->second;
    WindowReplies replies = askWindow(s_, id);
    auto pidsReply = askClientPidsIf(s_, true);
    StartTimes startTimes;
    return readClientWindow(s_, id, replies, readClientPids(pidsReply), startTimes);
}

std::optional<xcb_window_t> ClientList::activeWindow() {
    // exchange clears the stale flag, so the property is read once per change announced on the
    // root.
    if (std::exchange(activeStale_, false)) {
        PropertyReply reply(s_.connection, xcb_ewmh_get_active_window(&s_.ewmh, s_.screenNumber));
        active_ = activeWindowOf(reply);
    }
    return active_;
}

// Asked in one round trip on every call; empty when disconnected or without X-Resource 1.2.
std::vector<Pid> ClientList::clientProcesses() {
    std::vector<Pid> pids;
    if (!s_.connected() || !s_.resourcePids)
        return pids;
    auto reply = askClientPids(s_.connection);
    for (const auto& [client, pid] : readClientPids(reply))
        pids.push_back(pid);
    return pids;
}

// Drops every kept client outside the new order, all of them when the order is nothing, and
// invalidates what was derived from them.
void ClientList::keepOrder(std::optional<std::vector<xcb_window_t>> order) {
    order_ = std::move(order);
    orderStale_ = false;
    forgetClients();
    const std::set<xcb_window_t> listed =
        order_ ? std::set<xcb_window_t>(order_->begin(), order_->end()) : std::set<xcb_window_t>{};
    std::erase_if(clients_, [&](const auto& entry) { return !listed.contains(entry.first); });
}

// Sends the four root requests together, replaces the kept order and active window, then copies
// known windows still listed, re-reads the state of restated ones and reads new ones in full;
// known windows no longer listed are left out.
ClientView ClientList::readView(const TrackedWindows& known,
                                const std::set<xcb_window_t>& restated) {
    xcb_connection_t* c = s_.connection;
    xcb_ewmh_connection_t& ewmh = s_.ewmh;
    PropertyReply list(c, xcb_ewmh_get_client_list(&ewmh, s_.screenNumber));
    PropertyReply stacking(c, xcb_ewmh_get_client_list_stacking(&ewmh, s_.screenNumber));
    PropertyReply active(c, xcb_ewmh_get_active_window(&ewmh, s_.screenNumber));
    PropertyReply desktop(c, xcb_ewmh_get_current_desktop(&ewmh, s_.screenNumber));
    ClientView view;
    view.active = activeWindowOf(active);
    view.currentDesktop = item(desktop, XCB_ATOM_CARDINAL);
    const auto listed = windowsOf(list);
    keepOrder(clientOrder(windowsOf(stacking), listed));
    active_ = view.active;
    activeStale_ = false;
    // Without a client list no windows are reported, even when the stacking gave an order.
    if (!listed)
        return view;
    const std::vector<xcb_window_t>& ids = *listed;

    struct Fresh {
        xcb_window_t id;
        WindowReplies window;
        PropertyReply state;
    };
    std::vector<Fresh> fresh;
    std::vector<std::pair<xcb_window_t, PropertyReply>> restatedReplies;
    // Known windows cost at most one state request; unknown ones get the four window requests and
    // a state request.
    for (const xcb_window_t id : ids) {
        if (known.contains(id)) {
            if (restated.contains(id))
                restatedReplies.emplace_back(id,
                                             PropertyReply(c, xcb_ewmh_get_wm_state(&ewmh, id)));
            continue;
        }
        // Watched before its state is read, so that no later change goes unseen.
        xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &watchedWindowEvents);
        fresh.push_back({id, askWindow(s_, id), {c, xcb_ewmh_get_wm_state(&ewmh, id)}});
    }
    // The pid query is sent only when there are new windows to attribute.
    auto pidsReply = askClientPidsIf(s_, !fresh.empty());

    TrackedWindows& windows = view.windows.emplace();
    for (const xcb_window_t id : ids)
        if (const auto found = known.find(id); found != known.end())
            windows.insert(*found);
    // Each restated id is known and listed, so it was inserted above and only its hidden flag
    // changes.
    for (auto& [id, reply] : restatedReplies)
        windows[id].hidden = hiddenState(s_, reply);
    const ClientPids pids = readClientPids(pidsReply);
    StartTimes startTimes;
    for (Fresh& window : fresh) {
        ClientWindow client = readClientWindow(s_, window.id, window.window, pids, startTimes);
        const bool hidden = hiddenState(s_, window.state);
        // A window destroyed before it was read is not followed: the next view leaves it out,
        // or reads the window that its id names by then.
        if (!client.gone)
            windows[window.id] = {client.pid, client.listed, hidden, client.windowClass};
        // Stored even when gone, flagged, so refresh reads it again instead of trusting it.
        clients_.insert_or_assign(client.id, std::move(client));
    }
    return view;
}

void ClientList::forget(const xcb_generic_event_t& event) {
    // The mask strips the bit marking events sent by clients, so those are handled like server
    // events.
    switch (event.response_type & 0x7f) {
    case XCB_DESTROY_NOTIFY:
        // Its id may name another window later. Only a kept client's end changes what was found
        // from them all: a window of the order that is not kept already made it out of date.
        if (clients_.erase(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window))
            forgetClients();
        return;
    case XCB_PROPERTY_NOTIFY:
        forgetChangedProperty(reinterpret_cast<const xcb_property_notify_event_t&>(event));
        return;
    default:
        return;
    }
}

// Root changes to either client list mark the order stale and _NET_ACTIVE_WINDOW the active
// window; on a client only the four properties read by askWindow drop it, so a _NET_WM_STATE
// change alone keeps the client.
void ClientList::forgetChangedProperty(const xcb_property_notify_event_t& change) {
    const xcb_ewmh_connection_t& ewmh = s_.ewmh;
    if (change.window == s_.root) {
        if (change.atom == ewmh._NET_CLIENT_LIST_STACKING || change.atom == ewmh._NET_CLIENT_LIST)
            orderStale_ = true;
        if (change.atom == ewmh._NET_ACTIVE_WINDOW)
            activeStale_ = true;
        return;
    }
    const xcb_atom_t describing[] = {ewmh._NET_WM_WINDOW_TYPE, ewmh._NET_WM_PID,
                                     XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_WM_CLASS};
    // Forgetting the derived sets only when a kept client was erased avoids rescans for windows
    // not kept.
    if (std::find(std::begin(describing), std::end(describing), change.atom) !=
            std::end(describing) &&
        clients_.erase(change.window))
        forgetClients();
}

} // namespace orvane::x11
