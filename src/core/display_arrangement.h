#pragma once

// The arrangement that makes another display the main one, as plain values: no desktop calls.

#include "platform/display_configuration.h"

#include <vector>

namespace orvane {

struct PlacedDisplay {
    DisplayID display = 0;
    Rect bounds;
};

// The displays in a row from left to right in which `chosen` and `main` have exchanged their
// places, packed edge to edge from the leftmost x so that no two overlap and none leaves a gap.
// The two exchanged displays stand at y 0; the others keep their y. Empty when either display is
// missing or a position would not fit a signed 32-bit coordinate.
std::vector<DisplayPlacement> swappedArrangement(const std::vector<PlacedDisplay>& displays,
                                                 DisplayID main, DisplayID chosen);

} // namespace orvane
