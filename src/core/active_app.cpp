// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/active_app.h"

namespace orvane {

ActiveApp ActiveApp::fromRunningApp(const RunningApplication& application) {
    // Each missing detail gets a fallback: "Unknown App" for the name, an empty identifier and
    // icon, and applicationDirectory for both locations.
    return {
        .localizedName = application.name.value_or("Unknown App"),
        .bundleIdentifier = application.desktopId.value_or(""),
        .bundleURL = application.desktopEntryPath.value_or(applicationDirectory),
        .executableURL = application.executablePath.value_or(applicationDirectory),
        .ownsMenuBar = application.isActive,
        .icon = application.icon.value_or(""),
        .pid = application.pid,
    };
}

std::optional<ActiveApp> activeAppFromNotification(const Notification& notification) {
    const auto& app = notification.application;
    // Unlike fromRunningApp, a single missing detail rejects the whole record instead of being
    // filled in; isActive and pid are always present, so they need no check.
    if (!app || !app->name || !app->desktopEntryPath || !app->desktopId || !app->executablePath ||
        !app->icon)
        return std::nullopt;
    return ActiveApp{
        *app->name, *app->desktopId, *app->desktopEntryPath, *app->executablePath, app->isActive,
        *app->icon, app->pid};
}

} // namespace orvane
