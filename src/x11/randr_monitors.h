// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The displays as the X server's RandR extension describes them.

#include "x11/display_layout.h"

#include <xcb/xcb.h>

namespace orvane::x11 {

// Reads the displays that the window manager sees: the server's RandR 1.5 monitors (which
// include the monitors that clients set), else, on a server before RandR 1.5, the outputs
// whose CRTC shows an area. Nothing here makes the server probe its outputs, which can take
// long on real hardware. Two round trips (three on the older servers); an empty layout when
// the server lacks RandR 1.2 or does not answer. `copies` are the displays known to be mirror
// copies (display_layout.h).
DisplayLayout readDisplayLayout(xcb_connection_t* connection, xcb_window_t root,
                                const std::vector<DisplayID>& copies = {});

// What a server before RandR 1.5 gives instead of monitors: one for each output whose CRTC
// shows an area, read in two round trips.
std::vector<MonitorState> readOutputMonitors(xcb_connection_t* connection, xcb_window_t root);

} // namespace orvane::x11
