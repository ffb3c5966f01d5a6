// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/notification_subscribers.h"

namespace orvane::platform {

// Delivery goes through Subscribers::forEach, which takes the ids first and calls each handler
// outside the lock, so a handler that subscribes or cancels does not disturb the loop.
void NotificationSubscribers::post(SystemNotification name,
                                   const Notification& notification) const {
    subscribers_.forEach([&](const Subscriber& subscriber) {
        if (subscriber.name == name)
            subscriber.handler(notification);
    });
}

std::size_t NotificationSubscribers::count(SystemNotification name) const {
    std::size_t count = 0;
    // The comparison converts to 0 or 1, so each subscriber of that name adds one.
    subscribers_.forEach([&](const Subscriber& subscriber) { count += subscriber.name == name; });
    return count;
}

} // namespace orvane::platform
