#pragma once

#include <xcb/xcb.h>

namespace orvane::x11 {

// One Orvane per X display: the first instance owns a selection on the display, later ones
// find it owned. The server gives the selection up when its owner's connection closes, so a
// crashed instance never blocks the next start.
class InstanceLock {
public:
    InstanceLock(xcb_connection_t* connection, xcb_window_t root);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool acquired() const { return acquired_; }

private:
    xcb_connection_t* connection_;
    xcb_window_t owner_ = XCB_NONE;
    bool acquired_ = false;
};

} // namespace orvane::x11
