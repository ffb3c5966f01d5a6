// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The in-memory desktop's display configuration: the arrangement changes as a desktop would make
// them, so that the menu's actions can be followed without a server.

#include "sim/desktop.h"

namespace orvane::sim {

void Desktop::place(const std::vector<DisplayPlacement>& placements) {
    for (const DisplayPlacement& placement : placements)
        if (findDisplay(placement.display))
            display(placement.display).bounds.origin = placement.origin;
    for (SimDisplay& copy : displays_)
        if (copy.master && findDisplay(*copy.master))
            copy.bounds.origin = display(*copy.master).bounds.origin;
    const Point origin = display(main_).bounds.origin;
    for (SimDisplay& each : displays_)
        each.bounds.origin = {each.bounds.minX() - origin.x, each.bounds.minY() - origin.y};
}

bool Desktop::arrange(const std::vector<DisplayPlacement>& placements, DisplayID main) {
    ++configurations_;
    if (refuseConfigurations_ || !findDisplay(main))
        return false;
    main_ = main;
    place(placements);
    return true;
}

bool Desktop::mirror(DisplayID id, DisplayID master,
                     const std::vector<DisplayPlacement>& placements) {
    ++configurations_;
    if (refuseConfigurations_ || id == master || !findDisplay(id) || !findDisplay(master))
        return false;
    SimDisplay& copy = display(id);
    copy.mirrored = true;
    copy.master = master;
    place(placements);
    return true;
}

bool Desktop::stopMirroring(DisplayID id, const std::vector<DisplayPlacement>& placements) {
    ++configurations_;
    if (refuseConfigurations_ || !findDisplay(id))
        return false;
    SimDisplay& copy = display(id);
    copy.mirrored = false;
    copy.master.reset();
    place(placements);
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

std::optional<Size> Desktop::ownSize(DisplayID id) {
    const SimDisplay* found = findDisplay(id);
    if (!found)
        return std::nullopt;
    return found->bounds.size;
}

} // namespace orvane::sim
