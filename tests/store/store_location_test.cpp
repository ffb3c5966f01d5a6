// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/store_location.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace orvane {
namespace {

// Sets (or, with nothing, removes) an environment variable for one test and restores it after.
class EnvironmentOverride {
public:
    // The current value is saved before being replaced, so the destructor either puts the old text
    // back or, when there was none, removes the variable again.
    EnvironmentOverride(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        apply(value);
    }
    ~EnvironmentOverride() { apply(old_); }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    void apply(const std::optional<std::string>& value) {
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }

    // Only the caller's pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ApplicationSupportDirectory, FollowsTheBaseDirectoryRules) {
    struct Case {
        std::optional<std::string> dataHome, home, expected;
    };
    // An absolute data home is used as it is; a relative, empty or unset one falls back to the
    // home folder's .local/share; with no usable home, unset or relative, there is no folder.
    const Case cases[] = {
        {"/data/alice", "/home/alice", "/data/alice"},
        {"relative/data", "/home/alice", "/home/alice/.local/share"},
        {"", "/home/alice", "/home/alice/.local/share"},
        {std::nullopt, "/home/alice", "/home/alice/.local/share"},
        {std::nullopt, std::nullopt, std::nullopt},
        {"relative/data", "relative/home", std::nullopt},
    };
    for (const auto& c : cases) {
        // Both overrides end with each iteration, home first, so every case starts from the real
        // environment.
        EnvironmentOverride dataHome("XDG_DATA_HOME", c.dataHome);
        EnvironmentOverride home("HOME", c.home);
        const auto folder = applicationSupportDirectory();
        // The path becomes an optional string so that no folder compares equal to nullopt; the
        // message names a failing case's inputs.
        EXPECT_EQ(folder ? std::optional(folder->string()) : std::nullopt, c.expected)
            << c.dataHome.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
}

} // namespace
} // namespace orvane
