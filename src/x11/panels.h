// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The panels along the edges of the root window, as docks keep their strips free of windows
// (_NET_WM_STRUT_PARTIAL, else _NET_WM_STRUT), and what they leave of each monitor: the area
// where window managers place and maximise windows.

#include "platform/geometry.h"
#include "x11/connection.h"

#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace orvane::x11 {

// The strip one client keeps free along each edge of the root: how deep it reaches in from
// that edge, and the first and last pixel row (left, right) or column (top, bottom) it covers.
struct Strut {
    double left = 0, right = 0, top = 0, bottom = 0;
    double leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    double topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
};

// The monitor's area (root coordinates) less every strip that covers part of it; the whole
// area when the strips would leave nothing of it.
Rect workAreaOf(const Rect& monitor, Size root, const std::vector<Strut>& struts);

// The struts of the managed clients with the root's size, read in one round trip and kept
// until the client list, a client's struts or the root's size change.
class Panels {
public:
    explicit Panels(Connection& connection) : s_(connection) {}

    struct Reserved {
        Size root;
        std::vector<Strut> struts;
    };
    const Reserved& read(const std::vector<xcb_window_t>& clients);
    // Forgets what the event made out of date.
    void forget(const xcb_generic_event_t& event);

private:
    Connection& s_;
    std::optional<Reserved> kept_;
};

} // namespace orvane::x11
