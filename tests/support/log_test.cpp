// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "log_capture.h"
#include "support/log.h"

#include <gtest/gtest.h>
#include <thread>

namespace orvane {
namespace {

using log::Level;
using log::Record;

// LogCapture collects each record written while it lives, in call order; each channel stamps the
// same subsystem "Orvane" and its own category, so the four calls give four records that differ
// only in category, level and text.
TEST(LogChannels, EveryChannelHasTheOrvaneSubsystemAndItsCategory) {
    testing::LogCapture capture;
    log::appLogger().info("a");
    log::viewLogger().debug("b");
    log::viewModelLogger().info("c");
    log::databaseLogger().error("d");

    EXPECT_EQ(capture.records(), (std::vector<Record>{{"Orvane", "App", Level::info, "a"},
                                                      {"Orvane", "View", Level::debug, "b"},
                                                      {"Orvane", "ViewModel", Level::info, "c"},
                                                      {"Orvane", "Database", Level::error, "d"}}));
}

// Both threads fetch the database channel at the same time; they must get one address, the main
// thread must get that address too, and a different channel must have a different address.
TEST(LogChannels, AChannelIsCreatedOnceAndSharedAcrossThreads) {
    const log::Logger* seen[2] = {};
    std::thread a([&] { seen[0] = &log::databaseLogger(); });
    std::thread b([&] { seen[1] = &log::databaseLogger(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &log::databaseLogger());
    EXPECT_NE(&log::appLogger(), &log::databaseLogger());
}

// Counts how often it is turned into text.
struct Expensive {
    int* conversions;
};
// The logger calls logText to turn an Expensive argument into text, so the counter shows exactly
// how many times an argument was converted.
std::string logText(const Expensive& value) {
    ++*value.conversions;
    return "expensive";
}

TEST(LogChannels, ADisabledLevelFormatsNothing) {
    // The capture passes info and above, which makes debug a disabled level for this test.
    testing::LogCapture capture(Level::info);
    int conversions = 0;
    // With debug disabled the argument is never converted: the counter stays 0 and no record is
    // kept.
    log::appLogger().debug("value %s", Expensive{&conversions});
    EXPECT_EQ(conversions, 0);
    EXPECT_TRUE(capture.records().empty());

    // At an enabled level the argument is converted once and its text fills %s.
    log::appLogger().info("value %s", Expensive{&conversions});
    EXPECT_EQ(conversions, 1);
    EXPECT_EQ(capture.texts("App"), std::vector<std::string>{"value expensive"});
}

TEST(LogChannels, PlaceholdersTakeTheirValuesInOrder) {
    testing::LogCapture capture;
    // %s, %ld, %d and %@ each take the next value in order; the exception passed for %@ is written
    // as its message, "disk".
    log::appLogger().debug("Stopped watching %s for new windows: %ld watched", std::string("xterm"),
                           std::int64_t{1});
    log::appLogger().info("Hotkey Register Status: %d", std::int32_t{-9878});
    log::databaseLogger().error("Could not create ModelContainer: %@", std::runtime_error("disk"));
    EXPECT_EQ(capture.texts("App"),
              (std::vector<std::string>{"Stopped watching xterm for new windows: 1 watched",
                                        "Hotkey Register Status: -9878"}));
    EXPECT_EQ(capture.texts("Database"),
              std::vector<std::string>{"Could not create ModelContainer: disk"});
}

TEST(FormatMessage, HandlesPercentSignsAndMissingValues) {
    struct Case {
        std::string_view format;
        std::vector<std::string> values;
        std::string expected;
    };
    // Traced cases: "%%" gives one "%"; "%s and %s" with one value fills the first and leaves the
    // second as written; extra values are dropped; a lone trailing "%" stays; "%x" is not a
    // placeholder, so it stays and takes no value; "%s%d%ld%@" takes all four values in turn.
    const Case cases[] = {
        {"100%% done", {}, "100% done"}, {"%s and %s", {"one"}, "one and %s"},
        {"%d", {"1", "2"}, "1"},         {"trailing %", {}, "trailing %"},
        {"%x stays", {"v"}, "%x stays"}, {"%s%d%ld%@", {"a", "b", "c", "d"}, "abcd"},
    };
    // Streaming the format names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(log::formatMessage(c.format, c.values), c.expected) << c.format;
}

} // namespace
} // namespace orvane
