// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>

namespace orvane::app {

// Orvane's mark is square and drawn by hand for each of these sizes, so that every edge falls on
// the pixel grid. A tray on Linux gives an icon a square slot of the panel's size.
inline constexpr int markDesignSizes[] = {16, 22, 24, 32, 48};

// The drawings of the mark that the tray icon holds, in pixels: each design at its own size and
// at twice its size (sharp at a scale of 2), a design made for a size winning over a doubled one.
std::span<const int> markDrawingSizes();

// The drawing that fills a square slot of this many pixels: the largest one that fits, shown
// whole and centred; the smallest one, scaled down, for a slot smaller than all of them.
int markDrawingFor(int slotPixels);

} // namespace orvane::app
