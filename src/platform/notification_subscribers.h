#pragma once

// The handlers subscribed to each notification, for a back end to deliver to.

#include "platform/notifications.h"

#include <cstdint>
#include <map>
#include <memory>

namespace orvane::platform {

class NotificationSubscribers {
public:
    // The handler stays subscribed while the subscription lives; the subscription may outlive
    // this list.
    Subscription add(SystemNotification name, std::function<void(const Notification&)> handler);
    // Calls the handlers subscribed at this moment; a handler may subscribe or cancel.
    void post(SystemNotification name, const Notification& notification = {}) const;
    std::size_t count(SystemNotification name) const;

private:
    struct Subscriber {
        SystemNotification name;
        std::function<void(const Notification&)> handler;
    };
    using Subscribers = std::map<std::uint64_t, Subscriber>;

    std::shared_ptr<Subscribers> subscribers_ = std::make_shared<Subscribers>();
    std::uint64_t next_ = 1;
};

} // namespace orvane::platform
