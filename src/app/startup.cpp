// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/startup.h"

#include "platform/platform.h"
#include "support/log.h"

namespace orvane::app {

void runStartup(const StartupEnvironment& environment) {
    if (!environment.applicationSupportDirectory)
        return;
    log::appLogger().info("appSupportDir: %s", environment.applicationSupportDirectory->string());

    auto& defaults = platform::current().userDefaults;
    if (defaults.number("recentAppNumber").value_or(0) == 0) {
        log::appLogger().info("Init Userdefaults recentAppNumber");
        defaults.setNumber("recentAppNumber", 7);
    }

    platform::current().mainQueue.post([seed = environment.seedStore] {
        log::databaseLogger().info("Initializing database");
        seed();
    });

    log::appLogger().info("CFBundleVersion: %s", environment.bundleVersion);
    log::appLogger().info("CFBundleShortVersionString: %s", environment.shortVersion);
}

} // namespace orvane::app
