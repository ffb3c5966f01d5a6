// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/menu/menubar_icon.h"

#include <algorithm>

namespace orvane::app {

// Kept in ascending order, because markDrawingFor searches it with upper_bound.
std::span<const int> markDrawingSizes() {
    static const int sizes[] = {16, 22, 24, 32, 44, 48, 64, 96};
    return sizes;
}

int markDrawingFor(int slotPixels) {
    const auto sizes = markDrawingSizes();
    // This finds the first size above the slot, so the one before it is the largest that fits: a
    // 30-pixel slot gets 24, a 10-pixel slot gets 16.
    const auto larger = std::upper_bound(sizes.begin(), sizes.end(), slotPixels);
    return larger == sizes.begin() ? sizes.front() : *(larger - 1);
}

} // namespace orvane::app
