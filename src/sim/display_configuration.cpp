// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The in-memory desktop's display configuration: the arrangement changes as a desktop would make
// them, so that the menu's actions can be followed without a server.

#include "sim/desktop.h"

#include <algorithm>
#include <utility>

namespace orvane::sim {

// Placements are absolute before the shift, and unknown displays in them are skipped. Mirror
// copies then take their master's origin, and every display is shifted so the main display sits at
// the origin. For example, main at (1920,0) and another display at (0,0) end at (0,0) and
// (−1920,0).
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

// The attempt is counted even when refused. main_ is set before placing, so the shift uses the new
// main display.
bool Desktop::arrange(const std::vector<DisplayPlacement>& placements, DisplayID main) {
    ++configurations_;
    if (refuseConfigurations_ || !findDisplay(main))
        return false;
    main_ = main;
    place(placements);
    return true;
}

namespace {

// A display without modes shows any size.
bool canShow(const std::vector<Size>& modes, Size size) {
    return modes.empty() || std::find(modes.begin(), modes.end(), size) != modes.end();
}

} // namespace

// The master's own size is used when the copy can show it. Otherwise the result is the
// largest-area mode of the copy that the master can show, or nothing. For example, a 2560×1440
// master with no modes and copy modes {1920×1080, 1280×720} gives 1920×1080.
std::optional<Size> Desktop::mirrorSize(DisplayID id, DisplayID masterId) {
    const SimDisplay* copy = findDisplay(id);
    const SimDisplay* master = findDisplay(masterId);
    if (!copy || !master)
        return std::nullopt;
    if (canShow(copy->modes, master->bounds.size))
        return master->bounds.size;
    std::optional<Size> largest;
    for (const Size size : copy->modes)
        if (canShow(master->modes, size) &&
            (!largest || size.width * size.height > largest->width * largest->height))
            largest = size;
    return largest;
}

// sizeBefore is saved only once, so mirroring again still restores the size from before the first
// change.
bool Desktop::mirror(DisplayID id, DisplayID masterId,
                     const std::vector<DisplayPlacement>& placements) {
    ++configurations_;
    const auto size = mirrorSize(id, masterId);
    if (refuseConfigurations_ || id == masterId || !size)
        return false;
    for (SimDisplay* each : {&display(id), &display(masterId)})
        if (each->bounds.size != *size) {
            if (!each->sizeBefore)
                each->sizeBefore = each->bounds.size;
            each->bounds.size = *size;
        }
    SimDisplay& copy = display(id);
    copy.mirrored = true;
    copy.master = masterId;
    place(placements);
    return true;
}

bool Desktop::stopMirroring(DisplayID id, const std::vector<DisplayPlacement>& placements) {
    ++configurations_;
    if (refuseConfigurations_ || !findDisplay(id))
        return false;
    // The master is read before the link is cleared. Its size is restored only when no other
    // display still copies it, and not at all when mirroredDisplay finds it offline or itself
    // mirrored.
    const auto master = mirroredDisplay(id);
    SimDisplay& copy = display(id);
    copy.mirrored = false;
    copy.master.reset();
    const bool masterReturns =
        master && std::none_of(displays_.begin(), displays_.end(),
                               [&](const SimDisplay& d) { return d.master == master; });
    for (SimDisplay* each : {&copy, masterReturns ? &display(*master) : nullptr})
        if (each && each->sizeBefore)
            each->bounds.size = *std::exchange(each->sizeBefore, std::nullopt);
    place(placements);
    return true;
}

// Copies made by setMirrored have no master and so give nothing.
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
    return found->sizeBefore.value_or(found->bounds.size);
}

} // namespace orvane::sim
