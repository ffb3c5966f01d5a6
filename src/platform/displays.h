// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The system's display number; on X11 the XID of the RandR monitor's first output, or the
// monitor's name atom when it has no outputs.
using DisplayID = std::uint32_t;

// One screen of the screen list: its frame in the screen space (origin at the bottom left of
// the primary screen, y up), its display number when it has one, and its human-readable name.
struct Screen {
    Rect frame;
    std::optional<DisplayID> displayNumber;
    std::string localizedName;
    bool operator==(const Screen&) const = default;
};

namespace platform {

class Displays {
public:
    virtual ~Displays() = default;

    // Displays that are connected and have a mode, mirror copies included; empty on failure.
    virtual std::vector<DisplayID> onlineDisplays() = 0;
    // Displays that draw their own part of the desktop (not mirror copies); empty on failure.
    virtual std::vector<DisplayID> activeDisplays() = 0;
    virtual DisplayID mainDisplay() = 0;
    // The display's rectangle in the display space (origin at the top left of the main
    // display, y down); an empty rectangle for a display that is not there.
    virtual Rect bounds(DisplayID display) = 0;
    // The part of the bounds where windows go: the bounds less the panels that stand on the
    // display and keep their strip free (docks' struts on X11), as window managers place
    // windows. The bounds where no panel stands.
    virtual Rect workArea(DisplayID display) { return bounds(display); }
    // The screens in the system's order, the primary screen first.
    virtual std::vector<Screen> screens() = 0;
    // The name users know the display by (its monitor's, else its connector's), mirror copies
    // included; empty for a display that is not online or has no name.
    virtual std::string displayName(DisplayID display) = 0;
};

} // namespace platform
} // namespace orvane
