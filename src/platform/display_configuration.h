// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Changes of the display arrangement. Each call is one transaction: the desktop applies all of
// it or none of it, and a refusal leaves the arrangement as the desktop has it (the back end
// logs why). The changes last as long as the desktop's session, not just this process.

#include "platform/displays.h"

#include <optional>
#include <vector>

namespace orvane {

// Where one display goes. The origins of one change are in a space of their own: only where the
// displays stand to one another counts, and the desktop puts the whole at its origin.
struct DisplayPlacement {
    DisplayID display = 0;
    Point origin;
    bool operator==(const DisplayPlacement&) const = default;
};

namespace platform {

class DisplayConfiguration {
public:
    virtual ~DisplayConfiguration() = default;

    // Moves the displays to the given places and makes `main` the main display; a display that
    // shows another's area moves with it. False when the desktop refused it.
    virtual bool arrange(const std::vector<DisplayPlacement>& placements, DisplayID main) = 0;
    // The display shows the master's area, both at the size that mirrorSize tells, and the
    // others move to the given places, in one change; false when refused.
    virtual bool mirror(DisplayID display, DisplayID master,
                        const std::vector<DisplayPlacement>& placements) = 0;
    // The display shows an area of its own again, of the size that ownSize tells, at its place
    // among the given ones, in one change; so does its master when no other display shows the
    // master's area. False when refused.
    virtual bool stopMirroring(DisplayID display,
                               const std::vector<DisplayPlacement>& placements) = 0;
    // The active display whose area the display shows, or nothing when it shows its own.
    virtual std::optional<DisplayID> mirroredDisplay(DisplayID display) = 0;
    // The size of the area the display shows of its own once no mirror holds it: the size it
    // had before this process mirrored it or made it a master of another size, else its current
    // size when it shows its own area, else the size it prefers; nothing when it cannot show one.
    virtual std::optional<Size> ownSize(DisplayID display) = 0;
    // The size that the display and the master both show while the display mirrors it, so that
    // the copy shows all of the master's area: the master's when the display can show that
    // size, else the largest that both can show; nothing when they share none.
    virtual std::optional<Size> mirrorSize(DisplayID display, DisplayID master) = 0;
};

} // namespace platform
} // namespace orvane
