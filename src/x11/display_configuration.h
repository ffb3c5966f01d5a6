#pragma once

// Changes of the display arrangement as RandR transactions on the desktop's connection: the
// server is grabbed while one is applied, so that no client sees half of it, and the RandR
// events it causes reach the desktop like any other change. A refused request (a stale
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
    // else its largest mode that fits; the screen shrinks to what is still shown.
    bool mirror(DisplayID display, DisplayID master) override;
    // The display's preferred mode (its largest when it prefers none), right of the rightmost
    // display.
    bool stopMirroring(DisplayID display) override;
    std::optional<DisplayID> mirroredDisplay(DisplayID display) override;

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
};

} // namespace orvane::x11
