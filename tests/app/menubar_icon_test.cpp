#include "app/menu/menubar_icon.h"

#include <gtest/gtest.h>
#include <limits>

namespace orvane::app {
namespace {

struct IconCase {
    Size image;
    std::optional<Size> shown;
};

const IconCase iconCases[] = {
    {{100, 50}, Size{36, 18}}, {{20, 40}, Size{9, 18}},
    {{18, 18}, Size{18, 18}},  {{0, 18}, std::nullopt},
    {{18, 0}, std::nullopt},   {{std::numeric_limits<double>::quiet_NaN(), 18}, std::nullopt},
};

class MenubarIconSize : public ::testing::TestWithParam<IconCase> {};

TEST_P(MenubarIconSize, IsEighteenHighWithTheImagesAspectRatio) {
    EXPECT_EQ(menubarIconSize(GetParam().image), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Images, MenubarIconSize, ::testing::ValuesIn(iconCases));

} // namespace
} // namespace orvane::app
