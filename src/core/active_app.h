// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/notifications.h"

#include <functional>
#include <optional>
#include <string>

namespace orvane {

// One running application. Two records are the same application exactly when bundle
// identifier and process id agree; the other fields are whatever was known when it was made.
struct ActiveApp {
    std::string localizedName;
    std::string bundleIdentifier;
    std::string bundleURL;
    std::string executableURL;
    bool ownsMenuBar = false;
    std::string icon;
    Pid pid = 0;

    const std::string& id() const { return bundleIdentifier; }
    bool operator==(const ActiveApp& other) const {
        return bundleIdentifier == other.bundleIdentifier && pid == other.pid;
    }

    // Never fails: missing details get fallbacks.
    static ActiveApp fromRunningApp(const RunningApplication& application);
};

// Where applications live when a record has no location of its own.
inline constexpr const char* applicationDirectory = "/usr/share/applications";

// A record only when the notification names an application with a name, bundle location,
// bundle identifier, executable location and icon.
std::optional<ActiveApp> activeAppFromNotification(const Notification& notification);

struct ActiveAppHash {
    std::size_t operator()(const ActiveApp& app) const {
        const std::size_t h = std::hash<std::string>{}(app.bundleIdentifier);
        return h ^ (std::hash<Pid>{}(app.pid) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    }
};

} // namespace orvane
