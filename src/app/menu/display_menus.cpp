#include "app/menu/display_menus.h"

#include "app/user_text.h"
#include "core/display_arrangement.h"
#include "core/window_helpers.h"
#include "support/log.h"

#include <algorithm>

namespace orvane::app {
namespace {

platform::DisplayConfiguration* configuration() {
    auto* found = platform::current().displayConfiguration;
    if (!found)
        log::appLogger().error("This desktop cannot change the display arrangement");
    return found;
}

bool contains(const std::vector<DisplayID>& list, DisplayID display) {
    return std::find(list.begin(), list.end(), display) != list.end();
}

std::vector<PlacedDisplay> activeDisplaysInPlace() {
    auto& displays = platform::current().displays;
    std::vector<PlacedDisplay> placed;
    for (const DisplayID display : displays.activeDisplays())
        placed.push_back({display, displays.bounds(display)});
    return placed;
}

MenuItem mirrorTarget(OrvaneState& state, DisplayID display, DisplayID target) {
    return MenuItem::item("To " + getDisplayName(target),
                          [&state, display, target] { mirrorDisplay(state, display, target); });
}

// An active display: it may start mirroring any other active display.
MenuItem activeDisplayMenu(OrvaneState& state, DisplayID display) {
    std::vector<MenuItem> targets;
    for (const DisplayID target : state.activeDisplays.get())
        if (target != display)
            targets.push_back(mirrorTarget(state, display, target));
    return MenuItem::submenu(getDisplayName(display), std::move(targets));
}

// A display that shows another's area: it may stop, or mirror another active display instead.
MenuItem mirroringDisplayMenu(OrvaneState& state, DisplayID display) {
    std::vector<MenuItem> rows{MenuItem::item(textKey("Menu", "Stop Mirroring"),
                                              [&state, display] { stopMirroring(state, display); }),
                               MenuItem::divider()};
    auto* config = platform::current().displayConfiguration;
    const auto master = config ? config->mirroredDisplay(display) : std::nullopt;
    for (const DisplayID target : state.activeDisplays.get()) {
        if (target == master)
            rows.push_back(MenuItem::item(getDisplayName(target), nullptr).withCheck(true));
        else
            rows.push_back(mirrorTarget(state, display, target));
    }
    return MenuItem::submenu(getDisplayName(display), std::move(rows))
        .withIcon(symbol("display.2"));
}

} // namespace

void makeMainDisplay(OrvaneState& state, DisplayID display) {
    const DisplayID current = platform::current().displays.mainDisplay();
    if (current != display)
        swapDisplayOrigins(current, display);
    state.mainDisplay.set(display);
}

void swapDisplayOrigins(DisplayID currentMain, DisplayID newMain) {
    auto* config = configuration();
    if (!config)
        return;
    const auto placements = swappedArrangement(activeDisplaysInPlace(), currentMain, newMain);
    if (placements.empty()) {
        log::appLogger().error("Cannot swap displays %d and %d: not both are active displays",
                               currentMain, newMain);
        return;
    }
    config->arrange(placements, newMain);
}

void mirrorDisplay(OrvaneState& state, DisplayID display, DisplayID master) {
    if (auto* config = configuration())
        config->mirror(display, master);
    state.updateDisplayLists();
}

void stopMirroring(OrvaneState& state, DisplayID display) {
    if (auto* config = configuration())
        config->stopMirroring(display);
    state.updateDisplayLists();
}

MenuItem mainDisplayMenu(OrvaneState& state) {
    std::vector<MenuItem> rows;
    for (const DisplayID display : state.onlineDisplays.get()) {
        const auto name = getScreenName(display);
        auto row = MenuItem::item(name ? *name : "Display: " + std::to_string(display),
                                  [&state, display] { makeMainDisplay(state, display); });
        if (display == state.mainDisplay.get())
            row = std::move(row).withIcon(symbol("m.circle.fill"));
        rows.push_back(std::move(row));
    }
    return MenuItem::submenu(textKey("Menu", "Main Display"), std::move(rows));
}

MenuItem mirrorDisplayMenu(OrvaneState& state) {
    std::vector<MenuItem> rows;
    for (const DisplayID display : state.onlineDisplays.get()) {
        if (display == state.mainDisplay.get())
            rows.push_back(
                MenuItem::item(getDisplayName(display), nullptr).withIcon(symbol("m.circle")));
        else if (contains(state.activeDisplays.get(), display))
            rows.push_back(activeDisplayMenu(state, display));
        else
            rows.push_back(mirroringDisplayMenu(state, display));
    }
    return MenuItem::submenu(textKey("Menu", "Mirror Display"), std::move(rows));
}

} // namespace orvane::app
