// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The "Main Display" and "Mirror Display" submenus and the arrangement changes behind them
// (core/display_changes.h). A refused change leaves the arrangement as the desktop has it.

#include "app/menu/menu_model.h"
#include "core/orvane_state.h"

namespace orvane::app {

// Makes the display the main one unless it already is, in one configuration that keeps the
// arrangement whole and the windows on their displays. `mainDisplay` then follows the desktop's
// main display, whether the configuration was applied or refused.
void makeMainDisplay(OrvaneState& state, DisplayID display);
// One configuration each, then the display lists and the main display are read again.
void mirrorDisplay(OrvaneState& state, DisplayID display, DisplayID master);
void stopMirroring(OrvaneState& state, DisplayID display);

MenuItem mainDisplayMenu(OrvaneState& state);
MenuItem mirrorDisplayMenu(OrvaneState& state);

} // namespace orvane::app
