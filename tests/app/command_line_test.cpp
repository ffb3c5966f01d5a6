// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line: help and version answered at once, anything else refused with the usage and
// status 2, no arguments to run.

#include "app/command_line.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvane::app {
namespace {

std::optional<CommandLineAnswer> answer(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "orvane");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return answerCommandLine(int(arguments.size()), argv.data(), "1.2.3");
}

TEST(CommandLine, WithoutArgumentsOrvaneRuns) {
    EXPECT_EQ(answer({}), std::nullopt);
}

struct Asked {
    std::vector<std::string> arguments;
    int exitStatus;
    bool toStandardError;
    std::vector<std::string> parts;
};

void PrintTo(const Asked& asked, std::ostream* out) {
    for (const auto& argument : asked.arguments)
        *out << argument << ' ';
}

class CommandLineAnswers : public ::testing::TestWithParam<Asked> {};

TEST_P(CommandLineAnswers, WithTheirTextStatusAndStream) {
    const auto given = answer(GetParam().arguments);
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->exitStatus, GetParam().exitStatus);
    EXPECT_EQ(given->toStandardError, GetParam().toStandardError);
    for (const std::string& part : GetParam().parts)
        EXPECT_NE(given->text.find(part), std::string::npos) << part << " not in\n" << given->text;
}

const std::string usage = "Usage: ";
const std::string helpLine = "-h, --help";
const std::string versionLine = "-v, --version";

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineAnswers,
    ::testing::Values(
        Asked{{"--help"}, 0, false, {usage, helpLine, versionLine, "Settings window"}},
        Asked{{"-h"}, 0, false, {usage, helpLine}},
        Asked{{"--version"}, 0, false, {"orvane 1.2.3\n"}},
        Asked{{"-v"}, 0, false, {"orvane 1.2.3\n"}},
        Asked{{"--no-such-option"},
              usageErrorStatus,
              true,
              {"orvane: Unknown option 'no-such-option'.\n", usage, helpLine}},
        // Qt's own options are not Orvane's: its display comes from $DISPLAY.
        Asked{{"-platform", "offscreen"}, usageErrorStatus, true, {"Unknown option", usage}},
        Asked{{"--help-all"}, usageErrorStatus, true, {"Unknown option 'help-all'"}},
        Asked{{"settings"}, usageErrorStatus, true, {"Unexpected argument 'settings'.", usage}}));

TEST(CommandLine, TheVersionIsOneLineAndTheHelpHidesQtsOptions) {
    EXPECT_EQ(answer({"--version"})->text, "orvane 1.2.3\n");
    EXPECT_EQ(answer({"--help"})->text.find("--help-all"), std::string::npos);
}

} // namespace
} // namespace orvane::app
