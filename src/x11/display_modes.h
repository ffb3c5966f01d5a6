#pragma once

// Choices of RandR modes and screen sizes for a change of the arrangement, as plain values.

#include "platform/geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::x11 {

struct ModeSize {
    std::uint32_t id = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

// The output's mode that shows exactly the master's area, else its largest mode that fits
// inside it (its area inside the master's keeps it a copy); nothing when no mode fits.
std::optional<std::uint32_t> mirrorMode(const std::vector<ModeSize>& outputModes, Size master);

// The mode a display takes when it shows an area of its own again: the first of its preferred
// modes, else (an output that prefers none, as virtual ones do) its largest.
std::optional<ModeSize> ownMode(const std::vector<ModeSize>& outputModes,
                                std::size_t preferredCount);

// The root window size that holds every area: from the origin to the furthest right and bottom
// edges, at least the server's smallest size. Nothing beyond the server's largest size.
std::optional<Size> screenSizeFor(const std::vector<Rect>& areas, Size smallest, Size largest);

} // namespace orvane::x11
