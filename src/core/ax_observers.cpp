// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/orvane_state.h"
#include "core/window_moves.h"
#include "support/log.h"

#include <array>
#include <chrono>
#include <string_view>

namespace orvane {
namespace {

constexpr std::array<const char*, 5> windowNotifications = {
    "AXWindowCreated", "AXMainWindowChanged", "AXWindowMoved", "AXWindowResized",
    "AXUIElementDestroyed"};

// Helper processes whose windows are not the user's own; plain, case-sensitive tests.
bool excludedFromObservation(const ActiveApp& app) {
    for (const std::string_view name : {"Web Content", "siri", "Networking"})
        if (app.localizedName.find(name) != std::string::npos)
            return true;
    return false;
}

ActiveApp recordForNotification(Pid pid) {
    if (const auto running = platform::current().applications.application(pid))
        return ActiveApp::fromRunningApp(*running);
    return {.localizedName = "Unknown App from pid",
            .bundleIdentifier = "",
            .bundleURL = applicationDirectory,
            .executableURL = applicationDirectory,
            .ownsMenuBar = false,
            .icon = "",
            .pid = pid};
}

constexpr auto sentLifetime = std::chrono::seconds(1);

} // namespace

bool OrvaneState::onItsWay(const SentWindow& sent, Point corner, DisplayID target) {
    return sent.corner == corner && sent.target == target &&
           platform::current().mainQueue.now() - sent.at < sentLifetime;
}

void OrvaneState::setUpAxObservers() {
    auto& applications = platform::current().applications;
    const auto own = applications.ownDesktopId();
    for (const auto& running : applications.runningApplications()) {
        if (running.desktopId == own)
            continue;
        addAxObserver(ActiveApp::fromRunningApp(running));
    }
    log::appLogger().debug("Watching the running applications for new windows: %ld watched",
                           static_cast<std::int64_t>(axObservers.get().size()));
}

// An application that is observed already loses its old observer first, so that no new window
// is handled twice.
void OrvaneState::addAxObserver(const ActiveApp& app) {
    if (excludedFromObservation(app))
        return;
    auto observer = createAxObserver(app);
    if (!observer)
        return;
    if (const auto old = axObservers.get().find(app); old != axObservers.get().end())
        stopObserving(old->first, *old->second);
    platform::current().backgroundQueue.post(
        [weak = weak_from_this(), app, observer] { addAxNotifications(weak, app, observer); });
    axObservers.modify([&](auto& observers) {
        observers.erase(app);
        observers.emplace(app, observer);
    });
}

std::shared_ptr<WindowWatch> OrvaneState::createAxObserver(const ActiveApp& app) {
    int status = 0;
    auto observer = platform::current().windows.createWatch(
        app.pid,
        [weak = weak_from_this()](Pid pid, const std::string& notification) {
            if (auto state = weak.lock())
                state->handleAxNotification(pid, notification);
        },
        status);
    if (status != 0) {
        log::appLogger().info("Cannot watch %s for new windows", app.localizedName);
        return nullptr;
    }
    return observer;
}

// Runs away from the main thread; it touches only the observer, and the state object only to
// learn that it still exists.
void OrvaneState::addAxNotifications(const std::weak_ptr<OrvaneState>& state, const ActiveApp& app,
                                     const std::shared_ptr<WindowWatch>& observer) {
    if (state.expired())
        return;
    for (const char* name : windowNotifications)
        platform::current().windows.addNotification(*observer, app.pid, name);
}

void OrvaneState::stopObserving(const ActiveApp& app, WindowWatch& observer) {
    for (const char* name : windowNotifications)
        platform::current().windows.removeNotification(observer, app.pid, name);
}

void OrvaneState::removeAxObserver(const ActiveApp& app) {
    const auto found = axObservers.get().find(app);
    if (found == axObservers.get().end())
        return;
    stopObserving(found->first, *found->second);
    sentToOpenAppIn_.erase(app.pid);
    axObservers.modify([&](auto& observers) { observers.erase(app); });
    log::appLogger().debug("Stopped watching %s for new windows: %ld watched", app.localizedName,
                           static_cast<std::int64_t>(axObservers.get().size()));
}

void OrvaneState::handleAxNotification(Pid pid, const std::string& notification) {
    const ActiveApp app = recordForNotification(pid);
    if (notification != "AXWindowCreated")
        return;
    log::appLogger().debug("New window created for %s", app.localizedName);
    moveAppWindowsToSpecifiedDisplay(app.pid);
}

// Every window whose top-left corner is not on the chosen display (the main display when none
// is chosen) goes there. An application that opens many windows at once is told of each one:
// its frames are read together, those known already not at all, so that a notification costs
// one read whatever the number of windows, and a window already sent is not sent again.
void OrvaneState::moveAppWindowsToSpecifiedDisplay(Pid pid) {
    const auto windows = getAppWindows(pid);
    if (!windows) {
        log::appLogger().debug("moveAppWindowsToSpecifiedDisplay getAppWindows failed");
        return;
    }
    log::appLogger().debug("Moving window for app: %d", pid);
    platform::current().windows.prepareFrames(*windows);
    auto& sent = sentToOpenAppIn_[pid];
    sent = sendToOpenAppInDisplay(pid, *windows, sent);
}

OrvaneState::SentWindows OrvaneState::sendToOpenAppInDisplay(Pid pid,
                                                             const std::vector<Window>& windows,
                                                             const SentWindows& sent) {
    SentWindows sending;
    for (const Window window : windows) {
        const auto corner = originOf(window);
        if (!corner) {
            log::appLogger().error(
                "Open App In: cannot read the position of a window of process %d", pid);
            break;
        }
        const DisplayID target =
            openAppInDisplay.get().value_or(platform::current().displays.mainDisplay());
        if (getDisplayID(*corner) == target)
            continue;
        const auto earlier = sent.find(window);
        if (earlier != sent.end() && onItsWay(earlier->second, *corner, target)) {
            sending.insert(*earlier);
            continue;
        }
        moveWindowToDisplay(window, target);
        sending.emplace(window, SentWindow{*corner, target, platform::current().mainQueue.now()});
    }
    return sending;
}

} // namespace orvane
