// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Choices of RandR modes and screen sizes for a change of the arrangement, as plain values.

#include "platform/geometry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace orvane::x11 {

struct ModeSize {
    std::uint32_t id = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    // Frames a second.
    double rate = 0;

    Size size() const { return {double(width), double(height)}; }
    // The same size and rate: the same mode for a person, whatever its number.
    bool sameAs(const ModeSize& other) const;
};

// The size that a display and the master it mirrors both show, so that the copy shows all of
// the master's area and nothing beyond it: the master's current size when the display has a mode
// of that size, else the largest size that both outputs have (as desktops' display settings do
// for mirroring); nothing when they have none in common.
std::optional<Size> sharedMirrorSize(const std::vector<ModeSize>& displayModes,
                                     const std::vector<ModeSize>& masterModes, Size master);

// The output's mode of that size: the one of the given rate when it has one, else the first
// listed (the preferred ones come first).
std::optional<ModeSize> modeOfSize(const std::vector<ModeSize>& outputModes, Size size,
                                   double rate = 0);

// The mode a display takes when it shows an area of its own again: the one it had before it was
// mirrored when that is known and the output still has it, else the first of its preferred
// modes, else (an output that prefers none, as virtual ones do) its largest.
std::optional<ModeSize> ownMode(const std::vector<ModeSize>& outputModes,
                                std::size_t preferredCount,
                                const std::optional<ModeSize>& before = std::nullopt);

// The root window size that holds every area: from the origin to the furthest right and bottom
// edges, at least the server's smallest size. Nothing beyond the server's largest size.
std::optional<Size> screenSizeFor(const std::vector<Rect>& areas, Size smallest, Size largest);

// What one CRTC shows: an area of the root with a mode (none when it is off) and its outputs.
struct CrtcState {
    std::uint32_t id = 0;
    Rect area;
    std::uint32_t mode = 0;
    std::uint16_t rotation = 1;
    std::vector<std::uint32_t> outputs;
    bool operator==(const CrtcState&) const = default;
};

// The order in which a change of CRTCs is applied, the one xrandr takes: the CRTCs that change
// and whose current area would not fit the final screen are turned off first, then the screen
// takes its final size, then every CRTC that changes takes its new setting. So no step asks for
// a screen larger than the final one: an arrangement the server can show is reached however far
// the displays move.
struct CrtcSteps {
    std::vector<CrtcState> turnOff;
    std::vector<CrtcState> set;
};
CrtcSteps crtcSteps(const std::map<std::uint32_t, CrtcState>& current,
                    const std::vector<CrtcState>& target, Size finalSize);

} // namespace orvane::x11
