#include "core/display_arrangement.h"

#include <gtest/gtest.h>
#include <limits>

namespace orvane {
namespace {

using Placements = std::vector<DisplayPlacement>;

struct SwapCase {
    const char* behaviour;
    std::vector<PlacedDisplay> displays;
    DisplayID main;
    DisplayID chosen;
    Placements expected;
};

const SwapCase swapCases[] = {
    {"a display right of the main display takes its place; the main display follows it",
     {{1, {{0, 0}, {1920, 1080}}}, {2, {{1920, 0}, {1920, 1080}}}},
     1,
     2,
     {{2, {0, 0}}, {1, {1920, 0}}}},
    {"a display left of the main display changes places; the row starts at the leftmost x",
     {{1, {{0, 0}, {1920, 1080}}}, {2, {{-2560, 0}, {2560, 1440}}}},
     1,
     2,
     {{1, {-2560, 0}}, {2, {-640, 0}}}},
    {"displays of different widths meet edge to edge, with neither gap nor overlap",
     {{1, {{0, 0}, {1920, 1080}}}, {2, {{1920, 0}, {2560, 1440}}}},
     1,
     2,
     {{2, {0, 0}}, {1, {2560, 0}}}},
    {"with three displays the chosen one at the right end changes places with the main one",
     {{1, {{0, 0}, {1920, 1080}}}, {2, {{1920, 0}, {2560, 1440}}}, {3, {{4480, 0}, {1280, 1024}}}},
     1,
     3,
     {{3, {0, 0}}, {2, {1280, 0}}, {1, {3840, 0}}}},
    {"with three displays the chosen one at the left end changes places with the main one",
     {{1, {{1920, 0}, {2560, 1440}}}, {2, {{0, 0}, {1920, 1080}}}, {3, {{4480, 0}, {1280, 1024}}}},
     3,
     2,
     {{3, {0, 0}}, {1, {1280, 0}}, {2, {3840, 0}}}},
    {"a display above the main one comes down into the row beside it",
     {{1, {{0, 0}, {1920, 1080}}}, {2, {{0, -1080}, {1920, 1080}}}},
     1,
     2,
     {{1, {0, 0}}, {2, {1920, 0}}}},
    {"a display that takes no part in the swap keeps its vertical offset",
     {{1, {{0, 0}, {1920, 1080}}},
      {2, {{1920, 200}, {1280, 1024}}},
      {3, {{3200, 0}, {1920, 1080}}}},
     1,
     3,
     {{3, {0, 0}}, {2, {1920, 200}}, {1, {3200, 0}}}},
    {"displays stacked at the same x stand top first in the row, so the swap puts the lower one "
     "first",
     {{1, {{0, 0}, {1920, 1080}}}, {2, {{0, 1080}, {1280, 1024}}}},
     1,
     2,
     {{2, {0, 0}}, {1, {1280, 0}}}},
    {"a display that is not in the row changes nothing", {{1, {{0, 0}, {1920, 1080}}}}, 1, 9, {}},
};

class SwappedArrangement : public ::testing::TestWithParam<SwapCase> {};

TEST_P(SwappedArrangement, PlacesTheRow) {
    const SwapCase& c = GetParam();
    EXPECT_EQ(swappedArrangement(c.displays, c.main, c.chosen), c.expected) << c.behaviour;
}

INSTANTIATE_TEST_SUITE_P(Table, SwappedArrangement, ::testing::ValuesIn(swapCases));

TEST(SwappedArrangementLimits, APositionBeyondA32BitCoordinateIsNeverPassedOn) {
    const double huge = double(std::numeric_limits<std::int32_t>::max()) + 10;
    // Display 2 comes first after the swap; display 1 would then start beyond the limit.
    EXPECT_TRUE(
        swappedArrangement({{1, {{0, 0}, {1920, 1080}}}, {2, {{1920, 0}, {huge, 1080}}}}, 1, 2)
            .empty());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(
        swappedArrangement({{1, {{nan, 0}, {1920, 1080}}}, {2, {{1920, 0}, {1920, 1080}}}}, 1, 2)
            .empty());
}

} // namespace
} // namespace orvane
