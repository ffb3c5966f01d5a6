// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/startup.h"
#include "sim_desktop_test.h"

namespace orvane::app {
namespace {

using Texts = std::vector<std::string>;

class StartupTest : public testing::SimDesktopTest {
protected:
    // Supplies a data folder, a seeding callback that counts its calls in seeded, build "7" and
    // version "0.1.0"; tests change the returned copy to remove parts of it.
    StartupEnvironment environment() {
        return {"/home/someone/.local/share", [this] { ++seeded; }, "7", "0.1.0"};
    }
    int seeded = 0;
};

TEST_F(StartupTest, LogsTheFolderAndVersionsThenSeedsOnTheMainQueue) {
    runStartup(environment());
    // Seeding is posted to the main queue rather than run inside runStartup, so the count stays 0
    // until the queue is drained.
    EXPECT_EQ(seeded, 0);
    EXPECT_EQ(appLog(), (Texts{"Data folder: /home/someone/.local/share",
                               "Setting recentAppNumber to its default, 7",
                               "Orvane version 0.1.0, build 7"}));
    queue.runUntilIdle();
    EXPECT_EQ(seeded, 1);
    EXPECT_EQ(logs.texts("Database"), Texts{"Initializing database"});
}

TEST_F(StartupTest, OnlyAMissingOrZeroCountGetsTheDefault) {
    struct Case {
        std::optional<double> stored;
        double after;
        bool logged;
    };
    // Only a missing value or 0 is replaced by the default 7 and logged; any other stored count,
    // including 7 itself, is kept and logs nothing.
    const Case cases[] = {
        {std::nullopt, 7, true}, {0, 7, true}, {3, 3, false}, {20, 20, false}, {7, 7, false}};
    for (const auto& c : cases) {
        // Fresh defaults and an empty log on each round keep one case's stored count or log lines
        // from leaking into the next.
        userDefaults = sim::UserDefaults();
        if (c.stored)
            userDefaults.setNumber("recentAppNumber", *c.stored);
        logs.clear();
        runStartup(environment());
        EXPECT_EQ(userDefaults.number("recentAppNumber"), c.after);
        const auto texts = appLog();
        EXPECT_EQ(
            std::count(texts.begin(), texts.end(), "Setting recentAppNumber to its default, 7"),
            c.logged ? 1 : 0);
    }
}

TEST_F(StartupTest, WithoutADataFolderNothingHappens) {
    auto env = environment();
    // Without a data folder, startup logs nothing, writes no default and posts no seeding, even
    // after the queue runs.
    env.applicationSupportDirectory.reset();
    runStartup(env);
    queue.runUntilIdle();
    EXPECT_EQ(seeded, 0);
    EXPECT_TRUE(logs.records().empty());
    EXPECT_EQ(userDefaults.number("recentAppNumber"), std::nullopt);
}

TEST_F(StartupTest, MissingVersionsAreLoggedUnknown) {
    auto env = environment();
    env.bundleVersion.clear();
    env.shortVersion.clear();
    runStartup(env);
    EXPECT_EQ(appLog().back(), "Orvane version unknown, build unknown");
}

} // namespace
} // namespace orvane::app
