// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The handlers subscribed to each notification, for a back end to deliver to.

#include "platform/notifications.h"
#include "platform/subscribers.h"

#include <cstddef>

namespace orvane::platform {

class NotificationSubscribers {
public:
    // The handler stays subscribed while the subscription lives; the subscription may outlive
    // this list.
    Subscription add(SystemNotification name, std::function<void(const Notification&)> handler) {
        return subscribers_.add({name, std::move(handler)});
    }
    // Calls the handlers subscribed at this moment; a handler may subscribe or cancel.
    void post(SystemNotification name, const Notification& notification = {}) const;
    std::size_t count(SystemNotification name) const;

private:
    struct Subscriber {
        SystemNotification name;
        std::function<void(const Notification&)> handler;
    };

    Subscribers<Subscriber> subscribers_;
};

} // namespace orvane::platform
