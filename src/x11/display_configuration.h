// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Changes of the display arrangement as RandR transactions on the desktop's connection: the
// server is grabbed while one is applied, so that no client sees half of it, the screen is
// never asked to be larger than the end result needs (display_modes.h), and the RandR events it
// causes reach the desktop like any other change. A refused request (a stale
// configuration time, BadMatch, a mode the output lacks) is logged on the "App" channel with
// the X error, and what was already applied is put back.
//
// A mirror shows all of its master's area: both outputs show one mode size that both have. The
// dummy driver of the test desktop refuses scaling transforms (BadValue), so a mirror between
// outputs without a size in common is refused rather than made with a transform.

#include "platform/display_configuration.h"
#include "x11/desktop.h"
#include "x11/display_modes.h"

#include <map>
#include <xcb/xcb.h>

namespace orvane::x11 {

class DisplayConfigurator final : public platform::DisplayConfiguration {
public:
    explicit DisplayConfigurator(Desktop& desktop)
        : desktop_(desktop), connection_(desktop.xcbConnection()), root_(desktop.rootWindow()) {}

    // The main display becomes the RandR primary output; mirror copies move with their master.
    bool arrange(const std::vector<DisplayPlacement>& placements, DisplayID main) override;
    // The display's CRTC shows the master's area with a mode of the size that mirrorSize tells,
    // and the master takes a mode of that size too when it had another; the others move to their
    // places and the screen shrinks to what is still shown. The modes the two had are kept.
    bool mirror(DisplayID display, DisplayID master,
                const std::vector<DisplayPlacement>& placements) override;
    // The display's own mode (ownSize) at its place among the others; its master takes its own
    // mode back too when no other display shows its area.
    bool stopMirroring(DisplayID display, const std::vector<DisplayPlacement>& placements) override;
    std::optional<DisplayID> mirroredDisplay(DisplayID display) override;
    // The size of the mode the display had when this process mirrored it (or its master), else
    // of its current mode when it shows an area of its own, else of its preferred mode, else of
    // its largest (virtual outputs prefer none).
    std::optional<Size> ownSize(DisplayID display) override;
    std::optional<Size> mirrorSize(DisplayID display, DisplayID master) override;

private:
    void forget(DisplayID display);

    Desktop& desktop_;
    xcb_connection_t* connection_;
    xcb_window_t root_;
    // The mode each display had before this process mirrored it or made it a master of another
    // size; given back when the mirror stops.
    std::map<DisplayID, ModeSize> modesBefore_;
    // The displays this process made mirror copies, for the desktop to tell them from their
    // masters.
    std::vector<DisplayID> copies_;
};

} // namespace orvane::x11
