#include "x11/instance_lock.h"

#include "x11/xcb_reply.h"

namespace orvane::x11 {
namespace {

constexpr const char* selectionName = "_ORVANE_INSTANCE";

xcb_window_t selectionOwner(xcb_connection_t* c, xcb_atom_t selection) {
    Reply<xcb_get_selection_owner_reply> reply(c, xcb_get_selection_owner(c, selection));
    return reply ? reply->owner : XCB_NONE;
}

} // namespace

// Taking the selection and reading the owner back settles a race between two instances that
// start at once: only one of them reads its own window.
InstanceLock::InstanceLock(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection) {
    const xcb_atom_t selection = internAtom(connection, selectionName);
    if (selection == XCB_NONE || selectionOwner(connection, selection) != XCB_NONE)
        return;
    owner_ = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, owner_, root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection, owner_, selection, XCB_CURRENT_TIME);
    acquired_ = selectionOwner(connection, selection) == owner_;
}

InstanceLock::~InstanceLock() {
    if (owner_ == XCB_NONE)
        return;
    xcb_destroy_window(connection_, owner_);
    xcb_flush(connection_);
}

} // namespace orvane::x11
