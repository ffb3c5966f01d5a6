#pragma once

// Changes of the display arrangement. Each call is one transaction: the desktop applies all of
// it or none of it, and a refusal leaves the arrangement as the desktop has it (the back end
// logs why). The changes last as long as the desktop's session, not just this process.

#include "platform/displays.h"

#include <optional>
#include <vector>

namespace orvane {

// Where one display goes, in the display space of the arrangement before the change.
struct DisplayPlacement {
    DisplayID display = 0;
    Point origin;
    bool operator==(const DisplayPlacement&) const = default;
};

namespace platform {

class DisplayConfiguration {
public:
    virtual ~DisplayConfiguration() = default;

    // Moves the displays to the given origins and makes `main` the main display; the displays
    // not named keep their places. False when the desktop refused it.
    virtual bool arrange(const std::vector<DisplayPlacement>& placements, DisplayID main) = 0;
    // The display shows the master's area; false when refused.
    virtual bool mirror(DisplayID display, DisplayID master) = 0;
    // The display shows an area of its own again, right of the others; false when refused.
    virtual bool stopMirroring(DisplayID display) = 0;
    // The active display whose area the display shows, or nothing when it shows its own.
    virtual std::optional<DisplayID> mirroredDisplay(DisplayID display) = 0;
};

} // namespace platform
} // namespace orvane
