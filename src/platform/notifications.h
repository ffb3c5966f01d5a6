// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The desktop's announcements that the state object follows: application life cycle, spaces,
// screen parameters and the occlusion of this application's own windows.

#include "platform/applications.h"
#include "platform/subscription.h"

#include <functional>
#include <optional>

namespace orvane {

enum class SystemNotification {
    applicationTerminated,
    applicationActivated,
    applicationLaunched,
    applicationHidden,
    applicationUnhidden,
    activeSpaceChanged,
    screenParametersChanged,
    windowOcclusionChanged,
};

struct Notification {
    // The application concerned, for the application notifications.
    std::optional<RunningApplication> application;
    // Whether the notification's object is one of this application's windows.
    bool objectIsWindow = false;
};

namespace platform {

class Notifications {
public:
    virtual ~Notifications() = default;
    // The handler runs on the main thread for each later notification of that kind.
    virtual Subscription subscribe(SystemNotification name,
                                   std::function<void(const Notification&)> handler) = 0;
};

} // namespace platform
} // namespace orvane
