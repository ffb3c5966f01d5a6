// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The display arrangement as the X11 desktop derives it from RandR monitors, or from the outputs
// of a server without them.

#include "x11/display_layout.h"

#include <gtest/gtest.h>

namespace orvane::x11 {
namespace {

// The monitor that the server makes for the CRTC of one output, named after it.
MonitorState monitor(DisplayID output, Rect area, bool primary = false) {
    // Builds a monitor the way the server makes one for a single output. Its name atom is 500 plus
    // the output and its name is "OUT" plus the output, so monitor(10, ...) gets atom 510 and the
    // name "OUT10". The screens test reads such a name back as localizedName.
    return {.outputs = {output},
            .nameAtom = 500 + output,
            .name = "OUT" + std::to_string(output),
            .primary = primary,
            .area = area};
}

// A monitor that a client set, over the given outputs.
MonitorState setMonitor(std::vector<DisplayID> outputs, std::uint32_t nameAtom, Rect area,
                        bool primary = false) {
    // Builds a client-set monitor with automatic cleared. Its name is "SET" plus the atom, so atom
    // 241 is named "SET241". The output list may be empty, and then the layout numbers the display
    // by the atom.
    return {.outputs = std::move(outputs),
            .automatic = false,
            .nameAtom = nameAtom,
            .name = "SET" + std::to_string(nameAtom),
            .primary = primary,
            .area = area};
}

// One row of the table: the monitors the layout is built from, the expected online list, active
// list and main display, and pairs of id and expected bounds. An empty Rect means bounds() must
// report no display for that id.
struct LayoutCase {
    const char* description;
    std::vector<MonitorState> monitors;
    std::vector<DisplayID> online;
    std::vector<DisplayID> active;
    DisplayID main;
    std::vector<std::pair<DisplayID, Rect>> bounds;
};

// Each case builds a layout from its monitors alone and checks the three queries and every listed
// bound. In the second case, for example, the primary monitor starts at root x 1920, so that point
// becomes the origin and monitor 10 at root x 0 moves to -1920. In the tiled and output-less
// cases, the second output (12) and the name atoms 700 and 240 are no display ids, because a
// monitor with outputs is numbered by its first output.
TEST(DisplayLayout, ListsAndBoundsFollowTheMonitorsTheirMirrorsAndTheMainDisplay) {
    const std::vector<LayoutCase> cases = {
        {"side by side, the primary monitor first",
         {monitor(10, {{0, 0}, {1920, 1080}}, true), monitor(11, {{1920, 0}, {2560, 1440}})},
         {10, 11},
         {10, 11},
         10,
         {{10, {{0, 0}, {1920, 1080}}}, {11, {{1920, 0}, {2560, 1440}}}}},
        {"the primary monitor on the right: it leads and the space starts at its corner",
         {monitor(10, {{0, 0}, {1920, 1080}}), monitor(11, {{1920, 0}, {2560, 1440}}, true)},
         {11, 10},
         {11, 10},
         11,
         {{10, {{-1920, 0}, {1920, 1080}}}, {11, {{0, 0}, {2560, 1440}}}}},
        {"no primary monitor: the one at the root origin is the main display",
         {monitor(10, {{2560, 0}, {1920, 1080}}), monitor(11, {{0, 0}, {2560, 1440}})},
         {11, 10},
         {11, 10},
         11,
         {{10, {{2560, 0}, {1920, 1080}}}}},
        {"no primary monitor and none at the origin: the first one",
         {monitor(10, {{100, 0}, {1920, 1080}}), monitor(11, {{2020, 0}, {1280, 1024}})},
         {10, 11},
         {10, 11},
         10,
         {{11, {{1920, 0}, {1280, 1024}}}}},
        {"a mirror copy of the same area is online but not active",
         {monitor(10, {{0, 0}, {1920, 1080}}, true), monitor(11, {{0, 0}, {1920, 1080}}),
          monitor(12, {{1920, 0}, {1280, 1024}})},
         {10, 11, 12},
         {10, 12},
         10,
         {{11, {{0, 0}, {1920, 1080}}}}},
        {"a smaller monitor showing part of another's area is a mirror copy",
         {monitor(10, {{0, 0}, {1920, 1080}}, true), monitor(12, {{0, 0}, {1280, 1024}})},
         {10, 12},
         {10},
         10,
         {{12, {{0, 0}, {1280, 1024}}}}},
        {"the primary monitor mirrors one listed before it: the primary stays active",
         {monitor(10, {{0, 0}, {1920, 1080}}), monitor(11, {{0, 0}, {1920, 1080}}, true)},
         {11, 10},
         {11},
         11,
         {{10, {{0, 0}, {1920, 1080}}}}},
        {"two outputs of one CRTC: the second is a mirror copy of the first",
         {{.outputs = {10, 11}, .primary = true, .area = {{0, 0}, {1920, 1080}}},
          monitor(12, {{1920, 0}, {1280, 1024}})},
         {10, 11, 12},
         {10, 12},
         10,
         {{11, {{0, 0}, {1920, 1080}}}, {12, {{1920, 0}, {1280, 1024}}}}},
        {"a tiled pair set as one monitor is one display numbered by its first output",
         {monitor(10, {{0, 0}, {1920, 1080}}, true),
          setMonitor({11, 12}, 700, {{1920, 0}, {3840, 1080}})},
         {10, 11},
         {10, 11},
         10,
         {{11, {{1920, 0}, {3840, 1080}}}, {12, {}}, {700, {}}}},
        {"a monitor without outputs is numbered by its name atom",
         {setMonitor({60}, 240, {{0, 0}, {1920, 1080}}, true),
          setMonitor({}, 241, {{1920, 0}, {2560, 1440}}),
          setMonitor({}, 242, {{4480, 0}, {1280, 1024}})},
         {60, 241, 242},
         {60, 241, 242},
         60,
         {{241, {{1920, 0}, {2560, 1440}}}, {242, {{4480, 0}, {1280, 1024}}}, {240, {}}}},
        {"a monitor without an area is no display",
         {monitor(10, {{0, 0}, {1920, 1080}}, true), monitor(11, {{1920, 0}, {0, 0}})},
         {10},
         {10},
         10,
         {{11, {}}, {99, {}}}},
        {"nothing shown: empty lists and no main display",
         {monitor(10, {{0, 0}, {0, 0}}, true)},
         {},
         {},
         0,
         {{10, {}}}},
    };
    for (const LayoutCase& c : cases) {
        // SCOPED_TRACE tags every failure inside this iteration with the case's description, so a
        // failing row can be identified in the shared loop.
        SCOPED_TRACE(c.description);
        const DisplayLayout layout(c.monitors);
        EXPECT_EQ(layout.online(), c.online);
        EXPECT_EQ(layout.active(), c.active);
        EXPECT_EQ(layout.main(), c.main);
        // The id is streamed into the failure message so a mismatch names the display it was
        // probing.
        for (const auto& [id, bounds] : c.bounds)
            EXPECT_EQ(layout.bounds(id), bounds) << "display " << id;
    }
}

// A server without monitors: the outputs whose CRTC shows an area stand for them, whatever
// their connection reads (outputs turned on read "disconnected" until a client probes them).
// A copy that shows all of its master's area shows the same area as the master, and the server
// lists the two in the order of their CRTCs: the displays known to be copies are the copies.
TEST(DisplayLayout, OfTwoMonitorsOfOneAreaTheKnownCopyIsTheMirror) {
    // Monitors 2 and 3 show exactly the same area. With nothing else known, only the listing order
    // can pick which one is the copy.
    const std::vector<MonitorState> monitors{monitor(1, {{0, 0}, {1920, 1080}}, true),
                                             monitor(2, {{1920, 0}, {1024, 768}}),
                                             monitor(3, {{1920, 0}, {1024, 768}})};
    // With no known copies, the later-listed monitor 3 is taken as the mirror.
    EXPECT_EQ(DisplayLayout(monitors).active(), (std::vector<DisplayID>{1, 2}));
    // Naming output 2 as a known copy reverses the choice: 2 becomes the mirror and 3 stays
    // active.
    const DisplayLayout known(monitors, {2});
    EXPECT_EQ(known.active(), (std::vector<DisplayID>{1, 3}));
    // The online list puts the active displays first and the mirror after them, so 2 comes after 3
    // here.
    EXPECT_EQ(known.online(), (std::vector<DisplayID>{1, 3, 2}));
    // A mirror still answers bounds and name queries, even though it is not active.
    EXPECT_EQ(known.bounds(2), (Rect{{1920, 0}, {1024, 768}}));
    EXPECT_EQ(known.name(2), "OUT2");
}

TEST(DisplayLayout, WithoutMonitorsEveryOutputShowingAnAreaIsADisplay) {
    // Each output carries an id, a name and an optional shown area. Output 11 shows nothing, so it
    // yields no monitor. Output 13 shows the same area as output 10.
    const std::vector<OutputState> outputs = {
        {10, "DUMMY0", Rect{{0, 0}, {1920, 1080}}},
        {11, "DUMMY1", std::nullopt},
        {12, "DUMMY2", Rect{{1920, 0}, {2560, 1440}}},
        {13, "DUMMY3", Rect{{0, 0}, {1920, 1080}}},
    };
    // The second argument marks output 12 as primary. Dropping 11 keeps the other outputs in their
    // order, so 12 ends up at index 1.
    const std::vector<MonitorState> monitors = monitorsOfOutputs(outputs, 12);
    ASSERT_EQ(monitors.size(), 3u);
    EXPECT_EQ(monitors[1].outputs, std::vector<DisplayID>{12});
    EXPECT_EQ(monitors[1].name, "DUMMY2");
    EXPECT_TRUE(monitors[1].primary);
    EXPECT_FALSE(monitors[0].primary);

    const DisplayLayout layout(monitors);
    // Output 12 leads and its root corner (1920, 0) is the origin, so output 10 lies at x -1920.
    // Output 13 mirrors 10 and is therefore online but not active.
    EXPECT_EQ(layout.main(), 12u);
    EXPECT_EQ(layout.online(), (std::vector<DisplayID>{12, 10, 13}));
    EXPECT_EQ(layout.active(), (std::vector<DisplayID>{12, 10}));
    EXPECT_EQ(layout.bounds(10), (Rect{{-1920, 0}, {1920, 1080}}));
    EXPECT_EQ(layout.bounds(11), Rect{});
}

// Five monitors yield four screens, because 13 mirrors 10. The screens follow the main display
// first, then listing order.
TEST(DisplayLayout, ScreensAreTheActiveDisplaysInTheScreenSpaceMainFirst) {
    const DisplayLayout layout(
        {monitor(10, {{0, 0}, {1920, 1080}}), monitor(11, {{1920, 0}, {2560, 1440}}, true),
         monitor(12, {{0, 1080}, {1280, 1024}}), monitor(13, {{0, 0}, {1920, 1080}}),
         setMonitor({}, 241, {{4480, 0}, {800, 600}})});
    const std::vector<Screen> screens = layout.screens();
    ASSERT_EQ(screens.size(), 4u);
    // The main display's bottom-left corner is the origin; y grows upward.
    EXPECT_EQ(screens[0].frame, (Rect{{0, 0}, {2560, 1440}}));
    EXPECT_EQ(screens[0].displayNumber, 11u);
    EXPECT_EQ(screens[0].localizedName, "OUT11");
    // With y flipped, main's bottom edge is at root y 1440. Monitor 10's bottom is at 1080, giving
    // 1440 - 1080 = 360. Monitor 12's bottom is at 1080 + 1024 = 2104, giving 1440 - 2104 = -664.
    EXPECT_EQ(screens[1].frame, (Rect{{-1920, 360}, {1920, 1080}}));
    EXPECT_EQ(screens[2].frame, (Rect{{-1920, -664}, {1280, 1024}}));
    EXPECT_EQ(screens[2].displayNumber, 12u);
    EXPECT_EQ(screens[3].displayNumber, 241u);
    EXPECT_EQ(screens[3].localizedName, "SET241");
}

TEST(DisplayLayout, PointsMoveBetweenRootCoordinatesAndTheDisplaySpace) {
    const DisplayLayout layout(
        {monitor(10, {{0, 0}, {1920, 1080}}), monitor(11, {{1920, 200}, {2560, 1440}}, true)});
    // The main display's root corner is (1920, 200). Root (2000, 300) minus that corner gives (80,
    // 100). toRoot adds the corner back, so (-1920, -200) maps to root (0, 0).
    EXPECT_EQ(layout.toDisplaySpace({2000, 300}), (Point{80, 100}));
    EXPECT_EQ(layout.toRoot({-1920, -200}), (Point{0, 0}));
}

// A layout read again is told apart from the one kept when anything a query answers changed.
TEST(DisplayLayout, LayoutsDifferWhenADisplayCameMovedOrWasRenamed) {
    const std::vector<MonitorState> base = {monitor(10, {{0, 0}, {1920, 1080}}, true),
                                            setMonitor({}, 241, {{1920, 0}, {800, 600}})};
    EXPECT_EQ(DisplayLayout(base), DisplayLayout(base));
    auto added = base;
    added.push_back(setMonitor({}, 242, {{2720, 0}, {800, 600}}));
    auto moved = base;
    // Moving the set monitor's y from 0 to 100 is a change that bounds() would report.
    moved[1].area.origin.y = 100;
    auto renamed = base;
    renamed[1].name = "other";
    // Each variant (an added display, a moved area, a new name) must compare unequal to the base
    // layout.
    for (const auto& changed : {added, moved, renamed})
        EXPECT_NE(DisplayLayout(changed), DisplayLayout(base));
}

} // namespace
} // namespace orvane::x11
