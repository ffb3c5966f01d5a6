// The display arrangement as the X11 desktop derives it from RandR outputs.

#include "x11/display_layout.h"

#include <gtest/gtest.h>

namespace orvane::x11 {
namespace {

OutputState output(DisplayID id, Rect area, bool connected = true) {
    return {id, "OUT" + std::to_string(id), connected, area};
}

OutputState dark(DisplayID id) {
    return {id, "OUT" + std::to_string(id), true, std::nullopt};
}

struct LayoutCase {
    const char* description;
    std::vector<OutputState> outputs;
    DisplayID primary;
    std::vector<DisplayID> online;
    std::vector<DisplayID> active;
    DisplayID main;
    std::vector<std::pair<DisplayID, Rect>> bounds;
};

TEST(DisplayLayout, ListsAndBoundsFollowTheOutputsTheirMirrorsAndTheMainDisplay) {
    const std::vector<LayoutCase> cases = {
        {"side by side, the primary output first",
         {output(10, {{0, 0}, {1920, 1080}}), output(11, {{1920, 0}, {2560, 1440}})},
         10,
         {10, 11},
         {10, 11},
         10,
         {{10, {{0, 0}, {1920, 1080}}}, {11, {{1920, 0}, {2560, 1440}}}}},
        {"the primary output on the right: it leads and the space starts at its corner",
         {output(10, {{0, 0}, {1920, 1080}}), output(11, {{1920, 0}, {2560, 1440}})},
         11,
         {11, 10},
         {11, 10},
         11,
         {{10, {{-1920, 0}, {1920, 1080}}}, {11, {{0, 0}, {2560, 1440}}}}},
        {"no primary output: the one at the root origin is the main display",
         {output(10, {{2560, 0}, {1920, 1080}}), output(11, {{0, 0}, {2560, 1440}})},
         0,
         {11, 10},
         {11, 10},
         11,
         {{10, {{2560, 0}, {1920, 1080}}}}},
        {"no primary output and none at the origin: the first one",
         {output(10, {{100, 0}, {1920, 1080}}), output(11, {{2020, 0}, {1280, 1024}})},
         0,
         {10, 11},
         {10, 11},
         10,
         {{11, {{1920, 0}, {1280, 1024}}}}},
        {"a mirror copy of the same area is online but not active",
         {output(10, {{0, 0}, {1920, 1080}}), output(11, {{0, 0}, {1920, 1080}}),
          output(12, {{1920, 0}, {1280, 1024}})},
         10,
         {10, 11, 12},
         {10, 12},
         10,
         {{11, {{0, 0}, {1920, 1080}}}}},
        {"a smaller output showing part of another's area is a mirror copy",
         {output(10, {{0, 0}, {1920, 1080}}), output(12, {{0, 0}, {1280, 1024}})},
         10,
         {10, 12},
         {10},
         10,
         {{12, {{0, 0}, {1280, 1024}}}}},
        {"the primary output mirrors one listed before it: the primary stays active",
         {output(10, {{0, 0}, {1920, 1080}}), output(11, {{0, 0}, {1920, 1080}})},
         11,
         {11, 10},
         {11},
         11,
         {{10, {{0, 0}, {1920, 1080}}}}},
        {"outputs without a CRTC or not connected are not online and have no bounds",
         {output(10, {{0, 0}, {1920, 1080}}), dark(11), output(12, {{1920, 0}, {800, 600}}, false)},
         10,
         {10},
         {10},
         10,
         {{11, {}}, {12, {}}, {99, {}}}},
        {"nothing shown: empty lists and no main display", {dark(10)}, 10, {}, {}, 0, {{10, {}}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.description);
        const DisplayLayout layout(c.outputs, c.primary);
        EXPECT_EQ(layout.online(), c.online);
        EXPECT_EQ(layout.active(), c.active);
        EXPECT_EQ(layout.main(), c.main);
        for (const auto& [id, bounds] : c.bounds)
            EXPECT_EQ(layout.bounds(id), bounds) << "display " << id;
    }
}

TEST(DisplayLayout, ScreensAreTheActiveDisplaysInTheScreenSpaceMainFirst) {
    const DisplayLayout layout(
        {output(10, {{0, 0}, {1920, 1080}}), output(11, {{1920, 0}, {2560, 1440}}),
         output(12, {{0, 1080}, {1280, 1024}}), output(13, {{0, 0}, {1920, 1080}})},
        11);
    const std::vector<Screen> screens = layout.screens();
    ASSERT_EQ(screens.size(), 3u);
    // The main display's bottom-left corner is the origin; y grows upward.
    EXPECT_EQ(screens[0].frame, (Rect{{0, 0}, {2560, 1440}}));
    EXPECT_EQ(screens[0].displayNumber, 11u);
    EXPECT_EQ(screens[0].localizedName, "OUT11");
    EXPECT_EQ(screens[1].frame, (Rect{{-1920, 360}, {1920, 1080}}));
    EXPECT_EQ(screens[2].frame, (Rect{{-1920, -664}, {1280, 1024}}));
    EXPECT_EQ(screens[2].displayNumber, 12u);
}

TEST(DisplayLayout, PointsMoveBetweenRootCoordinatesAndTheDisplaySpace) {
    const DisplayLayout layout(
        {output(10, {{0, 0}, {1920, 1080}}), output(11, {{1920, 200}, {2560, 1440}})}, 11);
    EXPECT_EQ(layout.toDisplaySpace({2000, 300}), (Point{80, 100}));
    EXPECT_EQ(layout.toRoot({-1920, -200}), (Point{0, 0}));
}

} // namespace
} // namespace orvane::x11
