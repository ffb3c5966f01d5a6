// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/panels.h"

#include "x11/properties.h"

#include <algorithm>

namespace orvane::x11 {
namespace {

// A strip covers part of the monitor when the two overlap, the strip's last row or column
// included.
bool overlaps(double start, double end, double first, double last) {
    // The monitor spans start up to but not including end, while the strip's last row or column is
    // inclusive; a strip on rows 1080 to 1100 next to a monitor on rows 0 to 1080 gives 1080 <
    // 1080, false, so it does not touch that monitor.
    return first < end && last + 1 > start;
}

// _NET_WM_STRUT names no rows or columns: its strips run along the whole edge.
std::optional<Strut> strutOf(PropertyReply& partial, PropertyReply& whole, Size root) {
    // _NET_WM_STRUT_PARTIAL is preferred when it holds at least 12 cardinals: the four depths
    // left, right, top, bottom, then the start and end pairs for left, right, top and bottom; a
    // missing, mistyped or short value falls through to _NET_WM_STRUT.
    if (const auto values = items(partial, XCB_ATOM_CARDINAL); values && values->size() >= 12) {
        const auto& v = *values;
        return Strut{double(v[0]), double(v[1]), double(v[2]),  double(v[3]),
                     double(v[4]), double(v[5]), double(v[6]),  double(v[7]),
                     double(v[8]), double(v[9]), double(v[10]), double(v[11])};
    }
    if (const auto values = items(whole, XCB_ATOM_CARDINAL); values && values->size() >= 4) {
        const auto& v = *values;
        // The four depths get whole-edge ranges from the root's size: on a 1920x1080 root the left
        // and right strips cover rows 0 to 1079 and the top and bottom strips cover columns 0 to
        // 1919.
        return Strut{double(v[0]),
                     double(v[1]),
                     double(v[2]),
                     double(v[3]),
                     0,
                     root.height - 1,
                     0,
                     root.height - 1,
                     0,
                     root.width - 1,
                     0,
                     root.width - 1};
    }
    return std::nullopt;
}

} // namespace

Rect workAreaOf(const Rect& monitor, Size root, const std::vector<Strut>& struts) {
    double left = monitor.minX();
    double right = monitor.maxX();
    double top = monitor.minY();
    double bottom = monitor.maxY();
    // The innermost edge of all strips wins. A strip counts only if it reaches past the monitor's
    // own edge and covers part of it, so a 30-pixel left dock on a root-edge monitor at x 0 to
    // 1920 leaves a second monitor at x 1920 to 3840 untouched.
    for (const Strut& s : struts) {
        if (s.left > 0 && s.left > monitor.minX() &&
            overlaps(monitor.minY(), monitor.maxY(), s.leftStartY, s.leftEndY))
            left = std::max(left, s.left);
        // Right and bottom depths are measured from the root's far edge: a 40-pixel right strut on
        // a 3840-wide root puts the edge at 3800, which clips only a monitor whose right edge lies
        // beyond 3800.
        if (s.right > 0 && root.width - s.right < monitor.maxX() &&
            overlaps(monitor.minY(), monitor.maxY(), s.rightStartY, s.rightEndY))
            right = std::min(right, root.width - s.right);
        if (s.top > 0 && s.top > monitor.minY() &&
            overlaps(monitor.minX(), monitor.maxX(), s.topStartX, s.topEndX))
            top = std::max(top, s.top);
        if (s.bottom > 0 && root.height - s.bottom < monitor.maxY() &&
            overlaps(monitor.minX(), monitor.maxX(), s.bottomStartX, s.bottomEndX))
            bottom = std::min(bottom, root.height - s.bottom);
    }
    if (right <= left || bottom <= top)
        return monitor;
    return {{left, top}, {right - left, bottom - top}};
}

const Panels::Reserved& Panels::read(const std::vector<xcb_window_t>& clients) {
    // The kept result stays valid until forget drops it, whatever client list is passed in
    // meanwhile.
    if (kept_)
        return *kept_;
    xcb_connection_t* c = s_.connection;
    Reply<xcb_get_geometry_reply> root(c, xcb_get_geometry(c, s_.root));
    std::vector<std::pair<PropertyReply, PropertyReply>> replies;
    for (const xcb_window_t client : clients)
        replies.emplace_back(PropertyReply(c, xcb_ewmh_get_wm_strut_partial(&s_.ewmh, client)),
                             PropertyReply(c, xcb_ewmh_get_wm_strut(&s_.ewmh, client)));
    Reserved reserved;
    // If the geometry request fails, the root size keeps its default, and whole-edge struts take
    // their ranges from it.
    if (root)
        reserved.root = {double(root->width), double(root->height)};
    for (auto& [partial, whole] : replies)
        if (const auto strut = strutOf(partial, whole, reserved.root))
            reserved.struts.push_back(*strut);
    kept_ = std::move(reserved);
    return *kept_;
}

void Panels::forget(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        // A change to the client list or to any window's struts may add, remove or move a strip; a
        // ConfigureNotify on the root may mean the root was resized.
        if (change.atom == s_.ewmh._NET_WM_STRUT_PARTIAL || change.atom == s_.ewmh._NET_WM_STRUT ||
            change.atom == s_.ewmh._NET_CLIENT_LIST)
            kept_.reset();
        return;
    }
    case XCB_CONFIGURE_NOTIFY:
        if (reinterpret_cast<const xcb_configure_notify_event_t&>(event).window == s_.root)
            kept_.reset();
        return;
    default:
        return;
    }
}

} // namespace orvane::x11
