// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Changes of the display arrangement as RandR transactions on the desktop's connection: the
// server is grabbed while one is applied, so that no client sees half of it, the screen is
// never asked to be larger than the end result needs (display_modes.h), and the RandR events it
// causes reach the desktop like any other change. A refused request (a stale
// configuration time, BadMatch, a mode the output lacks) is logged on the "App" channel with
// the X error, and what was already applied is put back.

#include "platform/display_configuration.h"

#include <xcb/xcb.h>

namespace orvane::x11 {

class DisplayConfigurator final : public platform::DisplayConfiguration {
public:
    DisplayConfigurator(xcb_connection_t* connection, xcb_window_t root)
        : connection_(connection), root_(root) {}

    // The main display becomes the RandR primary output; mirror copies move with their master.
    bool arrange(const std::vector<DisplayPlacement>& placements, DisplayID main) override;
    // The display's CRTC shows the master's area with the display's mode of the master's size,
    // else its largest mode that fits; the others move to their places and the screen shrinks
    // to what is still shown.
    bool mirror(DisplayID display, DisplayID master,
                const std::vector<DisplayPlacement>& placements) override;
    // The display's own mode (ownSize) at its place among the others.
    bool stopMirroring(DisplayID display, const std::vector<DisplayPlacement>& placements) override;
    std::optional<DisplayID> mirroredDisplay(DisplayID display) override;
    // The size of the display's preferred mode, else of its largest (virtual outputs prefer
    // none).
    std::optional<Size> ownSize(DisplayID display) override;

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
};

} // namespace orvane::x11
