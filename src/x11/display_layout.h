// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The display arrangement as plain values: the monitors that RandR describes, and the displays,
// bounds and screens that the desktop seam hands out for them. No X requests here.

#include "platform/displays.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane::x11 {

// One monitor as the window manager sees it: a part of the root window that it fills and
// places windows on, whatever the outputs behind it say about their connection.
struct MonitorState {
    // Its outputs, by XID. The server makes one monitor of its own (an automatic one) per CRTC
    // that shows an area, with the outputs of that CRTC, which all show the same picture; a
    // client may set others (xrandr --setmonitor), with outputs that make one display together
    // (a tiled pair) or with none at all.
    std::vector<DisplayID> outputs;
    bool automatic = true;
    // The monitor's name atom, which numbers a monitor without outputs.
    std::uint32_t nameAtom = 0;
    // The name users know it by: its monitor's, from the first output's EDID, else the first
    // output's, or the monitor's own for a monitor without outputs.
    std::string name;
    bool primary = false;
    Rect area; // in root coordinates
};

// One RandR output, for a server without monitors. The area is the rectangle its CRTC shows,
// in root coordinates, when the output has a CRTC with a mode.
struct OutputState {
    DisplayID id = 0;
    std::string name;
    std::optional<Rect> area;
};

// The monitors of a server without them: each output whose CRTC shows an area is one, connected
// or not (an output turned on reads "disconnected" until a client makes the server probe it,
// while the window manager already places windows there).
std::vector<MonitorState> monitorsOfOutputs(const std::vector<OutputState>& outputs,
                                            DisplayID primaryOutput);

// Each monitor that shows an area is an online display, numbered by its first output (so that a
// display keeps its number while monitors come and go), or by its name atom when it has no
// outputs. The further outputs of an automatic monitor are mirror copies, and so is a monitor
// whose area lies inside the area of one listed before it: online but not active. The main
// display comes first in both lists: the primary monitor, else the one at the root origin, else
// the first one. The display space has its origin at the main display's top-left corner.
// A mirror copy that shows all of its master's area shows the same area as the master, and
// RandR does not tell which of the two is the copy: the displays known to be copies (`copies`)
// are listed after the others.
class DisplayLayout {
public:
    DisplayLayout() = default;
    explicit DisplayLayout(const std::vector<MonitorState>& monitors,
                           const std::vector<DisplayID>& copies = {});

    const std::vector<DisplayID>& online() const { return online_; }
    const std::vector<DisplayID>& active() const { return active_; }
    DisplayID main() const { return main_; }
    // Empty for a display that is not online.
    Rect bounds(DisplayID display) const;
    // Mirror copies included; empty for a display that is not online. The further outputs of an
    // automatic monitor have no name here.
    std::string name(DisplayID display) const;
    // Active displays only, the main display first, in the screen space (y up).
    const std::vector<Screen>& screens() const { return screens_; }

    Point toDisplaySpace(Point root) const { return {root.x - origin_.x, root.y - origin_.y}; }
    Point toRoot(Point display) const { return {display.x + origin_.x, display.y + origin_.y}; }

    bool operator==(const DisplayLayout&) const = default;

private:
    struct Placed {
        DisplayID id;
        Rect bounds;
        std::string name;
        bool operator==(const Placed&) const = default;
    };

    std::vector<DisplayID> online_;
    std::vector<DisplayID> active_;
    DisplayID main_ = 0;
    Point origin_;
    std::vector<Placed> placed_;
    std::vector<Screen> screens_;
};

} // namespace orvane::x11
