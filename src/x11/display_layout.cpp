// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/display_layout.h"

#include <algorithm>

namespace orvane::x11 {
namespace {

bool shows(const MonitorState& monitor) {
    return monitor.area.width() > 0 && monitor.area.height() > 0;
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() &&
           inner.maxX() <= outer.maxX() && inner.maxY() <= outer.maxY();
}

DisplayID numberOf(const MonitorState& monitor) {
    return monitor.outputs.empty() ? monitor.nameAtom : monitor.outputs.front();
}

// The monitor that becomes the main display: the primary one, else the one whose area holds
// the root origin, else the first one.
const MonitorState* chooseMain(const std::vector<const MonitorState*>& shown) {
    const auto primary =
        std::find_if(shown.begin(), shown.end(), [](const MonitorState* m) { return m->primary; });
    if (primary != shown.end())
        return *primary;
    const auto atOrigin = std::find_if(shown.begin(), shown.end(), [](const MonitorState* m) {
        return m->area.contains({0, 0});
    });
    if (atOrigin != shown.end())
        return *atOrigin;
    return shown.empty() ? nullptr : shown.front();
}

} // namespace

// Each output whose CRTC shows an area becomes a monitor of its own with that single output; name
// atom 0 and the default automatic flag, so it has no further outputs to count as copies.
std::vector<MonitorState> monitorsOfOutputs(const std::vector<OutputState>& outputs,
                                            DisplayID primaryOutput) {
    std::vector<MonitorState> monitors;
    for (const OutputState& output : outputs)
        if (output.area)
            monitors.push_back({.outputs = {output.id},
                                .name = output.name,
                                .primary = output.id == primaryOutput,
                                .area = *output.area});
    return monitors;
}

// The pointers in shown point into monitors, so they live only for this constructor.
DisplayLayout::DisplayLayout(const std::vector<MonitorState>& monitors,
                             const std::vector<DisplayID>& copies) {
    std::vector<const MonitorState*> shown;
    for (const MonitorState& monitor : monitors)
        if (shows(monitor))
            shown.push_back(&monitor);
    const MonitorState* mainMonitor = chooseMain(shown);
    // With no monitor showing an area, the layout stays empty with main 0.
    if (!mainMonitor)
        return;
    // Known copies move behind the others, keeping their order, so a master comes before its copy
    // and the same-area check below marks the copy and not the master; the next partition then
    // puts the main monitor first, even when it is itself a known copy.
    std::stable_partition(shown.begin(), shown.end(), [&copies](const MonitorState* m) {
        return std::find(copies.begin(), copies.end(), numberOf(*m)) == copies.end();
    });
    std::stable_partition(shown.begin(), shown.end(),
                          [mainMonitor](const MonitorState* m) { return m == mainMonitor; });

    main_ = numberOf(*mainMonitor);
    origin_ = mainMonitor->area.origin;
    const double mainHeight = mainMonitor->area.height();
    std::vector<Rect> activeAreas;
    for (const MonitorState* monitor : shown) {
        // Bounds are in display space, relative to the main monitor's top-left corner.
        const Rect bounds{toDisplaySpace(monitor->area.origin), monitor->area.size};
        const DisplayID id = numberOf(*monitor);
        online_.push_back(id);
        placed_.push_back({id, bounds, monitor->name});
        // These outputs are listed before the copy check, so they are online with the monitor's
        // bounds even when the monitor itself turns out to be a copy; they never become active or
        // get a screen.
        if (monitor->automatic)
            for (std::size_t copy = 1; copy < monitor->outputs.size(); ++copy) {
                online_.push_back(monitor->outputs[copy]);
                placed_.push_back({monitor->outputs[copy], bounds, {}});
            }
        // inside accepts equal edges, so a monitor at 0,0 1920x1080 after another with the same
        // area is a copy.
        const bool mirrorCopy =
            std::any_of(activeAreas.begin(), activeAreas.end(),
                        [&](const Rect& a) { return inside(monitor->area, a); });
        if (mirrorCopy)
            continue;
        activeAreas.push_back(monitor->area);
        active_.push_back(id);
        // Flips y around the main height: with main height 1080, a monitor at display y 1080 and
        // height 1080 gets screen y 1080-1080-1080 = -1080, below the main display.
        screens_.push_back(
            {{{bounds.minX(), mainHeight - bounds.minY() - bounds.height()}, bounds.size},
             id,
             monitor->name});
    }
}

// The first entry with that id wins; not online gives an empty Rect.
Rect DisplayLayout::bounds(DisplayID display) const {
    const auto found = std::find_if(placed_.begin(), placed_.end(),
                                    [display](const Placed& p) { return p.id == display; });
    return found == placed_.end() ? Rect{} : found->bounds;
}

std::string DisplayLayout::name(DisplayID display) const {
    const auto found = std::find_if(placed_.begin(), placed_.end(),
                                    [display](const Placed& p) { return p.id == display; });
    return found == placed_.end() ? std::string{} : found->name;
}

} // namespace orvane::x11
