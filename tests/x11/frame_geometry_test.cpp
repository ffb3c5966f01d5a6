// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Outer frames of decorated windows and the requests that put a frame where it is asked to be.

#include "x11/frame_geometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>
#include <xcb/xproto.h>

namespace orvane::x11 {
namespace {

const FrameExtents openbox{1, 1, 20, 5};

TEST(FrameGeometry, TheOuterFrameAddsTheDecorationsAndTheBorderAroundTheClient) {
    EXPECT_EQ(outerFrame({101, 120}, {300, 200}, 0, openbox), (Rect{{100, 100}, {302, 225}}));
    EXPECT_EQ(outerFrame({12, 12}, {100, 50}, 2, {}), (Rect{{10, 10}, {104, 54}}));
}

struct GravityCase {
    const char* description;
    std::uint32_t gravity;
    std::int32_t x;
    std::int32_t y;
};

// Under every gravity the manager keeps the reference point of the request where the frame's
// reference point goes, so the request for a frame at (100, 100) of 302 x 225 differs by
// gravity while the size inside the decorations is always 300 x 200.
TEST(FrameGeometry, TheRequestPlacesTheFrameUnderEveryGravity) {
    const std::vector<GravityCase> cases = {
        {"north-west: the frame's corner", XCB_GRAVITY_NORTH_WEST, 100, 100},
        {"north", XCB_GRAVITY_NORTH, 101, 100},
        {"north-east", XCB_GRAVITY_NORTH_EAST, 102, 100},
        {"west", XCB_GRAVITY_WEST, 100, 113},
        {"centre", XCB_GRAVITY_CENTER, 101, 113},
        {"east", XCB_GRAVITY_EAST, 102, 113},
        {"south-west", XCB_GRAVITY_SOUTH_WEST, 100, 125},
        {"south", XCB_GRAVITY_SOUTH, 101, 125},
        {"south-east", XCB_GRAVITY_SOUTH_EAST, 102, 125},
        {"static: the client's inside", XCB_GRAVITY_STATIC, 101, 120},
    };
    for (const GravityCase& c : cases) {
        SCOPED_TRACE(c.description);
        const ClientRequest request =
            requestForFrame({{100, 100}, {302, 225}}, openbox, 0, c.gravity);
        EXPECT_EQ(request.x, c.x);
        EXPECT_EQ(request.y, c.y);
        EXPECT_EQ(request.width, 300u);
        EXPECT_EQ(request.height, 200u);
    }
}

TEST(FrameGeometry, AFrameReadAndWrittenBackGivesTheSameRequest) {
    const Rect frame = outerFrame({641, 380}, {401, 267}, 0, openbox);
    const ClientRequest request = requestForFrame(frame, openbox, 0, XCB_GRAVITY_NORTH_WEST);
    EXPECT_EQ(outerFrame({request.x + 1.0, request.y + 20.0},
                         {double(request.width), double(request.height)}, 0, openbox),
              frame);
}

TEST(FrameGeometry, FractionsRoundAndImpossibleSizesAreHeldToTheProtocolsLimits) {
    const ClientRequest rounded =
        requestForFrame({{2053.33, 133.5}, {1066.67, 800.4}}, {}, 0, XCB_GRAVITY_NORTH_WEST);
    EXPECT_EQ(rounded.x, 2053);
    EXPECT_EQ(rounded.y, 134);
    EXPECT_EQ(rounded.width, 1067u);
    EXPECT_EQ(rounded.height, 800u);

    const ClientRequest tiny = requestForFrame({{0, 0}, {1, 1}}, openbox, 0, 0);
    EXPECT_EQ(tiny.width, 1u);
    EXPECT_EQ(tiny.height, 1u);
    const ClientRequest huge =
        requestForFrame({{1e9, -1e9}, {1e12, std::nan("")}}, {}, 0, XCB_GRAVITY_NORTH_WEST);
    EXPECT_EQ(huge.x, 32767);
    EXPECT_EQ(huge.y, -32768);
    EXPECT_EQ(huge.width, 32767u);
    EXPECT_EQ(huge.height, 1u);
}

struct StepCase {
    const char* description;
    double size;
    double base;
    double increment;
    double expected;
};

// A terminal's columns of 6 px over a base of 4 px, and rows of 13 px.
TEST(FrameGeometry, ASizeGoesToTheNearestOfTheClientsSteps) {
    const std::vector<StepCase> cases = {
        {"on a step already", 646, 4, 6, 646},
        {"just short of a step: not a column less", 645.9, 4, 6, 646},
        {"below the middle between two steps", 648.9, 4, 6, 646},
        {"above the middle between two steps", 649.1, 4, 6, 652},
        {"a row scaled to a smaller display", 245.2, 4, 13, 251},
        {"a row scaled to a larger display", 360.33, 4, 13, 355},
        {"no increments: every size, fractions too", 484.4, 0, 1, 484.4},
        {"an increment of zero is none", 484.4, 4, 0, 484.4},
        {"below the base: left to the window manager", 3, 4, 6, 3},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_DOUBLE_EQ(nearestStep(c.size, c.base, c.increment), c.expected);
    }
    EXPECT_TRUE(std::isnan(nearestStep(std::nan(""), 4, 6)));
}

// Scaled from a larger display, an xterm's frame asks for 245.2 px inside, 18.55 rows: 19 rows,
// where a manager flooring the size would give 18.
TEST(FrameGeometry, TheRequestAsksForTheSizeOnTheNearestStep) {
    const SizeSteps terminal{4, 4, 6, 13};
    const ClientRequest request =
        requestForFrame({{100, 100}, {324, 270.2}}, openbox, 0, XCB_GRAVITY_NORTH_WEST, terminal);
    EXPECT_EQ(request.x, 100);
    EXPECT_EQ(request.y, 100);
    EXPECT_EQ(request.width, 322u);
    EXPECT_EQ(request.height, 251u);
}

// The outer size a manager gives: the inside on the nearest step, kept within the minimum and
// maximum size, with the decorations and the border around it.
TEST(FrameGeometry, TheSizeTakenKeepsToTheStepsAndTheLimits) {
    SizeSteps fixed;
    fixed.minimum = fixed.maximum = {1000, 800};
    SizeSteps terminal{4, 4, 6, 13};
    terminal.minimum = {10, 17};
    struct Case {
        const char* what;
        Size outer;
        SizeSteps steps;
        Size expected;
    };
    const Case cases[] = {
        {"every size", {500.4, 300.6}, {}, {500.4, 300.6}},
        {"one size only, asked smaller", {752, 627}, fixed, {1002, 825}},
        {"one size only, asked larger", {2002, 1627}, fixed, {1002, 825}},
        {"the nearest row and column", {324, 270.2}, terminal, {324, 276}},
        {"not below the minimum", {4, 10}, terminal, {12, 42}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Size taken = outerSizeTaken(c.outer, openbox, 0, c.steps);
        EXPECT_DOUBLE_EQ(taken.width, c.expected.width);
        EXPECT_DOUBLE_EQ(taken.height, c.expected.height);
    }
}

// Pins a window of one size only scaled up to 1336x1095 under icewm and fluxbox, which hold the
// user's resizes to the size hints but not the client's own requests.
TEST(FrameGeometry, TheRequestKeepsToTheMinimumAndMaximumSize) {
    SizeSteps fixed;
    fixed.minimum = fixed.maximum = {1000, 800};
    const ClientRequest request =
        requestForFrame({{100, 100}, {1336, 1095}}, openbox, 0, XCB_GRAVITY_NORTH_WEST, fixed);
    EXPECT_EQ(request.width, 1000u);
    EXPECT_EQ(request.height, 800u);
}

} // namespace
} // namespace orvane::x11
