// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/connection.h"

#include "support/log.h"
#include "x11/xcb_reply.h"

#include <cstdlib>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/res.h>

namespace orvane::x11 {
namespace {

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

std::string hostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

const log::Logger& x11Logger() {
    static const log::Logger logger = log::makeLogger("X11");
    return logger;
}

} // namespace

// Delegates, so that the destructor closes what was opened when the rest fails.
Connection::Connection() : host(hostName()), ownPid(getpid()) {}

Connection::Connection(const char* displayName) : Connection() {
    const char* name = displayName ? displayName : std::getenv("DISPLAY");
    if (!name || !*name)
        throw ConnectionError("cannot open the X display: DISPLAY is not set");
    connection = xcb_connect(name, &screenNumber);
    if (const int problem = xcb_connection_has_error(connection))
        throw ConnectionError("cannot open the X display \"" + std::string(name) +
                              "\": " + connectionProblem(problem));
    const xcb_setup_t* setup = xcb_get_setup(connection);
    auto screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        throw ConnectionError("cannot open the X display \"" + std::string(name) +
                              "\": " + connectionProblem(XCB_CONN_CLOSED_INVALID_SCREEN));
    root = screens.data->root;
    resourceMask = setup->resource_id_mask;
    // Never mapped: messages sent to it reach this connection alone.
    wakeWindow = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, wakeWindow, root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);

    xcb_prefetch_extension_data(connection, &xcb_randr_id);
    xcb_prefetch_extension_data(connection, &xcb_res_id);
    xcb_intern_atom_cookie_t* atoms = xcb_ewmh_init_atoms(connection, &ewmh);
    ewmhReady = xcb_ewmh_init_atoms_replies(&ewmh, atoms, nullptr) != 0;
    if (!ewmhReady)
        throw ConnectionError("cannot read the window manager atoms of \"" + std::string(name) +
                              "\"");

    const auto* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    const auto* res = xcb_get_extension_data(connection, &xcb_res_id);
    Reply<xcb_randr_query_version_reply> randrVersion(connection,
                                                      xcb_randr_query_version(connection, 1, 5));
    Reply<xcb_res_query_version_reply> resVersion(connection,
                                                  xcb_res_query_version(connection, 1, 2));
    if (randr && randr->present && randrVersion &&
        (randrVersion->major_version > 1 || randrVersion->minor_version >= 2)) {
        randrEventBase = randr->first_event;
        // Output, CRTC and screen changes make the kept display layout out of date, and so does
        // an output's new EDID (another monitor on the same connector), which names the display.
        xcb_randr_select_input(
            connection, root,
            XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE |
                XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
    }
    resourcePids = res && res->present && resVersion &&
                   (resVersion->server_major > 1 || resVersion->server_minor >= 2);
    // The kept client list and active window, and the applications followed, are told about
    // through the root's property changes; a monitor that a client sets or deletes, through the
    // root's configuration.
    const std::uint32_t rootEvents =
        XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootEvents);
    xcb_flush(connection);
}

Connection::~Connection() {
    // The server can drop the last requests of a client that leaves at once: let it answer a
    // request first, so that a move made just before the end still happens.
    if (connection && connected())
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (ewmhReady)
        xcb_ewmh_connection_wipe(&ewmh);
    if (connection)
        xcb_disconnect(connection);
}

void Connection::wake() const {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = wakeWindow;
    xcb_send_event(connection, false, wakeWindow, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

bool logError(const xcb_generic_event_t& event) {
    if (event.response_type != 0)
        return false;
    const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
    x11Logger().debug("X error %d of request %d.%d, sequence %ld, resource %ld", error.error_code,
                      error.major_code, error.minor_code, error.full_sequence, error.resource_id);
    return true;
}

} // namespace orvane::x11
