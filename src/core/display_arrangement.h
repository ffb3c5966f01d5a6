// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// New arrangements of the displays, as plain values: no desktop calls. Every arrangement given
// out is whole: no two areas overlap, each shares an edge with another, together they make one
// piece, so that the pointer and the windows can reach every display and no part of the desktop
// is shown by none. The areas are the distinct ones shown (a mirror copy and its master are one
// area: copies are left out here and move with their master).

#include "platform/display_configuration.h"

#include <optional>
#include <vector>

namespace orvane {

struct PlacedDisplay {
    DisplayID display = 0;
    Rect bounds;
    bool operator==(const PlacedDisplay&) const = default;
};

using Arrangement = std::vector<PlacedDisplay>;

// No two areas overlap and each shares a stretch of edge (not just a corner) with another, so
// that together they make one piece. One display alone is whole; none is not.
bool isWhole(const Arrangement& displays);

// `chosen` becomes the main display. A row stays a row, packed edge to edge from the left, with
// the chosen display in the old main display's place and the old main display in the chosen
// one's; a column stays a column the same way. Any other layout exchanges the two displays'
// places and closes up around the chosen display, each display keeping its direction from its
// neighbours as far as it can. The origins are in a space whose origin is the chosen display's
// top-left corner. Empty when either display is missing, an area is not a finite rectangle or a
// position would not fit a signed 32-bit coordinate.
std::vector<DisplayPlacement> mainDisplayArrangement(const Arrangement& displays, DisplayID main,
                                                     DisplayID chosen);

// `leaving` starts to show another display's area: the others close up around `anchor` (the
// main display), each keeping its direction from its neighbours. Origins as above, with the
// anchor at the origin; empty as above.
std::vector<DisplayPlacement> arrangementWithout(const Arrangement& displays, DisplayID leaving,
                                                 DisplayID anchor);

// The arrangement before a display started to mirror and the one that this made.
struct MirroredFrom {
    Arrangement before;
    Arrangement after;
};

// `returning` shows an area of its own again, of the given size. When it was mirrored from the
// given arrangement and the others still stand as that left them, the earlier arrangement comes
// back whole; else, in a row, it goes back after the display it followed; else to its earlier
// place when that is free; else at the end of the row, right of the rightmost display. The
// others close up around `anchor` (the main display), which stays at the origin. Empty as above.
std::vector<DisplayPlacement> arrangementWith(const Arrangement& displays, DisplayID returning,
                                              Size size, DisplayID anchor,
                                              const std::optional<MirroredFrom>& mirroredFrom);

// The areas that the placements give the displays, which keep their sizes.
Arrangement placedAreas(const Arrangement& displays, const std::vector<DisplayPlacement>& moves);

} // namespace orvane
