// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/menu/display_menus.h"

#include "app/user_text.h"
#include "core/display_changes.h"
#include "core/window_helpers.h"

#include <algorithm>

namespace orvane::app {
namespace {

// Builds the tray menu's Main Display and Mirror Display submenus from OrvaneState's online,
// active and main display lists, and holds the actions that their rows run. Each action changes
// the displays through the core helpers; the mirroring ones then refresh the lists with
// updateDisplayLists, and every action ends with followMainDisplay. In Mirror Display the main
// display is an inert row, an active display offers every other active display as a target, and
// any other online display is treated as mirroring. Such a display offers Stop Mirroring plus the
// active displays, with its current master checked. The row actions capture state by reference, so
// it must outlive the menu.
bool contains(const std::vector<DisplayID>& list, DisplayID display) {
    return std::find(list.begin(), list.end(), display) != list.end();
}

MenuItem mirrorTarget(OrvaneState& state, DisplayID display, DisplayID target) {
    return MenuItem::item(textKey("Menu", "To %1"),
                          [&state, display, target] { mirrorDisplay(state, display, target); })
        .withTitleArgument(getDisplayName(target));
}

// An active display: it may start mirroring any other active display.
MenuItem activeDisplayMenu(OrvaneState& state, DisplayID display) {
    std::vector<MenuItem> targets;
    // A display never lists itself, so with a single active display its submenu is empty.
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
    // Without a display configuration, or when the display mirrors nothing, master is empty and no
    // row is checked.
    const auto master = config ? config->mirroredDisplay(display) : std::nullopt;
    for (const DisplayID target : state.activeDisplays.get()) {
        // The current master's row is checked and does nothing when chosen; every other active
        // display starts mirroring that one instead.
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
    // changeMainDisplay runs only when the main display differs, but followMainDisplay runs either
    // way, so the state catches up.
    if (platform::current().displays.mainDisplay() != display)
        changeMainDisplay(display);
    state.followMainDisplay();
}

void mirrorDisplay(OrvaneState& state, DisplayID display, DisplayID master) {
    startMirroring(display, master, state.mirroredArrangements);
    state.updateDisplayLists();
    state.followMainDisplay();
}

void stopMirroring(OrvaneState& state, DisplayID display) {
    endMirroring(display, state.mirroredArrangements);
    state.updateDisplayLists();
    state.followMainDisplay();
}

MenuItem mainDisplayMenu(OrvaneState& state) {
    std::vector<MenuItem> rows;
    for (const DisplayID display : state.onlineDisplays.get()) {
        const auto name = knownDisplayName(display);
        const auto choose = [&state, display] { makeMainDisplay(state, display); };
        // A display with no known name is shown by its number, for example "Display: 2".
        auto row = name ? MenuItem::item(*name, choose)
                        : MenuItem::item(textKey("Menu", "Display: %1"), choose)
                              .withTitleArgument(std::to_string(display));
        // The current main display is marked with an icon rather than a check.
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
