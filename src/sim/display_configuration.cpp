// The in-memory desktop's display configuration: the arrangement changes as a desktop would make
// them, so that the menu's actions can be followed without a server.

#include "sim/desktop.h"

#include <algorithm>

namespace orvane::sim {

bool Desktop::arrange(const std::vector<DisplayPlacement>& placements, DisplayID main) {
    ++configurations_;
    if (refuseConfigurations_ || !findDisplay(main))
        return false;
    for (const DisplayPlacement& placement : placements)
        display(placement.display).bounds.origin = placement.origin;
    for (SimDisplay& copy : displays_)
        if (copy.master)
            copy.bounds = display(*copy.master).bounds;
    main_ = main;
    const Point origin = display(main).bounds.origin;
    for (SimDisplay& each : displays_)
        each.bounds.origin = {each.bounds.minX() - origin.x, each.bounds.minY() - origin.y};
    return true;
}

bool Desktop::mirror(DisplayID id, DisplayID master) {
    ++configurations_;
    if (refuseConfigurations_ || id == master || !findDisplay(id) || !findDisplay(master))
        return false;
    SimDisplay& copy = display(id);
    copy.mirrored = true;
    copy.master = master;
    copy.bounds.origin = display(master).bounds.origin;
    return true;
}

bool Desktop::stopMirroring(DisplayID id) {
    ++configurations_;
    if (refuseConfigurations_ || !findDisplay(id))
        return false;
    double right = 0;
    for (const SimDisplay& each : displays_)
        if (each.online && !each.mirrored)
            right = std::max(right, each.bounds.maxX());
    SimDisplay& copy = display(id);
    copy.mirrored = false;
    copy.master.reset();
    copy.bounds.origin = {right, 0};
    return true;
}

std::optional<DisplayID> Desktop::mirroredDisplay(DisplayID id) {
    const SimDisplay* copy = findDisplay(id);
    if (!copy || !copy->mirrored || !copy->master)
        return std::nullopt;
    const SimDisplay* master = findDisplay(*copy->master);
    if (!master || !master->online || master->mirrored)
        return std::nullopt;
    return master->id;
}

} // namespace orvane::sim
