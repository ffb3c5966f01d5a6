/*
 * Keeps a single running instance by owning an X selection. The constructor interns the
 * selection's atom and gives up if any window already owns it. Otherwise it creates a 1×1
 * input-only window, makes that window the owner, and reads the owner back: of two instances
 * racing, only the one that reads back its own window has acquired the lock. The destructor
 * destroys the window, and X drops a selection whose owner window is destroyed.
 */
#include "platform/x11/instance_lock.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace orvane::x11 {
namespace {

constexpr const char* selectionName = "_ORVANE_INSTANCE";

// xcb allocates its replies with malloc, so they are released with std::free.
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : XCB_NONE;
}

xcb_window_t selectionOwner(xcb_connection_t* c, xcb_atom_t selection) {
    ReplyPtr<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr),
        &std::free);
    return reply ? reply->owner : XCB_NONE;
}

} // namespace

// Taking the selection and reading the owner back settles a race between two instances that
// start at once: only one of them reads its own window.
InstanceLock::InstanceLock(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection) {
    const xcb_atom_t selection = internAtom(connection, selectionName);
    // If interning fails or the selection already has an owner, no window is made and the
    // destructor has nothing to destroy.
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
