#pragma once

// The "Main Display" and "Mirror Display" submenus and the arrangement changes behind them. The
// changes go through the desktop's display configuration; a refused one leaves the arrangement
// as the desktop has it.

#include "app/menu/menu_model.h"
#include "core/orvane_state.h"

namespace orvane::app {

// Makes the display the main one, exchanging its place with the current main display's unless
// it already is; `mainDisplay` is set to it in any case.
void makeMainDisplay(OrvaneState& state, DisplayID display);
// Exchanges the two displays' places in the row of active displays and makes the second main,
// in one configuration.
void swapDisplayOrigins(DisplayID currentMain, DisplayID newMain);
// One configuration, then the display lists are read again.
void mirrorDisplay(OrvaneState& state, DisplayID display, DisplayID master);
void stopMirroring(OrvaneState& state, DisplayID display);

MenuItem mainDisplayMenu(OrvaneState& state);
MenuItem mirrorDisplayMenu(OrvaneState& state);

} // namespace orvane::app
