// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The three changes of the display arrangement that the menu offers, each one configuration of
// the desktop that leaves the arrangement whole (core/display_arrangement.h) and the windows on
// the displays they were on: a window on a display that moves moves with it, keeping its place
// and size on that display.

#include "core/display_arrangement.h"

#include <map>

namespace orvane {

// The arrangements that this session's mirrors were made from, by the mirroring display, so
// that stopping one can put the display back where it was.
using MirroredArrangements = std::map<DisplayID, MirroredFrom>;

// Makes the chosen display the main one; false when the desktop refused or the display is not
// an active one.
bool changeMainDisplay(DisplayID chosen);
// The display shows the master's area; the others close up. False when refused.
bool startMirroring(DisplayID display, DisplayID master, MirroredArrangements& memory);
// The display shows an area of its own again. False when refused.
bool endMirroring(DisplayID display, MirroredArrangements& memory);

} // namespace orvane
