// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The orvane program's moves reach every display the window manager places windows on: on the
// usual desktops, on a desktop whose outputs nobody probed (they read "disconnected"), and on
// Xvfb with monitors set by a client.

#include "orvane_program.h"

namespace orvane::testing {
namespace {

TEST_F(OrvaneProgram, TheFrontWindowGoesRoundEveryDisplayInTurnBothWays) {
    const std::vector<DisplayID> displays = desktop().activeDisplays();
    ASSERT_EQ(displays.size(), std::size(testOutputSizes));
    startOrvane();
    const auto logo = startLogo(100, 100, 400, 300);
    activate(logo.window);
    ASSERT_EQ(displayOfCentre(logo.window), displays.front());

    const std::size_t count = displays.size();
    for (const bool next : {true, false}) {
        for (std::size_t step = 1; step <= count; ++step) {
            SCOPED_TRACE((next ? "next, move " : "previous, move ") + std::to_string(step));
            const Rect expected = expectedOnNeighbour(logo.window, next);
            type(next ? rightArrow : leftArrow);
            EXPECT_TRUE(waitForFrame(logo.window, expected)) << log();
            EXPECT_EQ(displayOfCentre(logo.window), displays[(next ? step : count - step) % count]);
        }
    }
}

} // namespace
} // namespace orvane::testing
