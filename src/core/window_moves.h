// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Moving one window between displays while keeping its place and size relative to its display:
// the centre maps proportionally from the source's work area to the target's and the size
// scales with the ratio of the areas; the window, with the size it really takes, then lies
// wholly in the target's work area. Failures are logged on "App" and the move is dropped.

#include "core/window_helpers.h"

#include <string_view>

namespace orvane {

// Writes the position, then the size.
void setWindowFrame(Window window, Point origin, Size size);
void moveWindowBetweenDisplays(Window window, DisplayID source, DisplayID target);
void moveWindowToDisplay(Window window, DisplayID target);
void moveWindowToAdjacentDisplay(Window window, const DisplayNeighbour& neighbour,
                                 std::string_view failureText);
void moveWindowToNextDisplay(Window window);
void moveWindowToPreviousDisplay(Window window);

// The frame that a window of the given frame gets on the target display; nothing when either
// display's bounds have no usable width or height (an unplugged display reads as empty).
std::optional<Rect> mapFrameBetweenDisplays(const Rect& frame, const Rect& source,
                                            const Rect& target);
// A frame of that size at that top-left corner where it lies wholly in the area from there;
// else moved in until it does; else, larger than the area, with its top-left corner (where the
// title bar is) at the area's, along each axis.
Rect placeInArea(Point origin, Size size, const Rect& area);

} // namespace orvane
