#include "core/active_app.h"

namespace orvane {

ActiveApp ActiveApp::fromRunningApp(const RunningApplication& application) {
    return {
        .localizedName = application.localizedName.value_or("Unknown App"),
        .bundleIdentifier = application.bundleIdentifier.value_or(""),
        .bundleURL = application.bundlePath.value_or(applicationDirectory),
        .executableURL = application.executablePath.value_or(applicationDirectory),
        .ownsMenuBar = application.ownsMenuBar,
        .icon = application.icon.value_or(""),
        .pid = application.pid,
    };
}

std::optional<ActiveApp> activeAppFromNotification(const Notification& notification) {
    const auto& app = notification.application;
    if (!app || !app->localizedName || !app->bundlePath || !app->bundleIdentifier ||
        !app->executablePath || !app->icon)
        return std::nullopt;
    return ActiveApp{*app->localizedName,
                     *app->bundleIdentifier,
                     *app->bundlePath,
                     *app->executablePath,
                     app->ownsMenuBar,
                     *app->icon,
                     app->pid};
}

} // namespace orvane
