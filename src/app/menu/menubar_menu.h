// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The tray's menu: the moves of the front window, the front application and the recent
// applications, the "Open App In" display, the display settings, the recent applications,
// "Settings" and "Quit", built afresh from the state object each time.

#include "app/menu/menu_model.h"
#include "core/orvane_state.h"

namespace orvane::app {

// What the menu asks of the application around it.
struct MenuCommands {
    std::function<void()> showSettings;
    std::function<void()> quit;
};

std::vector<MenuItem> menubarMenu(OrvaneState& state, const MenuCommands& commands);
MenuItem openAppInMenu(OrvaneState& state);

// The state fields the menu reads: a change of any of them makes its content stale.
inline constexpr OrvaneState::Field menubarMenuFields[] = {
    OrvaneState::openAppInDisplayField, OrvaneState::onlineDisplaysField,
    OrvaneState::activeDisplaysField,   OrvaneState::mainDisplayField,
    OrvaneState::openedAppsField,       OrvaneState::recentAppNumberField,
};

} // namespace orvane::app
