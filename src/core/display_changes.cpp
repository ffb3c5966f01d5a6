// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/display_changes.h"

#include "platform/platform.h"
#include "support/log.h"

#include <algorithm>

namespace orvane {
namespace {

platform::Platform& desktop() {
    return platform::current();
}

platform::DisplayConfiguration* configuration() {
    auto* found = desktop().displayConfiguration;
    if (!found)
        log::appLogger().error("This desktop cannot change the display arrangement");
    return found;
}

Arrangement activeArrangement() {
    auto& displays = desktop().displays;
    Arrangement placed;
    for (const DisplayID display : displays.activeDisplays())
        placed.push_back({display, displays.bounds(display)});
    return placed;
}

double overlapArea(const Rect& a, const Rect& b) {
    const double w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return w > 0 && h > 0 ? w * h : 0;
}

// A window and the display it is on, as they were before a change.
struct WindowPlace {
    WindowID window = 0;
    Rect frame;
    DisplayID display = 0;
    Point displayOrigin;
};

// The display that shows the most of the window.
std::optional<PlacedDisplay> displayOf(const Rect& frame, const Arrangement& displays) {
    std::optional<PlacedDisplay> best;
    double most = 0;
    for (const PlacedDisplay& display : displays)
        if (const double area = overlapArea(frame, display.bounds); area > most) {
            most = area;
            best = display;
        }
    return best;
}

// Every window of every application, with the display it is on.
std::vector<WindowPlace> windowPlaces(const Arrangement& displays) {
    auto& windows = desktop().windows;
    std::vector<WindowPlace> places;
    for (const RunningApplication& application : desktop().applications.runningApplications())
        for (const WindowID window :
             windows.windows(application.pid).value_or(std::vector<WindowID>{})) {
            const auto origin = windows.position(window);
            const auto size = windows.size(window);
            if (!origin || !size)
                continue;
            const Rect frame{*origin, *size};
            if (const auto display = displayOf(frame, displays))
                places.push_back({window, frame, display->display, display->bounds.origin});
        }
    return places;
}

// Each window moves as far as its display moved; a window on a display that now shows another's
// area moves with the display it shows. The frames go out together, without waiting.
void followDisplays(const std::vector<WindowPlace>& places,
                    const std::map<DisplayID, DisplayID>& shownBy = {}) {
    auto& displays = desktop().displays;
    for (const WindowPlace& place : places) {
        const auto copy = shownBy.find(place.display);
        const DisplayID now = copy == shownBy.end() ? place.display : copy->second;
        const Rect bounds = displays.bounds(now);
        if (bounds.size == Size{})
            continue;
        const Point moved{place.frame.minX() + bounds.minX() - place.displayOrigin.x,
                          place.frame.minY() + bounds.minY() - place.displayOrigin.y};
        if (moved != place.frame.origin)
            desktop().windows.writeFrame(place.window, moved, place.frame.size);
    }
}

} // namespace

bool changeMainDisplay(DisplayID chosen) {
    auto* config = configuration();
    if (!config)
        return false;
    const DisplayID main = desktop().displays.mainDisplay();
    const Arrangement before = activeArrangement();
    const auto placements = mainDisplayArrangement(before, main, chosen);
    if (placements.empty()) {
        log::appLogger().error("Cannot swap displays %d and %d: not both are active displays", main,
                               chosen);
        return false;
    }
    const auto places = windowPlaces(before);
    if (!config->arrange(placements, chosen))
        return false;
    followDisplays(places);
    return true;
}

bool startMirroring(DisplayID display, DisplayID master, MirroredArrangements& memory) {
    auto* config = configuration();
    if (!config)
        return false;
    const Arrangement before = activeArrangement();
    const DisplayID main = desktop().displays.mainDisplay();
    // A main display that starts to mirror leaves the main place to its master.
    const auto placements = arrangementWithout(before, display, display == main ? master : main);
    if (placements.empty()) {
        log::appLogger().error("Cannot mirror display %d to display %d: not both are active",
                               display, master);
        return false;
    }
    const auto places = windowPlaces(before);
    if (!config->mirror(display, master, placements))
        return false;
    memory[display] = {before, placedAreas(before, placements)};
    followDisplays(places, {{display, master}});
    return true;
}

bool endMirroring(DisplayID display, MirroredArrangements& memory) {
    auto* config = configuration();
    if (!config)
        return false;
    const auto size = config->ownSize(display);
    const Arrangement before = activeArrangement();
    const auto remembered = memory.find(display);
    const auto placements =
        size ? arrangementWith(before, display, *size, desktop().displays.mainDisplay(),
                               remembered == memory.end() ? std::nullopt
                                                          : std::optional(remembered->second))
             : std::vector<DisplayPlacement>{};
    if (placements.empty()) {
        log::appLogger().error("Cannot stop the mirroring of display %d: it has no area of its "
                               "own to show",
                               display);
        return false;
    }
    const auto places = windowPlaces(before);
    if (!config->stopMirroring(display, placements))
        return false;
    if (remembered != memory.end())
        memory.erase(remembered);
    followDisplays(places);
    return true;
}

} // namespace orvane
