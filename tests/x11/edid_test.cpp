// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/edid.h"

#include <gtest/gtest.h>

namespace orvane::x11 {
namespace {

// Reads the hex text two characters at a time as base-16 bytes. The bound i + 1 < size drops a
// trailing odd character instead of reading past the end.
std::vector<std::uint8_t> bytes(const std::string& hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(std::uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The base block of a Dell E193FP, as an X server's log printed it.
const std::string dellE193fp = "00ffffffffffff0010ac0e7000000000"
                               "180f010368261e782ec665a2594c9d24"
                               "125054a54b00714f8180010101010101"
                               "010101010101302a009851002a403070"
                               "1300520e1100001e000000ff00473635"
                               "36363536464c4553410a000000fc0044"
                               "656c6c204531393346500a20000000fd"
                               "00384c1e530e000a20202020202000b4";
// A laptop panel's block, which names its maker and model in text descriptors (0xfe) but
// carries no product name.
const std::string laptopPanel = "00ffffffffffff0009e55f0900000000171d0104a51c137803de50a3544c9926"
                                "0f505400000001010101010101010101010101010101115cd01881e02d5030"
                                "2036001dbe1000001aa749d01881e02d50302036001dbe1000001a000000fe"
                                "00424f452043510a202020202020000000fe004e4531333546424d2d4e3431"
                                "0a00fb";

// One parameterised case: the block bytes, the name edidMonitorName must return (or nullopt), and
// the behaviour text printed on failure.
struct EdidCase {
    const char* behaviour;
    std::vector<std::uint8_t> edid;
    std::optional<std::string> name;
};

// Takes the block by value and flips the lowest bit of the byte at the given index, leaving the
// caller's bytes untouched.
std::vector<std::uint8_t> damaged(std::vector<std::uint8_t> edid, std::size_t at) {
    edid[at] ^= 0x01;
    return edid;
}

// The cut-short case keeps 200 of the 256 hex characters, so only 100 of the block's 128 bytes
// remain.
const EdidCase edidCases[] = {
    {"a monitor's block gives its product name", bytes(dellE193fp), "Dell E193FP"},
    {"a block without a product name descriptor gives none", bytes(laptopPanel), std::nullopt},
    {"a block whose checksum fails gives none: a byte of the name was changed",
     damaged(bytes(dellE193fp), 100), std::nullopt},
    {"a block cut short gives none", bytes(dellE193fp.substr(0, 200)), std::nullopt},
    {"a block without the EDID header gives none", damaged(bytes(dellE193fp), 1), std::nullopt},
    {"no block gives none", {}, std::nullopt},
};

// An empty fixture; TEST_P below runs once for each element of edidCases.
class EdidName : public ::testing::TestWithParam<EdidCase> {};

TEST_P(EdidName, IsReadFromTheProductNameDescriptor) {
    EXPECT_EQ(edidMonitorName(GetParam().edid), GetParam().name) << GetParam().behaviour;
}

// ValuesIn instantiates one test per array entry, each under the Table prefix.
INSTANTIATE_TEST_SUITE_P(Table, EdidName, ::testing::ValuesIn(edidCases));

// Each entry pairs a connector with an optional monitor name. A missing name falls back to the
// connector. Two displays sharing a name each get their connector appended in parentheses.
TEST(DisplayNames, TheMonitorsNameElseTheConnectorAndTwoAlikeToldApartByTheirConnectors) {
    // In the second call, the monitor name "HDMI-1" collides with the other display's connector
    // name, so only the named monitor gets " (DP-1)" while the connector-named display stays
    // plain.
    EXPECT_EQ(displayNames({{"HDMI-1", "DELL U2720Q"},
                            {"DP-1", "DELL U2720Q"},
                            {"eDP-1", std::nullopt},
                            {"DP-2", "LG HDR 4K"}}),
              (std::vector<std::string>{"DELL U2720Q (HDMI-1)", "DELL U2720Q (DP-1)", "eDP-1",
                                        "LG HDR 4K"}));
    // A monitor named like another display's connector is told apart by its own connector.
    EXPECT_EQ(displayNames({{"DP-1", "HDMI-1"}, {"HDMI-1", std::nullopt}}),
              (std::vector<std::string>{"HDMI-1 (DP-1)", "HDMI-1"}));
}

} // namespace
} // namespace orvane::x11
