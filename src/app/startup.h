// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The start-up of the application shell, after the state object exists: the data folder is
// logged, the recent-app count gets its default, the store is seeded once the event loop runs,
// and the version is logged, as a person on Linux reads them.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace orvane::app {

struct StartupEnvironment {
    std::optional<std::filesystem::path> applicationSupportDirectory;
    // Creates the missing shortcut rows; runs later on the main queue.
    std::function<void()> seedStore;
    std::string bundleVersion;
    std::string shortVersion;
};

void runStartup(const StartupEnvironment& environment);

} // namespace orvane::app
