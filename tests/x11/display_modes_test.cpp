// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/display_modes.h"
#include "x11/window_icon.h"

#include <gtest/gtest.h>

namespace orvane::x11 {
namespace {

const std::vector<ModeSize> modes{{1, 1920, 1080, 60},
                                  {2, 1280, 1024, 60.02},
                                  {3, 1024, 768, 60},
                                  {4, 800, 600, 60.32},
                                  {5, 1280, 1024, 75.02}};

TEST(SharedMirrorSize, TheMastersSizeWhenTheCopyHasItElseTheLargestBothHave) {
    const std::vector<ModeSize> wide{{7, 2560, 1440, 60}, {8, 1024, 768, 60}, {9, 800, 600, 60}};
    EXPECT_EQ(sharedMirrorSize(modes, wide, {1920, 1080}), (Size{1920, 1080}));
    // The copy lacks 2560x1440: both show the largest size they have in common.
    EXPECT_EQ(sharedMirrorSize(modes, wide, {2560, 1440}), (Size{1024, 768}));
    // A master shown at another than its largest size keeps that size when the copy has it.
    EXPECT_EQ(sharedMirrorSize(modes, wide, {800, 600}), (Size{800, 600}));
    EXPECT_EQ(sharedMirrorSize(modes, {{7, 2560, 1440, 60}}, {2560, 1440}), std::nullopt);
}

TEST(ModeOfSize, TheOneOfTheRateElseTheFirstListed) {
    EXPECT_EQ(modeOfSize(modes, {1280, 1024}, 75.02)->id, 5u);
    EXPECT_EQ(modeOfSize(modes, {1280, 1024}, 50)->id, 2u);
    EXPECT_EQ(modeOfSize(modes, {1280, 1024})->id, 2u);
    EXPECT_EQ(modeOfSize(modes, {2560, 1440}), std::nullopt);
}

TEST(OwnMode, TheModeItHadElseThePreferredModeElseTheLargest) {
    const std::vector<ModeSize> listed{{3, 1024, 768, 60}, {1, 1920, 1080, 60}, {4, 800, 600, 60}};
    EXPECT_EQ(ownMode(listed, 1)->id, 3u);
    EXPECT_EQ(ownMode(listed, 0)->id, 1u);
    EXPECT_EQ(ownMode({}, 0), std::nullopt);
    // The mode it had is known by its size and rate, whatever number the server gives it now.
    EXPECT_EQ(ownMode(modes, 1, ModeSize{42, 1280, 1024, 75.02})->id, 5u);
    EXPECT_EQ(ownMode(modes, 0, ModeSize{42, 800, 600, 60.32})->id, 4u);
    // That mode is gone: the preferred one.
    EXPECT_EQ(ownMode(modes, 1, ModeSize{42, 1280, 1024, 85})->id, 1u);
}

TEST(ScreenSize, HoldsEveryAreaWithinTheServersLimits) {
    EXPECT_EQ(screenSizeFor({{{0, 0}, {1920, 1080}}, {{1920, 0}, {2560, 1440}}}, {320, 200},
                            {8192, 4096}),
              (Size{4480, 1440}));
    EXPECT_EQ(screenSizeFor({}, {320, 200}, {8192, 4096}), (Size{320, 200}));
    EXPECT_EQ(screenSizeFor({{{8000, 0}, {1920, 1080}}}, {320, 200}, {8192, 4096}), std::nullopt);
}

TEST(CrtcSteps, ACrtcThatWouldFallOutsideTheFinalScreenIsTurnedOffBeforeItShrinks) {
    const CrtcState left{1, {{0, 0}, {1920, 1080}}, 10, 1, {100}};
    const CrtcState right{2, {{1920, 0}, {2560, 1440}}, 11, 1, {101}};
    CrtcState below = right;
    below.area.origin = {0, 1080};
    // A row becomes a column: the screen goes from 4480x1440 to 2560x2520, never to 4480x2520.
    const CrtcSteps steps = crtcSteps({{1, left}, {2, right}}, {left, below}, {2560, 2520});
    ASSERT_EQ(steps.turnOff.size(), 1u);
    EXPECT_EQ(steps.turnOff[0].id, 2u);
    EXPECT_EQ(steps.turnOff[0].mode, 0u);
    EXPECT_TRUE(steps.turnOff[0].outputs.empty());
    EXPECT_EQ(steps.set, (std::vector<CrtcState>{below}));
}

TEST(CrtcSteps, ACrtcThatFitsTheFinalScreenMovesWithoutGoingOffAndOneUnchangedIsLeftAlone) {
    const CrtcState left{1, {{0, 0}, {1920, 1080}}, 10, 1, {100}};
    const CrtcState right{2, {{1920, 0}, {1280, 1024}}, 11, 1, {101}};
    CrtcState swappedLeft = left, swappedRight = right;
    swappedRight.area.origin = {0, 0};
    swappedLeft.area.origin = {1280, 0};
    const CrtcSteps steps =
        crtcSteps({{1, left}, {2, right}}, {swappedLeft, swappedRight}, {3200, 1080});
    EXPECT_TRUE(steps.turnOff.empty());
    EXPECT_EQ(steps.set.size(), 2u);
    EXPECT_TRUE(crtcSteps({{1, left}, {2, right}}, {left, right}, {3200, 1080}).set.empty());
}

TEST(WindowIcon, PicksTheSmallestPictureAtLeastAsWideAsWanted) {
    // A 1x1, a 2x2 and a 4x1 picture, one after the other.
    const std::vector<std::uint32_t> data{1,          1,          0xff000001, 2, 2, 0xff000002,
                                          0xff000002, 0xff000002, 0xff000002, 4, 1, 0xff000004,
                                          0xff000004, 0xff000004, 0xff000004};
    const auto two = pickIcon(data, 2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->width, 2u);
    EXPECT_EQ(two->argb, (std::vector<std::uint32_t>(4, 0xff000002)));
    EXPECT_EQ(pickIcon(data, 16)->width, 4u); // none is wide enough: the largest
}

TEST(WindowIcon, DamagedDataGivesTheWholePicturesBeforeIt) {
    const std::vector<std::uint32_t> cut{1, 1, 0xff000001, 8, 8, 0xff000008};
    EXPECT_EQ(pickIcon(cut, 8)->width, 1u);
    EXPECT_EQ(pickIcon(std::vector<std::uint32_t>{5000, 5000}, 8), std::nullopt);
    EXPECT_EQ(pickIcon({}, 8), std::nullopt);
}

} // namespace
} // namespace orvane::x11
