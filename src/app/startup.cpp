// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/startup.h"

#include "platform/platform.h"
#include "support/log.h"

namespace orvane::app {

void runStartup(const StartupEnvironment& environment) {
    // Without a data folder the call ends here, so the recent-app default, the seeding and the
    // version log are all skipped.
    if (!environment.applicationSupportDirectory)
        return;
    log::appLogger().info("Data folder: %s", environment.applicationSupportDirectory->string());

    auto& defaults = platform::current().userDefaults;
    // A missing number and a stored 0 both count as unset and become 7; any other stored value
    // stays as it is.
    if (defaults.number("recentAppNumber").value_or(0) == 0) {
        log::appLogger().info("Setting recentAppNumber to its default, 7");
        defaults.setNumber("recentAppNumber", 7);
    }

    // The seed is queued rather than run here, so the store fills once the main queue gets to it.
    platform::current().mainQueue.post([seed = environment.seedStore] {
        log::databaseLogger().info("Initializing database");
        seed();
    });

    // An empty version or build logs as "unknown", e.g. "Orvane version unknown, build 42".
    const auto known = [](const std::string& text) { return text.empty() ? "unknown" : text; };
    log::appLogger().info("Orvane version %s, build %s", known(environment.shortVersion),
                          known(environment.bundleVersion));
}

} // namespace orvane::app
