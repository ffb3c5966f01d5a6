// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/instance_lock.h"

#include "x11/xcb_reply.h"

#include <cstdlib>

namespace orvane::x11 {
namespace {

constexpr const char* selectionName = "_ORVANE_INSTANCE";
constexpr const char* showSettingsName = "_ORVANE_SHOW_SETTINGS";

xcb_window_t selectionOwner(xcb_connection_t* c, xcb_atom_t selection) {
    Reply<xcb_get_selection_owner_reply> reply(c, xcb_get_selection_owner(c, selection));
    return reply ? reply->owner : XCB_NONE;
}

} // namespace

// Taking the selection and reading the owner back settles a race between two instances that
// start at once: only one of them reads its own window.
InstanceLock::InstanceLock(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection), selection_(internAtom(connection, selectionName)),
      showSettings_(internAtom(connection, showSettingsName)) {
    if (selection_ == XCB_NONE || selectionOwner(connection, selection_) != XCB_NONE)
        return;
    owner_ = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, owner_, root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection, owner_, selection_, XCB_CURRENT_TIME);
    acquired_ = selectionOwner(connection, selection_) == owner_;
}

InstanceLock::~InstanceLock() {
    if (owner_ == XCB_NONE)
        return;
    xcb_destroy_window(connection_, owner_);
    xcb_flush(connection_);
}

// Sent with no event mask, the message goes to the client that made the window: the instance
// that holds the lock, and no other.
bool InstanceLock::askOwnerToShowSettings() const {
    if (selection_ == XCB_NONE || showSettings_ == XCB_NONE)
        return false;
    const xcb_window_t owner = selectionOwner(connection_, selection_);
    if (owner == XCB_NONE)
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = owner;
    message.type = selection_;
    message.data.data32[0] = showSettings_;
    xcb_generic_error_t* error = xcb_request_check(
        connection_, xcb_send_event_checked(connection_, false, owner, XCB_EVENT_MASK_NO_EVENT,
                                            reinterpret_cast<const char*>(&message)));
    std::free(error);
    return !error;
}

bool InstanceLock::asksToShowSettings(const xcb_generic_event_t& event) const {
    if (!acquired_ || (event.response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    return message.window == owner_ && message.type == selection_ && message.format == 32 &&
           message.data.data32[0] == showSettings_;
}

} // namespace orvane::x11
