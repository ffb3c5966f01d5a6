// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/menu/menubar_icon.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace orvane::app {
namespace {

// A slot size in pixels paired with the drawing size markDrawingFor must pick for it. For example
// {31, 24}: 24 fits within 31 but 32 does not; {12, 16}: a slot below every drawing still gets 16;
// {200, 96}: past the largest it stays at 96.
struct SlotCase {
    int slot;
    int drawing;
};

// Xfce's panel gives 16 to 48 pixels; tint2 and trayer the panel's height less their padding.
const SlotCase slotCases[] = {
    {16, 16}, {18, 16}, {22, 22}, {23, 22}, {24, 24}, {26, 24}, {31, 24},  {32, 32},
    {44, 44}, {47, 44}, {48, 48}, {60, 48}, {64, 64}, {96, 96}, {200, 96}, {12, 16},
};

class MarkDrawing : public ::testing::TestWithParam<SlotCase> {};

TEST_P(MarkDrawing, IsTheLargestThatFitsTheSlotWhole) {
    EXPECT_EQ(markDrawingFor(GetParam().slot), GetParam().drawing);
}

INSTANTIATE_TEST_SUITE_P(Slots, MarkDrawing, ::testing::ValuesIn(slotCases));

// markDrawingSizes must come sorted and hold each of markDesignSizes and twice each of them, so a
// slot can get a drawing made at its design size or at double density.
TEST(MarkDrawings, HoldEveryDesignAndTheDoubleOfEach) {
    const auto sizes = markDrawingSizes();
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
    for (const int design : markDesignSizes) {
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), design), sizes.end()) << design;
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), 2 * design), sizes.end()) << 2 * design;
    }
}

} // namespace
} // namespace orvane::app
