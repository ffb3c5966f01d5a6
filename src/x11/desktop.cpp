#include "x11/desktop.h"

#include "x11/frame_geometry.h"
#include "x11/randr_monitors.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <syslog.h>
#include <systemd/sd-journal.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

namespace orvane::x11 {
namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// The reply of a request, or nothing when it failed; an error reply is dropped.
template <typename T, typename Cookie>
Reply<T> take(xcb_connection_t* connection,
              T* (*read)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie) {
    xcb_generic_error_t* error = nullptr;
    Reply<T> reply(read(connection, cookie, &error));
    std::free(error);
    return reply;
}

// An error slot for the xcb-util reply readers, freed with the scope.
class ErrorSlot {
public:
    ErrorSlot() = default;
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;
    ~ErrorSlot() { std::free(error_); }
    xcb_generic_error_t** operator&() { return &error_; }
    // The request named a window that does not exist (any more).
    bool windowGone() const { return error_ && error_->error_code == XCB_WINDOW; }

private:
    xcb_generic_error_t* error_ = nullptr;
};

using AtomsReader = std::uint8_t (*)(xcb_ewmh_connection_t*, xcb_get_property_cookie_t,
                                     xcb_ewmh_get_atoms_reply_t*, xcb_generic_error_t**);

// The atoms of an EWMH atom-list property, or nothing when it could not be read.
std::optional<std::vector<xcb_atom_t>> takeAtoms(xcb_ewmh_connection_t& ewmh, AtomsReader read,
                                                 xcb_get_property_cookie_t cookie) {
    xcb_ewmh_get_atoms_reply_t reply{};
    ErrorSlot error;
    if (!read(&ewmh, cookie, &reply, &error))
        return std::nullopt;
    std::vector<xcb_atom_t> atoms(reply.atoms, reply.atoms + reply.atoms_len);
    xcb_ewmh_get_atoms_reply_wipe(&reply);
    return atoms;
}

// The windows of an EWMH window-list property, or nothing when it could not be read.
std::optional<std::vector<xcb_window_t>> takeWindows(xcb_ewmh_connection_t& ewmh,
                                                     xcb_get_property_cookie_t cookie) {
    xcb_ewmh_get_windows_reply_t reply{};
    ErrorSlot error;
    if (!xcb_ewmh_get_windows_reply(&ewmh, cookie, &reply, &error))
        return std::nullopt;
    std::vector<xcb_window_t> windows(reply.windows, reply.windows + reply.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&reply);
    return windows;
}

std::string connectionProblem(int code) {
    switch (code) {
    case XCB_CONN_CLOSED_PARSE_ERR:
        return "the display name is not valid";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return "the display has no such screen";
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
        return "the server lacks a required extension";
    default:
        return "no X server answered, or it refused the connection";
    }
}

bool journalRuns() {
    std::error_code ignored;
    return std::filesystem::exists("/run/systemd/journal/socket", ignored);
}

std::string hostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

} // namespace

// The client list as the applications are followed: the windows already known keep what was
// read about them, only new ones are read (and watched for their state), and the state of those
// that announced a change is read again. Two round trips, the second only when needed.
struct ClientView {
    std::optional<TrackedWindows> windows; // nothing when no window manager lists its clients
    std::optional<xcb_window_t> active;
    std::optional<std::uint32_t> currentDesktop;
    std::optional<std::vector<xcb_window_t>> order; // front to back, as readClientOrder gives it
    std::vector<ClientWindow> newClients;
};

struct Connection {
    xcb_connection_t* connection = nullptr;
    xcb_ewmh_connection_t ewmh{};
    bool ewmhReady = false;
    int screenNumber = 0;
    xcb_window_t root = XCB_NONE;
    xcb_window_t wakeWindow = XCB_NONE;
    std::uint32_t resourceMask = 0;
    std::optional<std::uint8_t> randrEventBase;
    bool resourcePids = false;
    std::string host = hostName();
    Pid ownPid = getpid();
    bool journal = journalRuns();

    ~Connection() {
        // The server can drop the last requests of a client that leaves at once: let it answer
        // a request first, so that a move made just before the end still happens.
        if (connection && !xcb_connection_has_error(connection))
            std::free(
                xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        if (ewmhReady)
            xcb_ewmh_connection_wipe(&ewmh);
        xcb_disconnect(connection);
    }
};

namespace {

// What is selected on every window read here: its property changes tell a new process, type,
// class, state or decoration; its structure changes tell a move (the window manager tells a
// client when it moves its frame), a new frame or its end.
constexpr std::uint32_t watchedWindowEvents =
    XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// The pids of the local X clients, keyed by the base of their resource ids.
using ClientPids = std::map<std::uint32_t, Pid>;

xcb_res_query_client_ids_cookie_t askClientPids(xcb_connection_t* connection) {
    const xcb_res_client_id_spec_t everyClient{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    return xcb_res_query_client_ids(connection, 1, &everyClient);
}

ClientPids readClientPids(xcb_connection_t* connection, xcb_res_query_client_ids_cookie_t cookie) {
    ClientPids pids;
    const auto reply = take(connection, xcb_res_query_client_ids_reply, cookie);
    if (!reply)
        return pids;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem;
         xcb_res_client_id_value_next(&it)) {
        if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) ||
            xcb_res_client_id_value_value_length(it.data) < 1)
            continue;
        pids.emplace(it.data->spec.client,
                     static_cast<Pid>(*xcb_res_client_id_value_value(it.data)));
    }
    return pids;
}

struct WindowCookies {
    xcb_get_property_cookie_t type;
    xcb_get_property_cookie_t pid;
    xcb_get_property_cookie_t machine;
    xcb_get_property_cookie_t windowClass;
};

// A normal or dialog window, or one without a type (normal by default). The first type that
// EWMH knows decides.
bool listedType(const xcb_ewmh_connection_t& ewmh, const std::vector<xcb_atom_t>& types) {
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
    return true;
}

ClientWindow readClientWindow(Connection& s, xcb_window_t id, const WindowCookies& cookies,
                              const ClientPids& clientPids) {
    xcb_connection_t* c = s.connection;
    ClientWindow window{id};

    const auto types = takeAtoms(s.ewmh, xcb_ewmh_get_wm_window_type_reply, cookies.type);
    window.listed = !types || listedType(s.ewmh, *types);

    std::uint32_t declaredPid = 0;
    ErrorSlot pidError;
    const bool hasPid = xcb_ewmh_get_wm_pid_reply(&s.ewmh, cookies.pid, &declaredPid, &pidError);
    window.gone = pidError.windowGone();
    xcb_icccm_get_text_property_reply_t machine{};
    ErrorSlot machineError;
    bool local = false;
    if (xcb_icccm_get_wm_client_machine_reply(c, cookies.machine, &machine, &machineError)) {
        local = std::string(machine.name, machine.name_len) == s.host;
        xcb_icccm_get_text_property_reply_wipe(&machine);
    }
    // _NET_WM_PID names a process of the machine the client runs on; the server knows the
    // process at the other end of a local connection.
    if (hasPid && local && declaredPid > 0)
        window.pid = static_cast<Pid>(declaredPid);
    else if (const auto owner = clientPids.find(id & ~s.resourceMask); owner != clientPids.end())
        window.pid = owner->second;

    xcb_icccm_get_wm_class_reply_t windowClass{};
    ErrorSlot classError;
    if (xcb_icccm_get_wm_class_reply(c, cookies.windowClass, &windowClass, &classError)) {
        window.windowClass = WindowClass{windowClass.instance_name ? windowClass.instance_name : "",
                                         windowClass.class_name ? windowClass.class_name : ""};
        xcb_icccm_get_wm_class_reply_wipe(&windowClass);
    }
    return window;
}

std::optional<xcb_window_t> takeActiveWindow(Connection& s, xcb_get_property_cookie_t cookie) {
    xcb_window_t active = XCB_NONE;
    ErrorSlot error;
    if (!xcb_ewmh_get_active_window_reply(&s.ewmh, cookie, &active, &error) || active == XCB_NONE)
        return std::nullopt;
    return active;
}

WindowCookies askWindow(Connection& s, xcb_window_t id) {
    return {xcb_ewmh_get_wm_window_type(&s.ewmh, id), xcb_ewmh_get_wm_pid(&s.ewmh, id),
            xcb_icccm_get_wm_client_machine(s.connection, id),
            xcb_icccm_get_wm_class(s.connection, id)};
}

// The managed clients front to back; nothing when no window manager lists them. The client list
// says which windows are managed, the stacking order (bottom to top) in which order. A manager
// may stack a new window before it lists it: such a window is not managed yet, as the
// applications followed from the client list see it.
std::optional<std::vector<xcb_window_t>>
clientOrder(const std::optional<std::vector<xcb_window_t>>& stacking,
            const std::optional<std::vector<xcb_window_t>>& unordered) {
    if (!unordered) {
        if (!stacking)
            return std::nullopt;
        return std::vector<xcb_window_t>(stacking->rbegin(), stacking->rend());
    }
    const std::set<xcb_window_t> listed(unordered->begin(), unordered->end());
    std::vector<xcb_window_t> ids;
    if (stacking)
        std::copy_if(stacking->rbegin(), stacking->rend(), std::back_inserter(ids),
                     [&](xcb_window_t id) { return listed.contains(id); });
    for (const xcb_window_t id : *unordered)
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    return ids;
}

// The managed clients front to back, in one round trip.
std::optional<std::vector<xcb_window_t>> readClientOrder(Connection& s) {
    const auto stackingCookie = xcb_ewmh_get_client_list_stacking(&s.ewmh, s.screenNumber);
    const auto listCookie = xcb_ewmh_get_client_list(&s.ewmh, s.screenNumber);
    const auto stacking = takeWindows(s.ewmh, stackingCookie);
    return clientOrder(stacking, takeWindows(s.ewmh, listCookie));
}

// Reads the windows in one round trip, watching each for property changes first, so that no
// change after the read goes unseen.
std::vector<ClientWindow> readWatchedClients(Connection& s, const std::vector<xcb_window_t>& ids) {
    std::vector<WindowCookies> cookies;
    for (const xcb_window_t id : ids) {
        xcb_change_window_attributes(s.connection, id, XCB_CW_EVENT_MASK, &watchedWindowEvents);
        cookies.push_back(askWindow(s, id));
    }
    std::optional<xcb_res_query_client_ids_cookie_t> pidsCookie;
    if (s.resourcePids)
        pidsCookie = askClientPids(s.connection);
    const ClientPids pids = pidsCookie ? readClientPids(s.connection, *pidsCookie) : ClientPids{};
    std::vector<ClientWindow> windows;
    for (std::size_t i = 0; i < ids.size(); ++i)
        windows.push_back(readClientWindow(s, ids[i], cookies[i], pids));
    return windows;
}

bool hiddenState(Connection& s, xcb_get_property_cookie_t cookie) {
    const auto state = takeAtoms(s.ewmh, xcb_ewmh_get_wm_state_reply, cookie);
    return state &&
           std::find(state->begin(), state->end(), s.ewmh._NET_WM_STATE_HIDDEN) != state->end();
}

ClientView readClientView(Connection& s, const TrackedWindows& known,
                          const std::set<xcb_window_t>& restated) {
    xcb_connection_t* c = s.connection;
    const auto listCookie = xcb_ewmh_get_client_list(&s.ewmh, s.screenNumber);
    const auto stackingCookie = xcb_ewmh_get_client_list_stacking(&s.ewmh, s.screenNumber);
    const auto activeCookie = xcb_ewmh_get_active_window(&s.ewmh, s.screenNumber);
    const auto desktopCookie = xcb_ewmh_get_current_desktop(&s.ewmh, s.screenNumber);
    ClientView view;
    view.active = takeActiveWindow(s, activeCookie);
    std::uint32_t currentDesktop = 0;
    ErrorSlot desktopError;
    if (xcb_ewmh_get_current_desktop_reply(&s.ewmh, desktopCookie, &currentDesktop, &desktopError))
        view.currentDesktop = currentDesktop;
    const auto listed = takeWindows(s.ewmh, listCookie);
    view.order = clientOrder(takeWindows(s.ewmh, stackingCookie), listed);
    if (!listed)
        return view;
    const std::vector<xcb_window_t>& ids = *listed;

    struct Fresh {
        xcb_window_t id;
        WindowCookies window;
        xcb_get_property_cookie_t state;
    };
    std::vector<Fresh> fresh;
    std::vector<std::pair<xcb_window_t, xcb_get_property_cookie_t>> restatedCookies;
    for (const xcb_window_t id : ids) {
        if (known.contains(id)) {
            if (restated.contains(id))
                restatedCookies.emplace_back(id, xcb_ewmh_get_wm_state(&s.ewmh, id));
            continue;
        }
        // Watched before its state is read, so that no later change goes unseen.
        xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &watchedWindowEvents);
        fresh.push_back({id, askWindow(s, id), xcb_ewmh_get_wm_state(&s.ewmh, id)});
    }
    std::optional<xcb_res_query_client_ids_cookie_t> pidsCookie;
    if (!fresh.empty() && s.resourcePids)
        pidsCookie = askClientPids(c);

    TrackedWindows& windows = view.windows.emplace();
    for (const xcb_window_t id : ids)
        if (const auto found = known.find(id); found != known.end())
            windows.insert(*found);
    for (const auto& [id, cookie] : restatedCookies)
        windows[id].hidden = hiddenState(s, cookie);
    const ClientPids pids = pidsCookie ? readClientPids(c, *pidsCookie) : ClientPids{};
    for (const Fresh& window : fresh) {
        ClientWindow client = readClientWindow(s, window.id, window.window, pids);
        const bool hidden = hiddenState(s, window.state);
        // A window destroyed before it was read is not followed: the next view leaves it out,
        // or reads the window that its id names by then.
        if (!client.gone)
            windows[window.id] = {client.pid, client.listed, hidden, client.windowClass};
        view.newClients.push_back(std::move(client));
    }
    return view;
}

struct FrameCookies {
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t place;
    xcb_get_property_cookie_t extents;
    xcb_get_property_cookie_t hints;
    xcb_get_property_cookie_t state;
};

// The window is watched first, so that what changes about its frame after the read is told.
FrameCookies askFrame(Connection& s, xcb_window_t id) {
    xcb_change_window_attributes(s.connection, id, XCB_CW_EVENT_MASK, &watchedWindowEvents);
    return {xcb_get_geometry(s.connection, id),
            xcb_translate_coordinates(s.connection, id, s.root, 0, 0),
            xcb_ewmh_get_frame_extents(&s.ewmh, id),
            xcb_icccm_get_wm_normal_hints(s.connection, id), xcb_ewmh_get_wm_state(&s.ewmh, id)};
}

// Every reply is read, so that none is left behind, even when the window is gone.
std::optional<FrameFacts> takeFrame(Connection& s, const FrameCookies& cookies) {
    xcb_connection_t* c = s.connection;
    const auto geometry = take(c, xcb_get_geometry_reply, cookies.geometry);
    const auto place = take(c, xcb_translate_coordinates_reply, cookies.place);
    xcb_ewmh_get_extents_reply_t extents{};
    ErrorSlot extentsError;
    xcb_ewmh_get_frame_extents_reply(&s.ewmh, cookies.extents, &extents, &extentsError);
    xcb_size_hints_t hints{};
    ErrorSlot hintsError;
    const bool hasHints =
        xcb_icccm_get_wm_normal_hints_reply(c, cookies.hints, &hints, &hintsError);
    FrameFacts facts;
    if (const auto states = takeAtoms(s.ewmh, xcb_ewmh_get_wm_state_reply, cookies.state))
        for (const xcb_atom_t state : *states)
            if (state == s.ewmh._NET_WM_STATE_MAXIMIZED_VERT ||
                state == s.ewmh._NET_WM_STATE_MAXIMIZED_HORZ)
                facts.maximised.push_back(state);
    if (!geometry || !place)
        return std::nullopt;
    facts.extents = {double(extents.left), double(extents.right), double(extents.top),
                     double(extents.bottom)};
    facts.borderWidth = geometry->border_width;
    facts.gravity = hasHints && (hints.flags & XCB_ICCCM_SIZE_HINT_P_WIN_GRAVITY)
                        ? hints.win_gravity
                        : std::uint32_t{XCB_GRAVITY_NORTH_WEST};
    facts.frame = outerFrame({double(place->dst_x), double(place->dst_y)},
                             {double(geometry->width), double(geometry->height)}, facts.borderWidth,
                             facts.extents);
    return facts;
}

// The one notification that window observers deliver.
const std::string windowCreated = "AXWindowCreated";

// How an application's launch, activation, hiding and unhiding is announced; terminations and
// new windows are told their own ways.
SystemNotification announcement(ApplicationEvent event) {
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

Desktop::Desktop(const char* displayName) : connection_(std::make_unique<Connection>()) {
    const char* name = displayName ? displayName : std::getenv("DISPLAY");
    if (!name || !*name)
        throw ConnectionError("cannot open the X display: DISPLAY is not set");
    Connection& s = *connection_;
    s.connection = xcb_connect(name, &s.screenNumber);
    if (const int problem = xcb_connection_has_error(s.connection))
        throw ConnectionError("cannot open the X display \"" + std::string(name) +
                              "\": " + connectionProblem(problem));

    const xcb_setup_t* setup = xcb_get_setup(s.connection);
    auto screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < s.screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        throw ConnectionError("cannot open the X display \"" + std::string(name) +
                              "\": " + connectionProblem(XCB_CONN_CLOSED_INVALID_SCREEN));
    s.root = screens.data->root;
    s.resourceMask = setup->resource_id_mask;
    // Never mapped: messages sent to it reach this connection alone.
    s.wakeWindow = xcb_generate_id(s.connection);
    xcb_create_window(s.connection, XCB_COPY_FROM_PARENT, s.wakeWindow, s.root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);

    xcb_prefetch_extension_data(s.connection, &xcb_randr_id);
    xcb_prefetch_extension_data(s.connection, &xcb_res_id);
    xcb_intern_atom_cookie_t* atoms = xcb_ewmh_init_atoms(s.connection, &s.ewmh);
    s.ewmhReady = xcb_ewmh_init_atoms_replies(&s.ewmh, atoms, nullptr) != 0;
    if (!s.ewmhReady)
        throw ConnectionError("cannot read the window manager atoms of \"" + std::string(name) +
                              "\"");

    const auto* randr = xcb_get_extension_data(s.connection, &xcb_randr_id);
    const auto* res = xcb_get_extension_data(s.connection, &xcb_res_id);
    const auto randrVersion = xcb_randr_query_version(s.connection, 1, 5);
    const auto resVersion = xcb_res_query_version(s.connection, 1, 2);
    if (randr && randr->present) {
        const auto version = take(s.connection, xcb_randr_query_version_reply, randrVersion);
        if (version && (version->major_version > 1 || version->minor_version >= 2)) {
            s.randrEventBase = randr->first_event;
            xcb_randr_select_input(s.connection, s.root,
                                   XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE |
                                       XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE |
                                       XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE);
        }
    }
    if (res && res->present) {
        const auto version = take(s.connection, xcb_res_query_version_reply, resVersion);
        s.resourcePids = version && (version->server_major > 1 || version->server_minor >= 2);
    }
    // The kept client list and active window, and the applications followed, are told about
    // through the root's property changes.
    const std::uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(s.connection, s.root, XCB_CW_EVENT_MASK, &propertyChanges);
    xcb_flush(s.connection);
}

Desktop::~Desktop() = default;

// --- the event loop ---------------------------------------------------------------------------

int Desktop::fileDescriptor() const {
    return xcb_get_file_descriptor(connection_->connection);
}

bool Desktop::connected() const {
    return xcb_connection_has_error(connection_->connection) == 0;
}

void Desktop::processPendingEvents() {
    const bool outerBatch = !std::exchange(batching_, true);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->connection)) {
        handleEvent(*event);
        std::free(event);
    }
    if (!outerBatch)
        return;
    batching_ = false;
    deliverChanges();
}

void Desktop::handleEvent(const xcb_generic_event_t& event) {
    noteEvent(event);
    eventHandlers_.forEach([&](const auto& handler) { handler(event); });
    if (!batching_)
        deliverChanges();
}

// Errors of requests without replies land here too: a window that vanished between reading and
// writing it, or one that was gone before it could be watched. Nothing waits for them, so they
// are dropped.
void Desktop::noteEvent(const xcb_generic_event_t& event) {
    const Connection& s = *connection_;
    const std::uint8_t type = event.response_type & 0x7f;
    const auto& base = s.randrEventBase;
    if (base &&
        (type == *base + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == *base + XCB_RANDR_NOTIFY)) {
        layoutStale_ = true;
        screenChanged_ = true;
    }
    forgetChangedWindow(event);
    if (type != XCB_PROPERTY_NOTIFY)
        return;
    const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (!tracker_)
        return;
    if (change.window == s.root)
        clientsChanged_ = clientsChanged_ || change.atom == s.ewmh._NET_CLIENT_LIST ||
                          change.atom == s.ewmh._NET_ACTIVE_WINDOW ||
                          change.atom == s.ewmh._NET_CURRENT_DESKTOP;
    else if (change.atom == s.ewmh._NET_WM_STATE)
        statesChanged_.insert(change.window);
}

void Desktop::forgetChangedWindow(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY:
        frames_.erase(reinterpret_cast<const xcb_configure_notify_event_t&>(event).window);
        return;
    case XCB_REPARENT_NOTIFY:
        frames_.erase(reinterpret_cast<const xcb_reparent_notify_event_t&>(event).window);
        return;
    case XCB_DESTROY_NOTIFY: {
        // Its id may name another window later.
        const xcb_window_t window =
            reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
        frames_.erase(window);
        clients_.erase(window);
        return;
    }
    case XCB_PROPERTY_NOTIFY:
        forgetChangedProperty(reinterpret_cast<const xcb_property_notify_event_t&>(event));
        return;
    default:
        return;
    }
}

void Desktop::forgetChangedProperty(const xcb_property_notify_event_t& change) {
    const xcb_ewmh_connection_t& ewmh = connection_->ewmh;
    if (change.window == connection_->root) {
        if (change.atom == ewmh._NET_CLIENT_LIST_STACKING || change.atom == ewmh._NET_CLIENT_LIST)
            clientOrderStale_ = true;
        if (change.atom == ewmh._NET_ACTIVE_WINDOW)
            activeWindowStale_ = true;
        return;
    }
    const xcb_atom_t describing[] = {ewmh._NET_WM_WINDOW_TYPE, ewmh._NET_WM_PID,
                                     XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_WM_CLASS};
    if (std::find(std::begin(describing), std::end(describing), change.atom) !=
        std::end(describing))
        clients_.erase(change.window);
    const xcb_atom_t framing[] = {ewmh._NET_FRAME_EXTENTS, ewmh._NET_WM_STATE,
                                  XCB_ATOM_WM_NORMAL_HINTS};
    if (std::find(std::begin(framing), std::end(framing), change.atom) != std::end(framing))
        frames_.erase(change.window);
}

platform::Subscription
Desktop::addEventHandler(std::function<void(const xcb_generic_event_t&)> handler) {
    return eventHandlers_.add(std::move(handler));
}

xcb_connection_t* Desktop::xcbConnection() const {
    return connection_->connection;
}
xcb_window_t Desktop::rootWindow() const {
    return connection_->root;
}

// --- the window manager -----------------------------------------------------------------------

std::optional<std::string> Desktop::windowManagerName() {
    Connection& s = *connection_;
    xcb_window_t check = XCB_NONE;
    ErrorSlot error;
    if (!xcb_ewmh_get_supporting_wm_check_reply(
            &s.ewmh, xcb_ewmh_get_supporting_wm_check(&s.ewmh, s.root), &check, &error))
        return std::nullopt;
    // A window manager that died leaves the root's property behind; its check window is gone.
    const auto selfCheck = xcb_ewmh_get_supporting_wm_check(&s.ewmh, check);
    const auto nameCookie = xcb_ewmh_get_wm_name(&s.ewmh, check);
    xcb_window_t confirmed = XCB_NONE;
    ErrorSlot checkError;
    const bool alive =
        xcb_ewmh_get_supporting_wm_check_reply(&s.ewmh, selfCheck, &confirmed, &checkError) &&
        confirmed == check;
    xcb_ewmh_get_utf8_strings_reply_t name{};
    ErrorSlot nameError;
    std::string text;
    if (xcb_ewmh_get_wm_name_reply(&s.ewmh, nameCookie, &name, &nameError)) {
        text.assign(name.strings, name.strings_len);
        xcb_ewmh_get_utf8_strings_reply_wipe(&name);
    }
    if (!alive)
        return std::nullopt;
    return text;
}

// --- displays ---------------------------------------------------------------------------------

const DisplayLayout& Desktop::layout() {
    processPendingEvents();
    if (!connected()) {
        layout_ = {};
        return layout_;
    }
    const bool announced = std::exchange(layoutStale_, false);
    const auto now = Clock::now();
    if (!announced && now - layoutReadAt_ < layoutLifetime)
        return layout_;
    const Connection& s = *connection_;
    DisplayLayout read =
        s.randrEventBase ? readDisplayLayout(s.connection, s.root) : DisplayLayout{};
    layoutReadAt_ = now;
    // A monitor that a client set or deleted: told as the changes that RandR announces are.
    if (!announced && read != layout_)
        screenChanged_ = true;
    layout_ = std::move(read);
    return layout_;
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
std::vector<Screen> Desktop::screens() {
    return layout().screens();
}

// --- windows ----------------------------------------------------------------------------------

std::optional<std::vector<WindowID>> Desktop::windows(Pid application) {
    if (application <= 0)
        return std::nullopt;
    processPendingEvents();
    if (!refreshClients())
        return std::nullopt;
    std::vector<WindowID> ids;
    if (application == connection_->ownPid)
        return ids;
    for (const xcb_window_t id : *clientOrder_)
        if (const ClientWindow& window = clients_.at(id);
            window.listed && window.pid == application)
            ids.push_back(id);
    // A window list is read to act on its windows, and an action often acts on the windows of
    // several applications: the frames of every listed window not known now are read in one
    // trip, so that the following lists cost none.
    std::vector<WindowID> unknownFrames;
    for (const xcb_window_t id : *clientOrder_)
        if (const ClientWindow& window = clients_.at(id);
            window.listed && window.pid && !freshFrameFacts(id))
            unknownFrames.push_back(id);
    if (!unknownFrames.empty())
        readFrameFacts(unknownFrames);
    return ids;
}

bool Desktop::refreshClients() {
    if (!connected())
        return false;
    Connection& s = *connection_;
    if (clientOrderStale_)
        keepClientOrder(readClientOrder(s));
    if (!clientOrder_)
        return false;
    std::vector<xcb_window_t> unknown;
    for (const xcb_window_t id : *clientOrder_)
        if (const auto found = clients_.find(id); found == clients_.end() || found->second.gone)
            unknown.push_back(id);
    if (unknown.empty())
        return true;
    for (ClientWindow& window : readWatchedClients(s, unknown))
        clients_.insert_or_assign(window.id, std::move(window));
    return true;
}

ClientWindow Desktop::clientWindow(xcb_window_t id) {
    if (refreshClients())
        if (const auto found = clients_.find(id); found != clients_.end())
            return found->second;
    Connection& s = *connection_;
    const WindowCookies cookies = askWindow(s, id);
    const ClientPids pids =
        s.resourcePids ? readClientPids(s.connection, askClientPids(s.connection)) : ClientPids{};
    return readClientWindow(s, id, cookies, pids);
}

void Desktop::keepClientOrder(std::optional<std::vector<xcb_window_t>> order) {
    clientOrder_ = std::move(order);
    clientOrderStale_ = false;
    const std::set<xcb_window_t> listed =
        clientOrder_ ? std::set<xcb_window_t>(clientOrder_->begin(), clientOrder_->end())
                     : std::set<xcb_window_t>{};
    std::erase_if(clients_, [&](const auto& entry) { return !listed.contains(entry.first); });
}

void Desktop::keepClientView(ClientView& view) {
    keepClientOrder(std::move(view.order));
    activeWindow_ = view.active;
    activeWindowStale_ = false;
    for (ClientWindow& window : view.newClients)
        clients_.insert_or_assign(window.id, std::move(window));
}

std::optional<xcb_window_t> Desktop::activeWindow() {
    if (std::exchange(activeWindowStale_, false)) {
        Connection& s = *connection_;
        activeWindow_ = takeActiveWindow(s, xcb_ewmh_get_active_window(&s.ewmh, s.screenNumber));
    }
    return activeWindow_;
}

std::optional<Rect> Desktop::frame(WindowID window) {
    const FrameFacts* facts = frameFacts(window);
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
    const FrameFacts* facts = frameFacts(window);
    if (!facts)
        return;
    Connection& s = *connection_;
    const auto id = static_cast<xcb_window_t>(window);
    const ClientRequest request = requestForFrame({layout().toRoot(origin), size}, facts->extents,
                                                  facts->borderWidth, facts->gravity);
    const std::vector<xcb_atom_t> maximised = facts->maximised;
    // The manager's own changes to the window are unknown until it is read again.
    frames_.erase(window);

    const auto changeMaximised = [&](xcb_ewmh_wm_state_action_t action) {
        if (!maximised.empty())
            xcb_ewmh_request_change_wm_state(&s.ewmh, s.screenNumber, id, action, maximised.front(),
                                             maximised.size() > 1 ? maximised[1] : XCB_NONE,
                                             XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    };
    // The window manager handles these in the order they are sent: a maximised window is
    // restored first, so that the new frame is not overridden, and maximised again where it
    // now is.
    changeMaximised(XCB_EWMH_WM_STATE_REMOVE);
    const std::uint32_t values[] = {static_cast<std::uint32_t>(request.x),
                                    static_cast<std::uint32_t>(request.y), request.width,
                                    request.height};
    xcb_configure_window(s.connection, id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    changeMaximised(XCB_EWMH_WM_STATE_ADD);
    xcb_flush(s.connection);
}

const FrameFacts* Desktop::freshFrameFacts(WindowID window) const {
    const auto found = frames_.find(window);
    if (found != frames_.end() && Clock::now() - found->second.readAt < frameFactsLifetime)
        return &found->second;
    return nullptr;
}

const FrameFacts* Desktop::frameFacts(WindowID window) {
    processPendingEvents();
    if (const FrameFacts* facts = freshFrameFacts(window))
        return facts;
    readFrameFacts({window});
    const auto read = frames_.find(window);
    return read == frames_.end() ? nullptr : &read->second;
}

void Desktop::readFrameFacts(const std::vector<WindowID>& windows) {
    const auto now = Clock::now();
    std::erase_if(frames_, [&](const auto& entry) {
        return now - entry.second.readAt >= frameFactsLifetime;
    });
    std::vector<FrameCookies> cookies;
    for (const WindowID window : windows)
        cookies.push_back(askFrame(*connection_, static_cast<xcb_window_t>(window)));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto facts = takeFrame(*connection_, cookies[i]);
        if (facts) {
            facts->readAt = now;
            frames_.insert_or_assign(windows[i], std::move(*facts));
        } else {
            frames_.erase(windows[i]);
        }
    }
}

// --- applications -----------------------------------------------------------------------------

RunningApplication Desktop::describe(Pid pid, const std::optional<WindowClass>& windowClass,
                                     std::optional<Pid> frontmost) {
    RunningApplication app = record(pid, windowClass);
    app.ownsMenuBar = frontmost == pid;
    return app;
}

RunningApplication Desktop::record(Pid pid, const std::optional<WindowClass>& windowClass) {
    const auto started = processStartTime(pid);
    // An ended process keeps its record until its termination has been told.
    if (const auto kept = records_.find(pid);
        kept != records_.end() && (!started || kept->second.started == *started))
        return kept->second.app;
    if (!desktopEntries_)
        desktopEntries_ = DesktopEntries::fromEnvironment();
    RunningApplication app = describeApplication(pid, windowClass, *desktopEntries_);
    if (started)
        records_.insert_or_assign(pid, KeptApplication{*started, app});
    return app;
}

std::optional<RunningApplication> Desktop::frontmostApplication() {
    processPendingEvents();
    if (!connected())
        return std::nullopt;
    const auto active = activeWindow();
    if (!active)
        return std::nullopt;
    const ClientWindow window = clientWindow(*active);
    if (!window.pid)
        return std::nullopt;
    return describe(*window.pid, window.windowClass, window.pid);
}

std::vector<RunningApplication> Desktop::runningApplications() {
    processPendingEvents();
    Connection& s = *connection_;
    std::vector<std::pair<Pid, std::optional<WindowClass>>> found;
    const auto add = [&found](Pid pid, const std::optional<WindowClass>& windowClass) {
        if (pid > 0 && std::none_of(found.begin(), found.end(),
                                    [pid](const auto& entry) { return entry.first == pid; }))
            found.emplace_back(pid, windowClass);
    };
    std::optional<Pid> frontmost;
    if (refreshClients()) {
        const auto active = activeWindow();
        for (const xcb_window_t id : *clientOrder_) {
            const ClientWindow& window = clients_.at(id);
            if (window.pid && active == id)
                frontmost = window.pid;
            if (window.listed && window.pid)
                add(*window.pid, window.windowClass);
        }
    }
    // Clients come and go without telling: they are asked for every time.
    if (connected() && s.resourcePids)
        for (const auto& [client, pid] : readClientPids(s.connection, askClientPids(s.connection)))
            add(pid, std::nullopt);

    std::vector<RunningApplication> apps;
    for (const auto& [pid, windowClass] : found)
        apps.push_back(describe(pid, windowClass, frontmost));
    return apps;
}

// --- the system log ---------------------------------------------------------------------------

void Desktop::write(std::string_view line) {
    const int length = static_cast<int>(std::min<std::size_t>(line.size(), 1 << 20));
    if (connection_->journal) {
        sd_journal_send("MESSAGE=%.*s", length, line.data(), "PRIORITY=%i", LOG_NOTICE,
                        "SYSLOG_IDENTIFIER=orvane", nullptr);
        return;
    }
    std::fprintf(stderr, "%.*s\n", length, line.data());
}

std::optional<RunningApplication> Desktop::application(Pid pid) {
    if (pid <= 0 || !connected() || !processStartTime(pid))
        return std::nullopt;
    processPendingEvents();
    if (tracker_ && tracker_->running().contains(pid))
        return describe(pid, followedClass(pid), tracker_->activePid());
    // A process that is not followed is a running application while it is an X client.
    for (auto& app : runningApplications())
        if (app.pid == pid)
            return app;
    return std::nullopt;
}

// Before this process has a window, or without an X connection at all, its record comes from
// its executable and a desktop entry that starts it; the record is kept, so a window class that
// comes later does not change the identifier.
std::optional<std::string> Desktop::ownBundleIdentifier() {
    return record(connection_->ownPid, std::nullopt).bundleIdentifier;
}

// --- following the applications ---------------------------------------------------------------

std::shared_ptr<WindowObserver>
Desktop::createObserver(Pid application, WindowNotificationCallback callback, int& status) {
    if (application <= 0) {
        status = -1;
        return nullptr;
    }
    startFollowing();
    status = 0;
    return observers_.create(std::move(callback));
}

void Desktop::addNotification(WindowObserver& observer, Pid application, const std::string& name) {
    observers_.add(observer, application, name);
    if (name == windowCreated)
        wakeEventThread();
}

void Desktop::wakeEventThread() {
    Connection& s = *connection_;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = s.wakeWindow;
    xcb_send_event(s.connection, false, s.wakeWindow, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(s.connection);
}

void Desktop::removeNotification(WindowObserver& observer, Pid application,
                                 const std::string& name) {
    observers_.remove(observer, application, name);
}

platform::Subscription Desktop::subscribe(SystemNotification name,
                                          std::function<void(const Notification&)> handler) {
    startFollowing();
    return subscribers_.add(name, std::move(handler));
}

void Desktop::startFollowing() {
    if (tracker_ || !connected())
        return;
    Connection& s = *connection_;
    ClientView view = readClientView(s, {}, {});
    keepClientView(view);
    currentDesktop_ = view.currentDesktop;
    tracker_.emplace(view.windows.value_or(TrackedWindows{}), view.active,
                     [](Pid pid) { return !processStartTime(pid); });
    // The first sighting of what runs already: these records outlive their processes.
    for (const Pid pid : tracker_->running())
        record(pid, followedClass(pid));
}

void Desktop::deliverChanges() {
    if (delivering_)
        return;
    delivering_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{delivering_};
    while (screenChanged_ || clientsChanged_ || !statesChanged_.empty()) {
        if (std::exchange(screenChanged_, false))
            subscribers_.post(SystemNotification::screenParametersChanged);
        if (clientsChanged_ || !statesChanged_.empty())
            followClients();
    }
    tellUnheardCreations();
}

void Desktop::tellUnheardCreations() {
    for (const Pid pid : std::set(unheardCreations_))
        if (observers_.notify(pid, windowCreated))
            unheardCreations_.erase(pid);
}

void Desktop::followClients() {
    clientsChanged_ = false;
    const std::set<xcb_window_t> restated = std::exchange(statesChanged_, {});
    if (!connected())
        return;
    ClientView view = readClientView(*connection_, tracker_->windows(), restated);
    const bool spaceChanged =
        view.currentDesktop && currentDesktop_ && *view.currentDesktop != *currentDesktop_;
    if (view.currentDesktop)
        currentDesktop_ = view.currentDesktop;
    keepClientView(view);
    if (view.windows) {
        const auto changes = tracker_->update(std::move(*view.windows), view.active);
        for (const ApplicationChange& change : changes)
            deliver(change);
    }
    if (spaceChanged)
        subscribers_.post(SystemNotification::activeSpaceChanged);
}

void Desktop::deliver(const ApplicationChange& change) {
    const Pid pid = change.pid;
    if (change.event == ApplicationEvent::windowCreated) {
        if (observers_.notify(pid, windowCreated))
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
        app.ownsMenuBar = false;
        subscribers_.post(SystemNotification::applicationTerminated, {app});
        return;
    }
    subscribers_.post(announcement(change.event),
                      {describe(pid, followedClass(pid), tracker_->activePid())});
}

std::optional<WindowClass> Desktop::followedClass(Pid pid) const {
    for (const auto& [id, window] : tracker_->windows())
        if (window.listed && window.pid == pid && window.windowClass)
            return window.windowClass;
    return std::nullopt;
}

} // namespace orvane::x11
