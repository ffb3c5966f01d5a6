// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/orvane_state.h"
#include "core/window_moves.h"

#include <algorithm>

namespace orvane {
namespace {

void moveToAdjacentDisplay(Window window, DisplayDirection direction) {
    if (direction == DisplayDirection::next)
        moveWindowToNextDisplay(window);
    else
        moveWindowToPreviousDisplay(window);
}

} // namespace

void OrvaneState::handleHotKey(std::uint32_t signature) {
    const auto& shortcuts = appShortcuts.get();
    const auto found = std::find_if(shortcuts.begin(), shortcuts.end(),
                                    [&](const auto& row) { return row.sigIG == signature; });
    if (found == shortcuts.end())
        return;
    switch (found->shortcutName) {
    case OrvaneShortcut::moveWindowToNextDisplay:
        return withFrontmostWindow(DisplayDirection::next);
    case OrvaneShortcut::moveWindowToPreviousDisplay:
        return withFrontmostWindow(DisplayDirection::previous);
    case OrvaneShortcut::moveAppWindowsToNextDisplay:
        return moveFrontAppWindows(DisplayDirection::next);
    case OrvaneShortcut::moveAppWindowsToPreviousDisplay:
        return moveFrontAppWindows(DisplayDirection::previous);
    case OrvaneShortcut::moveRecentAppsToNextDisplay:
        return moveRecentAppsWindows(DisplayDirection::next);
    case OrvaneShortcut::moveRecentAppsToPreviousDisplay:
        return moveRecentAppsWindows(DisplayDirection::previous);
    case OrvaneShortcut::none:
        return;
    }
}

void OrvaneState::withFrontmostWindow(DisplayDirection direction) {
    if (const auto window = getFrontmostWindow())
        moveToAdjacentDisplay(*window, direction);
}

void OrvaneState::moveFrontAppWindows(DisplayDirection direction) {
    const auto windows = getFrontmostAppWindows();
    if (!windows)
        return;
    platform::current().windows.prepareFrames(*windows);
    for (const Window window : *windows)
        moveToAdjacentDisplay(window, direction);
}

// Every window of every recent application goes to the one display next to the front window's.
void OrvaneState::moveRecentAppsWindows(DisplayDirection direction) {
    const auto current = getFrontmostWindowDisplayID();
    if (!current)
        return;
    const auto target = direction == DisplayDirection::next ? getNextDisplayID(current)
                                                            : getPreviousDisplayID(current);
    if (!target)
        return;
    // Every list is read before the first window moves: the window manager restacks the windows
    // it moves, and a list read after that waits until the manager has done its work.
    std::vector<Window> windows;
    for (const ActiveApp& app : recentApps())
        if (const auto appWindows = getAppWindows(app.pid))
            windows.insert(windows.end(), appWindows->begin(), appWindows->end());
    platform::current().windows.prepareFrames(windows);
    for (const Window window : windows)
        moveWindowToDisplay(window, *target);
}

} // namespace orvane
