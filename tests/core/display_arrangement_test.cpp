// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/display_arrangement.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace orvane {
namespace {

using Placements = std::vector<DisplayPlacement>;

// Shapes of desktops, with displays numbered from 1.
const Arrangement row{
    {1, {{0, 0}, {1920, 1080}}}, {2, {{1920, 0}, {2560, 1440}}}, {3, {{4480, 0}, {1280, 1024}}}};
// Four displays side by side, each starting where the one before ends; display 4 starts at 4480 +
// 1280 = 5760.
const Arrangement rowOfFour{{1, {{0, 0}, {1920, 1080}}},
                            {2, {{1920, 0}, {2560, 1440}}},
                            {3, {{4480, 0}, {1280, 1024}}},
                            {4, {{5760, 0}, {1920, 1080}}}};
// Each display starts at the sum of the heights above it; display 3 starts at 1080 + 1440 = 2520.
const Arrangement column{
    {1, {{0, 0}, {1920, 1080}}}, {2, {{0, 1080}, {2560, 1440}}}, {3, {{0, 2520}, {1280, 1024}}}};
// The same column with each display centred under the one above.
const Arrangement centredColumn{{1, {{0, 0}, {1920, 1080}}},
                                {2, {{-320, 1080}, {2560, 1440}}},
                                {3, {{320, 2520}, {1280, 1024}}}};
// Display 3 below display 1, display 2 right of it.
const Arrangement ell{
    {1, {{0, 0}, {1920, 1080}}}, {2, {{1920, 0}, {2560, 1440}}}, {3, {{0, 1080}, {1280, 1024}}}};
// Four equal displays in two rows of two; displays 1 and 4 lie on a diagonal and touch only at the
// point (1920, 1080).
const Arrangement grid{{1, {{0, 0}, {1920, 1080}}},
                       {2, {{1920, 0}, {1920, 1080}}},
                       {3, {{0, 1080}, {1920, 1080}}},
                       {4, {{1920, 1080}, {1920, 1080}}}};
// Display 1 ends at 1920 but display 2 starts at 2000, an 80-pixel gap; display 2 ends at 4560 and
// display 3 starts at 4800 and 100 lower.
const Arrangement rowWithGaps{
    {1, {{0, 0}, {1920, 1080}}}, {2, {{2000, 0}, {2560, 1440}}}, {3, {{4800, 100}, {1280, 1024}}}};
// Display 2 starts at 1800, 120 inside display 1; display 2 ends at 4360 and display 3 starts at
// 4200, 160 inside it.
const Arrangement rowWithOverlap{
    {1, {{0, 0}, {1920, 1080}}}, {2, {{1800, 0}, {2560, 1440}}}, {3, {{4200, 0}, {1280, 1024}}}};
// Displays of other heights lined up at their bottom edges.
const Arrangement bottomAligned{{1, {{0, 360}, {1920, 1080}}},
                                {2, {{1920, 0}, {2560, 1440}}},
                                {3, {{4480, 416}, {1280, 1024}}}};
// Display 3 stands above display 1, beside nothing else.
const Arrangement aboveTheRow{
    {1, {{0, 0}, {1920, 1080}}}, {2, {{1920, 0}, {2560, 1440}}}, {3, {{0, -1024}, {1280, 1024}}}};
// Display 2 stands apart from the others, below and right of them.
const Arrangement apart{
    {1, {{0, 0}, {1920, 1080}}}, {2, {{3000, 2000}, {1920, 1080}}}, {3, {{0, 1080}, {1920, 1080}}}};

// One row of the table: `change` is applied to `displays`, and the test below checks the outcome
// against the optional expectation, the wholeness of the result and the anchor's place.
struct ArrangementCase {
    // Printed with every failing expectation, so a failure names its case.
    const char* behaviour;
    Arrangement displays;
    // The display that must end at the origin, and the operation.
    DisplayID anchor;
    // A closure built by mainDisplay, mirroring or stopping, with the display ids bound by value.
    std::function<Placements(const Arrangement&)> change;
    // Checked when given: what a person would expect to see.
    std::optional<Placements> expected;
    // The size of a display that stops mirroring.
    Size returning{};
};

// `main` is the current main display and `chosen` the one that takes its role.
auto mainDisplay(DisplayID main, DisplayID chosen) {
    return [=](const Arrangement& d) { return mainDisplayArrangement(d, main, chosen); };
}
// `leaving` is dropped from the desktop; `anchor` must end at the origin.
auto mirroring(DisplayID leaving, DisplayID anchor) {
    return [=](const Arrangement& d) { return arrangementWithout(d, leaving, anchor); };
}
// Display `returning` stops mirroring; it was mirrored from `before`, which left `after`.
auto stopping(DisplayID returning, Size size, DisplayID anchor,
              std::optional<MirroredFrom> from = std::nullopt) {
    // Without `from` there is no earlier layout to restore, so the returning display must be
    // placed from the current arrangement alone.
    return [=](const Arrangement& d) { return arrangementWith(d, returning, size, anchor, from); };
}

// Moves every display by the same offset, so their relative layout is unchanged; the argument is
// taken by value and the moved copy returned.
Arrangement shifted(Arrangement displays, Point by) {
    for (PlacedDisplay& d : displays)
        d.bounds.origin = {d.bounds.minX() + by.x, d.bounds.minY() + by.y};
    return displays;
}
// Keeps the listed displays in their original order; listed ids with no display are ignored.
Arrangement only(const Arrangement& displays, std::vector<DisplayID> ids) {
    Arrangement kept;
    for (const PlacedDisplay& d : displays)
        if (std::find(ids.begin(), ids.end(), d.display) != ids.end())
            kept.push_back(d);
    return kept;
}

// The row after display 2 left it, with display 3 moved left to 1920 so that no gap remains.
const Arrangement rowWithoutTwo{{1, {{0, 0}, {1920, 1080}}}, {3, {{1920, 0}, {1280, 1024}}}};
// The row of four without display 3; display 4 moved to 1920 + 2560 = 4480.
const Arrangement fourWithoutThree{
    {1, {{0, 0}, {1920, 1080}}}, {2, {{1920, 0}, {2560, 1440}}}, {4, {{4480, 0}, {1920, 1080}}}};

// In the first case display 3, 1280 wide, goes to the origin, display 2 follows at 1280 and
// display 1 at 1280 + 2560 = 3840.
const ArrangementCase cases[] = {
    // Main Display.
    {"in a row the chosen display at the right end takes the main display's place at the left", row,
     3, mainDisplay(1, 3), Placements{{3, {0, 0}}, {2, {1280, 0}}, {1, {3840, 0}}}},
    {"in a row the middle display takes the main display's place; the third keeps its own", row, 2,
     mainDisplay(1, 2), Placements{{2, {0, 0}}, {1, {2560, 0}}, {3, {4480, 0}}}},
    {"a row with a main display in the middle keeps the chosen display in the middle", row, 3,
     mainDisplay(2, 3), Placements{{1, {-1920, 0}}, {3, {0, 0}}, {2, {1280, 0}}}},
    {"a column stays a column, packed from the top, the chosen display in the main one's place",
     column, 3, mainDisplay(1, 3), Placements{{3, {0, 0}}, {2, {0, 1024}}, {1, {0, 2464}}}},
    {"a centred column stays a centred column, each display under the middle of the one above",
     centredColumn, 3, mainDisplay(1, 3),
     Placements{{3, {0, 0}}, {2, {-640, 1024}}, {1, {-320, 2464}}}},
    {"in a row with gaps the gaps close", rowWithGaps, 2, mainDisplay(1, 2), std::nullopt},
    {"in a row with an overlap the displays come apart edge to edge", rowWithOverlap, 3,
     mainDisplay(1, 3), Placements{{3, {0, 0}}, {2, {1280, 0}}, {1, {3840, 0}}}},
    {"displays lined up at their bottoms keep their heights in the row", bottomAligned, 3,
     mainDisplay(1, 3), Placements{{3, {0, 0}}, {2, {1280, -416}}, {1, {3840, -56}}}},
    {"in an L the chosen display and the main display exchange places and stay joined", ell, 3,
     mainDisplay(1, 3), std::nullopt},
    {"in an L the display right of the corner becomes main", ell, 2, mainDisplay(1, 2),
     std::nullopt},
    {"a display above the row becomes main without leaving any display touching only a corner",
     aboveTheRow, 3, mainDisplay(1, 3), std::nullopt},
    {"in a grid two diagonal displays exchange places; the grid stays a grid", grid, 4,
     mainDisplay(1, 4), Placements{{1, {1920, 1080}}, {2, {1920, 0}}, {3, {0, 1080}}, {4, {0, 0}}}},
    {"a display standing apart is brought beside the others", apart, 2, mainDisplay(1, 2),
     std::nullopt},
    {"choosing the main display keeps a whole row as it is", row, 1, mainDisplay(1, 1),
     Placements{{1, {0, 0}}, {2, {1920, 0}}, {3, {4480, 0}}}},

    // Mirror Display.
    {"mirroring the middle display of a row closes the row", row, 1, mirroring(2, 1),
     Placements{{1, {0, 0}}, {3, {1920, 0}}}},
    {"mirroring the display at the end of a row changes nothing else", row, 1, mirroring(3, 1),
     Placements{{1, {0, 0}}, {2, {1920, 0}}}},
    {"mirroring the middle of a column closes the column", column, 1, mirroring(2, 1),
     Placements{{1, {0, 0}}, {3, {0, 1080}}}},
    {"mirroring the corner of an L joins the two arms", ell, 2, mirroring(1, 2),
     Placements{{2, {0, 0}}, {3, {-1280, 1080}}}},
    {"mirroring one display of a grid leaves an L", grid, 1, mirroring(2, 1),
     Placements{{1, {0, 0}}, {3, {0, 1080}}, {4, {1920, 1080}}}},
    {"mirroring a display while another is mirrored already closes up again", rowWithoutTwo, 1,
     mirroring(3, 1), Placements{{1, {0, 0}}}},
    {"the second of two mirrored displays in a row of four closes the row", fourWithoutThree, 1,
     mirroring(2, 1), Placements{{1, {0, 0}}, {4, {1920, 0}}}},
    {"mirroring in a row with gaps closes every gap", rowWithGaps, 1, mirroring(2, 1),
     Placements{{1, {0, 0}}, {3, {1920, 100}}}},

    // Stop Mirroring.
    {"stopping a mirror restores the row it was taken from",
     rowWithoutTwo,
     1,
     stopping(2, {2560, 1440}, 1, MirroredFrom{row, rowWithoutTwo}),
     Placements{{1, {0, 0}}, {2, {1920, 0}}, {3, {4480, 0}}},
     {2560, 1440}},

    {"the row comes back also when the desktop moved as a whole meanwhile",
     shifted(rowWithoutTwo, {500, 0}),
     1,
     stopping(2, {2560, 1440}, 1, MirroredFrom{row, rowWithoutTwo}),
     Placements{{1, {0, 0}}, {2, {1920, 0}}, {3, {4480, 0}}},
     {2560, 1440}},

    {"a display mirrored by someone else goes to the end of the row",
     rowWithoutTwo,
     1,
     stopping(2, {2560, 1440}, 1),
     Placements{{1, {0, 0}}, {3, {1920, 0}}, {2, {3200, 0}}},
     {2560, 1440}},

    {"of two mirrored displays the first to stop goes back after the display it followed",
     only(rowOfFour, {1, 4}),
     1,
     stopping(2, {2560, 1440}, 1, MirroredFrom{rowOfFour, {}}),
     Placements{{1, {0, 0}}, {2, {1920, 0}}, {4, {4480, 0}}},
     {2560, 1440}},

    {"stopping a mirror restores the column it was taken from",
     only(column, {1, 3}),
     1,
     stopping(2, {2560, 1440}, 1, MirroredFrom{column, {}}),
     Placements{{1, {0, 0}}, {2, {0, 1080}}, {3, {0, 2520}}},
     {2560, 1440}},

    {"a display goes back to its earlier place in a grid when that is free",
     only(grid, {1, 3, 4}),
     1,
     stopping(2, {1920, 1080}, 1, MirroredFrom{grid, {}}),
     Placements{{1, {0, 0}}, {3, {0, 1080}}, {4, {1920, 1080}}, {2, {1920, 0}}},
     {1920, 1080}},

    {"a display whose earlier place is taken goes to the end of the row",
     Arrangement{{1, {{0, 0}, {1920, 1080}}},
                 {3, {{0, 1080}, {1920, 1080}}},
                 {4, {{1920, 0}, {1920, 1080}}}},
     1,
     stopping(2, {1920, 1080}, 1, MirroredFrom{grid, {}}),
     std::nullopt,
     {1920, 1080}},

    {"a display that comes back larger than it was is not put over its neighbours",
     only(grid, {1, 3, 4}),
     1,
     stopping(2, {2560, 1440}, 1, MirroredFrom{grid, {}}),
     std::nullopt,
     {2560, 1440}},
};

// Sorting both sides by display id makes the comparison ignore the order in which placements are
// returned; the copy is sorted, not the caller's vector.
Placements byDisplay(Placements placements) {
    std::sort(placements.begin(), placements.end(),
              [](const auto& a, const auto& b) { return a.display < b.display; });
    return placements;
}

// Carries no state of its own; every entry of `cases` runs the single test below.
class WholeArrangement : public ::testing::TestWithParam<ArrangementCase> {};

TEST_P(WholeArrangement, LeavesNoGapNorOverlapWithTheMainDisplayAtTheOrigin) {
    const ArrangementCase& c = GetParam();
    // The change runs once per case and yields one origin per display.
    const Placements placements = c.change(c.displays);
    // An empty result is how the functions refuse (see ArrangementLimits), so no case of the table
    // may be refused; ASSERT stops the test before the result is searched.
    ASSERT_FALSE(placements.empty()) << c.behaviour;
    // Cases without an expectation are judged only by wholeness and by the anchor's place.
    if (c.expected) {
        EXPECT_EQ(byDisplay(placements), byDisplay(*c.expected)) << c.behaviour;
    }
    // Every display keeps its size; a returning one has the size it comes back with.
    Arrangement areas;
    // Rebuilds each rectangle from its new origin and its size in the input; a display absent from
    // the input is the returning one and takes `c.returning`.
    for (const DisplayPlacement& p : placements) {
        const auto known = std::find_if(c.displays.begin(), c.displays.end(),
                                        [&](const auto& d) { return d.display == p.display; });
        areas.push_back(
            {p.display, {p.origin, known != c.displays.end() ? known->bounds.size : c.returning}});
    }
    // Printing the placements shows where the arrangement broke, since `areas` holds only computed
    // rectangles.
    EXPECT_TRUE(isWhole(areas)) << c.behaviour << "\n" << ::testing::PrintToString(placements);
    const auto at = std::find_if(placements.begin(), placements.end(),
                                 [&](const auto& p) { return p.display == c.anchor; });
    // ASSERT rather than EXPECT because `at` is dereferenced on the next line.
    ASSERT_NE(at, placements.end()) << c.behaviour;
    EXPECT_EQ(at->origin, (Point{0, 0})) << c.behaviour;
}

// Each table entry becomes one instance of the test, named Table/WholeArrangement and numbered.
INSTANTIATE_TEST_SUITE_P(Table, WholeArrangement, ::testing::ValuesIn(cases));

// Display 9 is on none of these desktops, so each operation returns no placements instead of a
// partial result.
TEST(ArrangementLimits, AMissingDisplayChangesNothing) {
    EXPECT_TRUE(mainDisplayArrangement(row, 1, 9).empty());
    EXPECT_TRUE(arrangementWithout(row, 2, 9).empty());
    EXPECT_TRUE(arrangementWith(rowWithoutTwo, 2, {2560, 1440}, 9, std::nullopt).empty());
}

// A value of 2147483647 + 10 fits a double but not a 32-bit integer, so any result that would hold
// it must be refused.
TEST(ArrangementLimits, APositionBeyondA32BitCoordinateIsNeverPassedOn) {
    const double huge = double(std::numeric_limits<std::int32_t>::max()) + 10;
    // Display 2 comes first after the exchange; display 1 would then start beyond the limit.
    EXPECT_TRUE(
        mainDisplayArrangement({{1, {{0, 0}, {1920, 1080}}}, {2, {{1920, 0}, {huge, 1080}}}}, 1, 2)
            .empty());
    // A NaN origin or size cannot be ordered or summed into a position, so both operations return
    // empty.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(mainDisplayArrangement(
                    {{1, {{nan, 0}, {1920, 1080}}}, {2, {{1920, 0}, {1920, 1080}}}}, 1, 2)
                    .empty());
    EXPECT_TRUE(arrangementWith(rowWithoutTwo, 2, {nan, 1440}, 1, std::nullopt).empty());
}

// isWhole rejects gaps, overlaps, displays joined only at a corner, and an empty desktop.
TEST(WholeArrangements, AreTold) {
    EXPECT_TRUE(isWhole(row));
    EXPECT_TRUE(isWhole(grid));
    EXPECT_FALSE(isWhole(rowWithGaps)) << "a gap";
    EXPECT_FALSE(isWhole(rowWithOverlap)) << "an overlap";
    EXPECT_FALSE(isWhole(only(grid, {1, 4}))) << "two displays meeting only at a corner";
    EXPECT_FALSE(isWhole({})) << "no display";
}

} // namespace
} // namespace orvane
