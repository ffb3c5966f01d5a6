// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/display_changes.h"

#include "core/window_moves.h"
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
    Rect displayBounds;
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
                places.push_back({window, frame, display->display, display->bounds});
        }
    return places;
}

// Each window moves as far as its display moved. A window on a display that now shows another's
// area goes to the display it shows, and a window on a display that changed size stays on it:
// both are mapped as a hot key maps a window from one display to another, so that each stays
// whole on a display. The frames go out together, without waiting.
void followDisplays(const std::vector<WindowPlace>& places,
                    const std::map<DisplayID, DisplayID>& shownBy = {}) {
    auto& displays = desktop().displays;
    for (const WindowPlace& place : places) {
        const auto copy = shownBy.find(place.display);
        const DisplayID now = copy == shownBy.end() ? place.display : copy->second;
        const Rect bounds = displays.bounds(now);
        if (bounds.size == Size{})
            continue;
        if (now != place.display || bounds.size != place.displayBounds.size) {
            if (const auto mapped =
                    mapFrameBetweenDisplays(place.frame, place.displayBounds, bounds))
                setWindowFrame(place.window, mapped->origin, mapped->size);
            continue;
        }
        const Point moved{place.frame.minX() + bounds.minX() - place.displayBounds.minX(),
                          place.frame.minY() + bounds.minY() - place.displayBounds.minY()};
        if (moved != place.frame.origin)
            desktop().windows.writeFrame(place.window, moved, place.frame.size);
    }
}

// The arrangement with the display at another size, in the same place.
Arrangement resized(Arrangement displays, DisplayID display, Size size) {
    for (PlacedDisplay& each : displays)
        if (each.display == display)
            each.bounds.size = size;
    return displays;
}

// Whether a display other than `except` shows the master's area.
bool mirroredByAnother(platform::DisplayConfiguration& config, DisplayID master, DisplayID except) {
    for (const DisplayID display : desktop().displays.onlineDisplays())
        if (display != except && config.mirroredDisplay(display) == master)
            return true;
    return false;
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
    // Both show one size, so that the copy shows all of the master's area; the master may take
    // another size for it, which the others close up around.
    const auto size = config->mirrorSize(display, master);
    if (!size) {
        log::appLogger().error("Cannot mirror display %d to display %d: they can show no size "
                               "in common",
                               display, master);
        return false;
    }
    const Arrangement mirrored = resized(before, master, *size);
    // A main display that starts to mirror leaves the main place to its master.
    const auto placements = arrangementWithout(mirrored, display, display == main ? master : main);
    if (placements.empty()) {
        log::appLogger().error("Cannot mirror display %d to display %d: not both are active",
                               display, master);
        return false;
    }
    const auto places = windowPlaces(before);
    if (!config->mirror(display, master, placements))
        return false;
    memory[display] = {before, placedAreas(mirrored, placements)};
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
    auto mirroredFrom =
        remembered == memory.end() ? std::nullopt : std::optional(remembered->second);
    // The master takes its own size back too, unless another display still shows its area.
    Arrangement returning = before;
    const auto master = config->mirroredDisplay(display);
    if (master && !mirroredByAnother(*config, *master, display))
        if (const auto masterSize = config->ownSize(*master)) {
            returning = resized(before, *master, *masterSize);
            if (mirroredFrom)
                mirroredFrom->after = resized(mirroredFrom->after, *master, *masterSize);
        }
    const auto placements = size ? arrangementWith(returning, display, *size,
                                                   desktop().displays.mainDisplay(), mirroredFrom)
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
