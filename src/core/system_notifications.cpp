// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/orvane_state.h"

namespace orvane {
namespace {

using Action = void (*)(OrvaneState&, const Notification&);

void forApplication(OrvaneState& state, const Notification& notification,
                    void (OrvaneState::*action)(const ActiveApp&)) {
    if (const auto app = activeAppFromNotification(notification))
        (state.*action)(*app);
}

// A launched application other than Orvane itself.
std::optional<ActiveApp> otherLaunchedApp(const Notification& notification) {
    auto app = activeAppFromNotification(notification);
    const auto own = platform::current().applications.ownDesktopId();
    if (app && own && *own == app->bundleIdentifier)
        return std::nullopt;
    return app;
}

// Hidden, unhidden and space changes are followed but change nothing.
void ignored(OrvaneState&, const Notification&) {}

struct Loop {
    SystemNotification name;
    Action action;
};

} // namespace

// Each loop subscribes when its task first runs on the main queue, after the creation
// sequence has returned; notifications posted before that are not seen.
void OrvaneState::observeSystemNotifications() {
    // Inside the member, so that the loops may reach the observer bookkeeping.
    static constexpr Loop loops[] = {
        {SystemNotification::applicationTerminated,
         [](OrvaneState& s, const Notification& n) {
             forApplication(s, n, &OrvaneState::removeAxObserver);
         }},
        {SystemNotification::applicationActivated,
         [](OrvaneState& s, const Notification& n) {
             forApplication(s, n, &OrvaneState::recordActivatedApp);
         }},
        {SystemNotification::applicationLaunched,
         [](OrvaneState& s, const Notification& n) {
             if (const auto app = otherLaunchedApp(n))
                 s.addAxObserver(*app);
         }},
        {SystemNotification::applicationHidden, ignored},
        {SystemNotification::applicationUnhidden, ignored},
        {SystemNotification::activeSpaceChanged, ignored},
        {SystemNotification::screenParametersChanged,
         [](OrvaneState& s, const Notification&) {
             s.updateDisplayBounds();
             s.followMainDisplay();
         }},
        {SystemNotification::windowOcclusionChanged,
         [](OrvaneState& s, const Notification& n) {
             if (n.objectIsWindow)
                 s.refreshDisplayListsIfChanged();
         }},
    };
    for (const Loop& loop : loops) {
        platform::current().mainQueue.post([weak = weak_from_this(), loop] {
            auto state = weak.lock();
            if (!state)
                return;
            state->notificationLoops_.push_back(platform::current().notifications.subscribe(
                loop.name, [weak, loop](const Notification& notification) {
                    if (auto alive = weak.lock())
                        loop.action(*alive, notification);
                }));
        });
    }
}

} // namespace orvane
