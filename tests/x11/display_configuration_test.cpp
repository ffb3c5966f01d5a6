// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Changes of the display arrangement as the menu makes them, on a real X server with three (or
// four) outputs in a row, read back as the desktop and as xrandr see them, with windows of real
// clients on the outputs.

#include "core/orvane_state.h"
#include "core/window_helpers.h"
#include "display_configuration_fixture.h"
#include "edid_blocks.h"
#include "x11/xcb_reply.h"

#include <xcb/randr.h>

namespace orvane::testing {
namespace {

TEST_F(X11DisplayConfiguration, MirroringTheMiddleOutputLeavesNoGapAndStoppingRestoresTheRow) {
    ASSERT_TRUE(startMirroring(ids[1], ids[0], memory))
        << ::testing::PrintToString(logs.texts("App"));
    // DUMMY1 has no mode of DUMMY0's size: both show the largest size they have in common,
    // 1024x768, and the copy shows all of DUMMY0's area.
    std::map<std::string, std::string> expected{{"DUMMY0", "1024x768+0+0 primary"},
                                                {"DUMMY1", "1024x768+0+0"}};
    double x = 1024, height = 768;
    for (std::size_t i = 2; i < outputCount; ++i) {
        expected[outputName(i)] = area(sizeOf(i), x, 0);
        x += sizeOf(i).width;
        height = std::max(height, sizeOf(i).height);
    }
    EXPECT_EQ(xrandrAreas(), expected);
    EXPECT_EQ(screenSize(), std::to_string(int(x)) + " x " + std::to_string(int(height)));
    ASSERT_TRUE(desktopSees(outputCount - 1));
    EXPECT_TRUE(isWhole(activeInPlace()));
    EXPECT_EQ(configurator->mirroredDisplay(ids[1]), ids[0]);

    ASSERT_TRUE(endMirroring(ids[1], memory)) << ::testing::PrintToString(logs.texts("App"));
    EXPECT_EQ(xrandrAreas(), startingRow());
    EXPECT_TRUE(desktopSees(outputCount));
    EXPECT_EQ(configurator->mirroredDisplay(ids[1]), std::nullopt);
}

// Pins a fault: with the windows left where they were, a window on the output right of the
// mirrored one ended off every output once the row closed up, and again when it opened.
TEST_F(X11DisplayConfiguration, WindowsStayOnTheirOutputsThroughAMirrorAndItsEnd) {
    const std::vector<WindowID> windows = windowOnEachOutput();
    ASSERT_EQ(windows.size(), outputCount);
    // The windows right of the mirrored output, and where they stand on their outputs.
    const auto relativeFrames = [&] {
        std::vector<Rect> frames;
        for (std::size_t i = 2; i < outputCount; ++i) {
            const Rect frame = frameOf(windows[i]).value_or(Rect{});
            const Rect display = desktop().bounds(ids[i]);
            frames.push_back(
                {{frame.minX() - display.minX(), frame.minY() - display.minY()}, frame.size});
        }
        return frames;
    };
    const std::vector<Rect> before = relativeFrames();
    const auto stayed = [&] {
        return waitUntil([&] {
            const std::vector<Rect> now = relativeFrames();
            for (std::size_t i = 0; i < now.size(); ++i)
                if (std::abs(now[i].minX() - before[i].minX()) > 2 ||
                    std::abs(now[i].minY() - before[i].minY()) > 2)
                    return false;
            return true;
        });
    };

    ASSERT_TRUE(startMirroring(ids[1], ids[0], memory))
        << ::testing::PrintToString(logs.texts("App"));
    ASSERT_TRUE(desktopSees(outputCount - 1));
    EXPECT_TRUE(stayed()) << ::testing::PrintToString(relativeFrames());
    EXPECT_EQ(windowsNotWhole(windows), "");

    ASSERT_TRUE(endMirroring(ids[1], memory)) << ::testing::PrintToString(logs.texts("App"));
    ASSERT_TRUE(desktopSees(outputCount));
    EXPECT_TRUE(stayed()) << ::testing::PrintToString(relativeFrames());
    EXPECT_EQ(windowsNotWhole(windows), "");
}

// The low-resolution display mirroring the large one shows all of it, and Stop Mirroring gives
// both their own modes. Also pins a fault: the display came back at its largest mode (its first
// where it prefers one), not at its own, which Orvane now keeps by size and rate.
TEST_F(X11DisplayConfiguration, AMirrorShowsAllOfItsMasterAndStoppingGivesBothTheirOwnModes) {
    // DUMMY2 can also show 2048x1536, and 1280x1024 at 75 Hz.
    const std::vector<std::pair<std::string, std::vector<std::string>>> extraModes{
        {"orvane-test-2048x1536",
         {"267.25", "2048", "2208", "2424", "2800", "1536", "1539", "1543", "1592", "-hsync",
          "+vsync"}},
        {"orvane-test-1280x1024-75",
         {"138.75", "1280", "1368", "1504", "1728", "1024", "1027", "1034", "1072", "-hsync",
          "+vsync"}}};
    for (const auto& [name, timings] : extraModes)
        addMode("DUMMY2", name, timings);

    const std::vector<WindowID> windows = windowOnEachOutput(500, 400);
    ASSERT_EQ(windows.size(), outputCount);

    ASSERT_TRUE(startMirroring(ids[2], ids[1], memory))
        << ::testing::PrintToString(logs.texts("App"));
    ASSERT_TRUE(desktopSees(outputCount - 1));
    auto areas = xrandrAreas();
    EXPECT_EQ(areas["DUMMY2"], areas["DUMMY1"]) << "the copy does not show all of its master";
    EXPECT_EQ(configurator->mirroredDisplay(ids[2]), ids[1]);
    EXPECT_TRUE(isWhole(activeInPlace()));
    EXPECT_EQ(windowsNotWhole(windows), "");

    ASSERT_TRUE(endMirroring(ids[2], memory)) << ::testing::PrintToString(logs.texts("App"));
    ASSERT_TRUE(desktopSees(outputCount));
    EXPECT_EQ(xrandrAreas(), startingRow());
    EXPECT_EQ(currentMode("DUMMY1"), "orvane-2560x1440");
    EXPECT_EQ(currentMode("DUMMY2"), "orvane-1280x1024");
    EXPECT_EQ(windowsNotWhole(windows), "");
}

// A copy that shows all of its master's area shows the same area as the master; the desktop
// still tells which of the two is the copy, also when the copy comes first among the outputs.
TEST_F(X11DisplayConfiguration, AnOutputMirroringOneAfterItIsTheCopy) {
    ASSERT_TRUE(startMirroring(ids[1], ids[2], memory))
        << ::testing::PrintToString(logs.texts("App"));
    ASSERT_TRUE(desktopSees(outputCount - 1));
    const auto active = desktop().activeDisplays();
    EXPECT_NE(std::find(active.begin(), active.end(), ids[2]), active.end());
    EXPECT_EQ(std::find(active.begin(), active.end(), ids[1]), active.end());
    EXPECT_EQ(configurator->mirroredDisplay(ids[1]), ids[2]);
    ASSERT_TRUE(endMirroring(ids[1], memory)) << ::testing::PrintToString(logs.texts("App"));
    EXPECT_EQ(xrandrAreas(), startingRow());
}

TEST_F(X11DisplayConfiguration, AnOutputMirroredElsewhereGoesToTheEndOfTheRowWhenItStops) {
    run({"xrandr", "--current", "--output", "DUMMY1", "--mode", "1024x768", "--pos", "0x0"});
    ASSERT_TRUE(desktopSees(outputCount - 1));
    ASSERT_TRUE(endMirroring(ids[1], memory)) << ::testing::PrintToString(logs.texts("App"));
    ASSERT_TRUE(desktopSees(outputCount));
    EXPECT_TRUE(isWhole(activeInPlace()));
    // The others still stand where they stood: DUMMY1 comes last.
    double right = 0;
    for (std::size_t i = 0; i < outputCount; ++i)
        right += i == 1 ? 0 : sizeOf(i).width;
    EXPECT_EQ(xrandrAreas()["DUMMY1"], area(sizeOf(1), right, 0));
}

TEST_F(X11DisplayConfiguration, MainDisplayOnAColumnKeepsEveryDisplayTouchingAnother) {
    std::vector<std::string> column{"xrandr", "--current"};
    double y = 0;
    for (std::size_t i = 0; i < outputCount; ++i) {
        column.insert(column.end(),
                      {"--output", outputName(i), "--pos", "0x" + std::to_string(int(y))});
        y += sizeOf(i).height;
    }
    run(column);
    ASSERT_TRUE(handleEventsUntil([&] { return desktop().bounds(ids[1]).minX() == 0; }));

    const std::size_t last = outputCount - 1;
    ASSERT_TRUE(changeMainDisplay(ids[last])) << ::testing::PrintToString(logs.texts("App"));
    EXPECT_EQ(xrandrAreas()[outputName(last)], area(sizeOf(last), 0, 0) + " primary");
    ASSERT_TRUE(handleEventsUntil([&] { return desktop().mainDisplay() == ids[last]; }));
    const Arrangement after = activeInPlace();
    EXPECT_TRUE(isWhole(after)) << ::testing::PrintToString(after);
    // Still a column: every display at the left edge.
    for (const PlacedDisplay& display : after)
        EXPECT_EQ(display.bounds.minX(), 0) << display.display;
}

// Also pins a fault seen on a loaded machine (a load of 20 and more) under icewm: in about one
// run of three, icewm, still taking the new arrangement, put DUMMY1's window at the old left edge
// of DUMMY2 rather than where it was sent, and left it there.
TEST_F(X11DisplayConfiguration, EveryWindowStaysOnItsOutputWhenAnotherBecomesMain) {
    const std::vector<WindowID> windows = windowOnEachOutput();
    ASSERT_EQ(windows.size(), outputCount);
    std::vector<Point> relative;
    for (std::size_t i = 0; i < outputCount; ++i) {
        const auto frame = frameOf(windows[i]);
        ASSERT_TRUE(frame);
        const Rect display = desktop().bounds(ids[i]);
        relative.push_back({frame->minX() - display.minX(), frame->minY() - display.minY()});
    }
    const std::size_t chosen = outputCount - 1;
    ASSERT_TRUE(changeMainDisplay(ids[chosen])) << ::testing::PrintToString(logs.texts("App"));
    ASSERT_TRUE(handleEventsUntil([&] { return desktop().mainDisplay() == ids[chosen]; }));
    for (std::size_t i = 0; i < outputCount; ++i) {
        const Rect display = desktop().bounds(ids[i]);
        bool stayed = waitUntil([&] {
            const auto frame = frameOf(windows[i]);
            return frame && std::abs(frame->minX() - display.minX() - relative[i].x) <= 2 &&
                   std::abs(frame->minY() - display.minY() - relative[i].y) <= 2;
        });
        const Rect frame = frameOf(windows[i]).value_or(Rect{});
        EXPECT_TRUE(stayed) << outputName(i) << " at " << display.minX() << "," << display.minY()
                            << ", window at " << frame.minX() << "," << frame.minY() << ", was at "
                            << relative[i].x << "," << relative[i].y << " on it";
    }
}

// Pins windows that left their monitor, or their state: the managers fit a fullscreen or
// maximised window to the monitor that now shows its old place in the root (openbox), or leave
// it where it was in the root, across two monitors (icewm).
TEST_F(X11DisplayConfiguration, FullscreenAndMaximisedWindowsStaySoOnTheirOutputs) {
    const std::size_t last = outputCount - 1;
    struct Case {
        std::size_t output;
        const char* states;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases{
        {0, "add,fullscreen", {"_NET_WM_STATE_FULLSCREEN"}},
        {last, "add,fullscreen", {"_NET_WM_STATE_FULLSCREEN"}},
        {1,
         "add,maximized_vert,maximized_horz",
         {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}},
    };
    const auto inStates = [&](WindowID window, const Case& c) {
        return std::all_of(c.names.begin(), c.names.end(),
                           [&](const std::string& name) { return hasState(window, name); });
    };
    // A fullscreen window covers its output exactly; some managers hang the borders of a
    // maximised one over the output's edges, and keep a panel's strip free.
    const auto covers = [&](const Rect& frame, const Case& c, const Rect& output) {
        if (c.names.size() == 1)
            return std::abs(frame.minX() - output.minX()) <= 1 &&
                   std::abs(frame.minY() - output.minY()) <= 1 &&
                   std::abs(frame.width() - output.width()) <= 1 &&
                   std::abs(frame.height() - output.height()) <= 1;
        return std::abs(frame.minX() - output.minX()) <= 10 &&
               std::abs(frame.maxX() - output.maxX()) <= 10 &&
               std::abs(frame.minY() - output.minY()) <= 10 &&
               frame.height() > output.height() * 0.9;
    };
    std::vector<Logo> logos;
    for (const Case& c : cases) {
        const Rect output = desktop().bounds(ids[c.output]);
        logos.push_back(startLogo(int(output.minX()) + 100, int(output.minY()) + 100));
        const WindowID window = logos.back().window;
        ASSERT_NE(window, 0u);
        run({"wmctrl", "-i", "-r", std::to_string(window), "-b", c.states});
        ASSERT_TRUE(waitUntil([&] {
            const auto frame = frameOf(window);
            return inStates(window, c) && frame && covers(*frame, c, output);
        })) << outputName(c.output)
            << ": " << c.states;
    }

    ASSERT_TRUE(changeMainDisplay(ids[last])) << ::testing::PrintToString(logs.texts("App"));
    ASSERT_TRUE(handleEventsUntil([&] { return desktop().mainDisplay() == ids[last]; }));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Rect output = desktop().bounds(ids[c.output]);
        const bool stayed = waitUntil([&] {
            const auto frame = frameOf(logos[i].window);
            return frame && covers(*frame, c, output) && inStates(logos[i].window, c);
        });
        EXPECT_TRUE(stayed) << outputName(c.output) << " at " << describe(output) << ", "
                            << c.states << " window at "
                            << describe(frameOf(logos[i].window).value_or(Rect{}));
    }
}

TEST_F(X11DisplayConfiguration, AChangeWithALargeModeIsApplied) {
    // 7680x4320 beside the others: a screen of 10880x4320 (12800x4320 with four outputs), which
    // the driver shows.
    addMode("DUMMY1", "orvane-large",
            {"2892.50", "7680", "8376", "9232", "10784", "4320", "4323", "4328", "4471", "-hsync",
             "+vsync"});
    std::vector<std::string> large{"xrandr", "--current", "--output",
                                   "DUMMY1", "--mode",    "orvane-large"};
    double right = sizeOf(0).width + 7680;
    for (std::size_t i = 2; i < outputCount; ++i) {
        large.insert(large.end(),
                     {"--output", outputName(i), "--pos", std::to_string(int(right)) + "x0"});
        right += sizeOf(i).width;
    }
    run(large);
    ASSERT_TRUE(handleEventsUntil([&] { return desktop().bounds(ids[1]).width() == 7680; }));

    const bool applied = changeMainDisplay(ids[1]);
    const auto areas = xrandrAreas();
    const auto lines = logs.texts("App");
    ASSERT_TRUE(applied) << ::testing::PrintToString(lines);
    EXPECT_EQ(areas.at("DUMMY1"), "7680x4320+0+0 primary");
    EXPECT_EQ(areas.at("DUMMY0"), "1920x1080+7680+0");
}

// The dummy driver's outputs carry no EDID, but a client may give them one, as a driver does
// for a monitor it reads.
TEST_F(X11DisplayConfiguration, DisplaysAreNamedByTheirMonitorsAndTwoAlikeByTheirConnectors) {
    xcb_connection_t* c = desktop().xcbConnection();
    const xcb_atom_t edid = x11::internAtom(c, "EDID");
    for (const std::size_t output : {1, 2})
        xcb_randr_change_output_property(c, ids[output], edid, XCB_ATOM_INTEGER, 8,
                                         XCB_PROP_MODE_REPLACE, sizeof dellE193fp, dellE193fp);
    sync();
    const bool named = waitUntil([&] {
        return getDisplayName(ids[1]) == "Dell E193FP (DUMMY1)" &&
               getDisplayName(ids[2]) == "Dell E193FP (DUMMY2)";
    });
    EXPECT_TRUE(named) << getDisplayName(ids[1]) << ", " << getDisplayName(ids[2]);
    EXPECT_EQ(getDisplayName(ids[0]), "DUMMY0");
    EXPECT_EQ(getScreenName(ids[1]), "Dell E193FP (DUMMY1)");

    // A mirror copy has no screen; it keeps its monitor's name.
    ASSERT_TRUE(startMirroring(ids[2], ids[0], memory));
    ASSERT_TRUE(desktopSees(outputCount - 1));
    EXPECT_EQ(getScreenName(ids[2]), std::nullopt);
    EXPECT_EQ(getDisplayName(ids[2]), "Dell E193FP (DUMMY2)");

    for (const std::size_t output : {1, 2})
        xcb_randr_delete_output_property(c, ids[output], edid);
    sync();
}

// Pins a fault: the menu's mark stayed on the display that was main when Orvane started.
TEST_F(X11DisplayConfiguration, TheMainDisplayFollowsAPrimaryOutputChosenWithXrandr) {
    installPlatform(sim.hotKeys, desktop());
    wired.emplace(platform::current());
    wired->displayConfiguration = &*configurator;
    platform::install(&*wired);
    const auto state = OrvaneState::create([](auto) {});
    ASSERT_TRUE(handleEventsUntil([&] { return state->mainDisplay.get() == ids[0]; }));
    run({"xrandr", "--current", "--output", "DUMMY2", "--primary"});
    EXPECT_TRUE(handleEventsUntil([&] { return state->mainDisplay.get() == ids[2]; }))
        << state->mainDisplay.get();
}

TEST_F(X11DisplayConfiguration, ARefusedArrangementIsLoggedAndLeavesTheOutputsAsTheyWere) {
    const auto before = xrandrAreas();
    std::vector<DisplayPlacement> farAway;
    for (std::size_t i = 0; i < outputCount; ++i)
        farAway.push_back({ids[i], {i == 1 ? 40000.0 : 0.0, i == 0 ? 0.0 : 1080.0}});
    EXPECT_FALSE(configurator->arrange(farAway, ids[0]));
    EXPECT_FALSE(startMirroring(ids[1], ids[1], memory));
    EXPECT_EQ(xrandrAreas(), before);
    const auto lines = logs.texts("App");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("would not fit the largest screen") != std::string::npos;
    })) << ::testing::PrintToString(lines);
}

} // namespace
} // namespace orvane::testing
