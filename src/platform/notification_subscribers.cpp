#include "platform/notification_subscribers.h"

#include <vector>

namespace orvane::platform {

Subscription NotificationSubscribers::add(SystemNotification name,
                                          std::function<void(const Notification&)> handler) {
    const std::uint64_t id = next_++;
    subscribers_->emplace(id, Subscriber{name, std::move(handler)});
    return Subscription([weak = std::weak_ptr<Subscribers>(subscribers_), id] {
        if (auto subscribers = weak.lock())
            subscribers->erase(id);
    });
}

void NotificationSubscribers::post(SystemNotification name,
                                   const Notification& notification) const {
    std::vector<std::function<void(const Notification&)>> handlers;
    for (const auto& [id, subscriber] : *subscribers_)
        if (subscriber.name == name)
            handlers.push_back(subscriber.handler);
    for (const auto& handler : handlers)
        handler(notification);
}

std::size_t NotificationSubscribers::count(SystemNotification name) const {
    std::size_t count = 0;
    for (const auto& [id, subscriber] : *subscribers_)
        count += subscriber.name == name ? 1 : 0;
    return count;
}

} // namespace orvane::platform
