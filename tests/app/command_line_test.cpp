// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line: help and version answered at once, Qt's own options left to Qt, anything
// else refused with the usage and status 2, no arguments to run.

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
        // Qt's own options go with Orvane's,
        Asked{{"-style", "Fusion", "--version"}, 0, false, {"orvane 1.2.3\n"}},
        Asked{{"-reverse", "-h"}, 0, false, {usage}},
        // but a value they lack, or a word that only starts like one of them, is refused.
        Asked{{"-style"}, usageErrorStatus, true, {"Missing value after '-style'.", usage}},
        Asked{{"-styles"}, usageErrorStatus, true, {"Unknown option 'styles'.", usage}},
        Asked{{"--help-all"}, usageErrorStatus, true, {"Unknown option 'help-all'"}},
        Asked{{"settings"}, usageErrorStatus, true, {"Unexpected argument 'settings'.", usage}}));

// Each as Qt reads it: one dash or two, the value as the next argument or after "=". "-style"
// was once read as the letters s, t, y, l and e, and refused.
TEST(CommandLine, QtsOwnOptionsAreLeftToQtAndOrvaneRuns) {
    const std::vector<std::vector<std::string>> commandLines{
        {"-style", "Fusion"},
        {"-style=Fusion"},
        {"--style", "Fusion"},
        {"-platform", "offscreen"},
        {"-platformtheme", "gtk3"},
        {"-display", ":5"},
        {"-reverse"},
        {"-stylesheet", "/tmp/orvane.qss", "-widgetcount"},
        {"-qwindowtitle", "Orvane", "-qwindowgeometry", "800x600", "-qwindowicon", "orvane"},
        {"-geometry", "800x600+0+0", "-title", "Orvane", "-name", "orvane2", "-icon", "orvane"},
        {"-session", "1234_5678", "-plugin", "evdevkeyboard", "-platformpluginpath", "/tmp"},
        {"-nograb", "-dograb", "-visual", "33", "-testability", "-qmljsdebugger=port:3768"},
    };
    for (const auto& arguments : commandLines) {
        const auto given = answer(arguments);
        EXPECT_EQ(given, std::nullopt) << arguments.front() << ": " << given->text;
    }
}

TEST(CommandLine, TheDisplayOfQtsOptionIsOrvanesToo) {
    std::vector<std::string> arguments{"orvane", "-style", "Fusion", "-display", ":7"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    EXPECT_EQ(displayOption(int(argv.size()), argv.data()), ":7");
    EXPECT_EQ(displayOption(3, argv.data()), std::nullopt);
}

TEST(CommandLine, TheVersionIsOneLineAndTheHelpHidesQtsOptions) {
    EXPECT_EQ(answer({"--version"})->text, "orvane 1.2.3\n");
    const std::string help = answer({"--help"})->text;
    EXPECT_EQ(help.find("--help-all"), std::string::npos);
    EXPECT_EQ(help.find("--style"), std::string::npos) << help;
    EXPECT_NE(help.find("options of every Qt application"), std::string::npos) << help;
}

} // namespace
} // namespace orvane::app
