// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the panels along the root's edges leave of each monitor.

#include "x11/panels.h"

#include <gtest/gtest.h>

namespace orvane::x11 {
namespace {

// Three monitors in a row, as 1920x1080, 2560x1440 and 1280x1024: the root is 5760x1440.
const Rect mainMonitor{{0, 0}, {1920, 1080}};
const Rect wide{{1920, 0}, {2560, 1440}};
const Rect last{{4480, 0}, {1280, 1024}};
const Size root{5760, 1440};

Strut bottom(double depth, double firstColumn, double lastColumn) {
    Strut strut;
    strut.bottom = depth;
    strut.bottomStartX = firstColumn;
    strut.bottomEndX = lastColumn;
    return strut;
}

TEST(Panels, EachMonitorLosesTheStripsThatCoverPartOfIt) {
    // Xfce's panel, 27 px at the foot of the main monitor, 360 px above the root's foot.
    const Strut xfce = bottom(387, 0, 1919);
    Strut left;
    left.left = 2000;
    left.leftStartY = 0;
    left.leftEndY = 1439;
    Strut top;
    top.top = 30;
    top.topStartX = 4480;
    top.topEndX = 5759;
    struct Case {
        const char* what;
        Rect monitor;
        std::vector<Strut> struts;
        Rect expected;
    };
    const Case cases[] = {
        {"no panel", mainMonitor, {}, mainMonitor},
        {"a panel at the foot of the main monitor", mainMonitor, {xfce}, {{0, 0}, {1920, 1053}}},
        {"that panel ends before the next monitor", wide, {xfce}, wide},
        {"a panel across the top of the last monitor", last, {top}, {{4480, 30}, {1280, 994}}},
        {"a panel at the root's foot, below a shorter monitor",
         last,
         {bottom(24, 5600, 5759)},
         last},
        {"a strip from the root's left edge into the middle monitor",
         wide,
         {left},
         {{2000, 0}, {2480, 1440}}},
        {"a strip that would leave nothing is not kept",
         mainMonitor,
         {bottom(1440, 0, 1919)},
         mainMonitor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(workAreaOf(c.monitor, root, c.struts), c.expected);
    }
}

} // namespace
} // namespace orvane::x11
