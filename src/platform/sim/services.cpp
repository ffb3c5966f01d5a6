/*
 * Simulates notifications, number settings and the background queue. A subscription cancels
 * through a weak pointer to the subscriber map, so cancelling after the Notifications object is
 * gone does nothing.
 */
#include "platform/sim/services.h"

namespace orvane::sim {

platform::Subscription Notifications::subscribe(SystemNotification name,
                                                std::function<void(const Notification&)> handler) {
    const std::uint64_t id = next_++;
    (*subscribers_)[id] = {name, std::move(handler)};
    std::weak_ptr<std::map<std::uint64_t, Subscriber>> weak = subscribers_;
    return platform::Subscription([weak, id] {
        if (auto subscribers = weak.lock())
            subscribers->erase(id);
    });
}

void Notifications::post(SystemNotification name, const Notification& notification) {
    // Matching handlers are copied before any runs. A handler may subscribe or cancel during the
    // post, and one cancelled meanwhile is still called this once.
    std::vector<std::function<void(const Notification&)>> handlers;
    for (const auto& [id, subscriber] : *subscribers_)
        if (subscriber.name == name)
            handlers.push_back(subscriber.handler);
    for (const auto& handler : handlers)
        handler(notification);
}

std::size_t Notifications::subscriberCount(SystemNotification name) const {
    std::size_t count = 0;
    for (const auto& [id, subscriber] : *subscribers_)
        count += subscriber.name == name ? 1 : 0;
    return count;
}

std::optional<double> UserDefaults::number(std::string_view key) {
    const auto found = numbers_.find(key);
    if (found == numbers_.end())
        return std::nullopt;
    return found->second;
}

void UserDefaults::setNumber(std::string_view key, double value) {
    numbers_[std::string(key)] = value;
}

std::size_t ManualBackgroundQueue::runAll() {
    std::size_t ran = 0;
    while (!tasks_.empty()) {
        // Tasks posted by running tasks land in the emptied queue and run in the next round, so
        // runAll returns only when none is left.
        auto tasks = std::move(tasks_);
        tasks_.clear();
        for (auto& task : tasks)
            task();
        ran += tasks.size();
    }
    return ran;
}

} // namespace orvane::sim
