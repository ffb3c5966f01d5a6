// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/system_tray.h"

#include "x11/xcb_reply.h"

#include <string>

namespace orvane::x11 {
namespace {

// The screen number is the root's index among the setup's screens. A root that matches none falls
// back to 0, so the selection name then ends in "0".
int screenOf(xcb_connection_t* connection, xcb_window_t root) {
    int number = 0;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem;
         xcb_screen_next(&screens), ++number)
        if (screens.data->root == root)
            return number;
    return 0;
}

} // namespace

// Each atom is interned here with one round trip. A failed intern leaves XCB_NONE, which owned()
// treats as no tray.
SystemTraySelection::SystemTraySelection(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection), root_(root),
      selection_(internAtom(connection,
                            "_NET_SYSTEM_TRAY_S" + std::to_string(screenOf(connection, root)))),
      manager_(internAtom(connection, "MANAGER")) {}

// Asks the server on every call, one round trip each time, and keeps no result.
bool SystemTraySelection::owned() const {
    if (selection_ == XCB_NONE)
        return false;
    Reply<xcb_get_selection_owner_reply> reply(connection_,
                                               xcb_get_selection_owner(connection_, selection_));
    return reply && reply->owner != XCB_NONE;
}

// The message's second word names the selection taken; its window is the root.
bool SystemTraySelection::announcesOwner(const xcb_generic_event_t& event) const {
    // The high bit marks an event sent with SendEvent, which is how a tray host's MANAGER message
    // arrives, so the bit is masked off before the type is compared.
    if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    return message.window == root_ && message.format == 32 && message.type == manager_ &&
           message.data.data32[1] == selection_;
}

} // namespace orvane::x11
