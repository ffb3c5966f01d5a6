#include "x11/display_layout.h"

#include <algorithm>

namespace orvane::x11 {
namespace {

bool shows(const OutputState& output) {
    return output.connected && output.area && output.area->width() > 0 && output.area->height() > 0;
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() &&
           inner.maxX() <= outer.maxX() && inner.maxY() <= outer.maxY();
}

// The output that becomes the main display: the primary one when it shows an area, else the
// one whose area holds the root origin, else the first that shows anything.
const OutputState* chooseMain(const std::vector<const OutputState*>& shown, DisplayID primary) {
    const auto withId = std::find_if(shown.begin(), shown.end(),
                                     [primary](const OutputState* o) { return o->id == primary; });
    if (withId != shown.end())
        return *withId;
    const auto atOrigin = std::find_if(shown.begin(), shown.end(), [](const OutputState* o) {
        return o->area->contains({0, 0});
    });
    if (atOrigin != shown.end())
        return *atOrigin;
    return shown.empty() ? nullptr : shown.front();
}

} // namespace

DisplayLayout::DisplayLayout(const std::vector<OutputState>& outputs, DisplayID primary) {
    std::vector<const OutputState*> shown;
    for (const OutputState& output : outputs)
        if (shows(output))
            shown.push_back(&output);
    const OutputState* mainOutput = chooseMain(shown, primary);
    if (!mainOutput)
        return;
    std::stable_partition(shown.begin(), shown.end(),
                          [mainOutput](const OutputState* o) { return o == mainOutput; });

    main_ = mainOutput->id;
    origin_ = mainOutput->area->origin;
    const double mainHeight = mainOutput->area->height();
    std::vector<Rect> activeAreas;
    for (const OutputState* output : shown) {
        const Rect bounds{toDisplaySpace(output->area->origin), output->area->size};
        online_.push_back(output->id);
        placed_.push_back({output->id, bounds});
        const bool mirrorCopy =
            std::any_of(activeAreas.begin(), activeAreas.end(),
                        [&](const Rect& a) { return inside(*output->area, a); });
        if (mirrorCopy)
            continue;
        activeAreas.push_back(*output->area);
        active_.push_back(output->id);
        screens_.push_back(
            {{{bounds.minX(), mainHeight - bounds.minY() - bounds.height()}, bounds.size},
             output->id,
             output->name});
    }
}

Rect DisplayLayout::bounds(DisplayID display) const {
    const auto found = std::find_if(placed_.begin(), placed_.end(),
                                    [display](const Placed& p) { return p.id == display; });
    return found == placed_.end() ? Rect{} : found->bounds;
}

} // namespace orvane::x11
