#include "platform/window_watches.h"

#include <algorithm>

namespace orvane::platform {

std::shared_ptr<WindowWatch> WindowWatches::create(WindowEventCallback callback) {
    auto observer = std::make_shared<Observer>();
    observer->callback = std::move(callback);
    const std::lock_guard lock(mutex_);
    std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
    observers_.push_back(observer);
    return observer;
}

void WindowWatches::add(WindowWatch& observer, Pid application, const std::string& name) {
    const std::lock_guard lock(mutex_);
    static_cast<Observer&>(observer).notifications[application].insert(name);
}

void WindowWatches::remove(WindowWatch& observer, Pid application, const std::string& name) {
    const std::lock_guard lock(mutex_);
    auto& notifications = static_cast<Observer&>(observer).notifications;
    const auto found = notifications.find(application);
    if (found == notifications.end())
        return;
    found->second.erase(name);
    if (found->second.empty())
        notifications.erase(found);
}

bool WindowWatches::notify(Pid application, const std::string& name) {
    std::vector<std::shared_ptr<Observer>> listening;
    {
        const std::lock_guard lock(mutex_);
        for (const auto& weak : observers_) {
            auto observer = weak.lock();
            if (!observer)
                continue;
            const auto found = observer->notifications.find(application);
            if (found != observer->notifications.end() && found->second.contains(name))
                listening.push_back(std::move(observer));
        }
    }
    // Outside the lock: a callback may add or remove notifications itself.
    for (const auto& observer : listening)
        observer->callback(application, name);
    return !listening.empty();
}

std::set<std::string> WindowWatches::notifications(Pid application) const {
    std::set<std::string> names;
    const std::lock_guard lock(mutex_);
    for (const auto& weak : observers_)
        if (const auto observer = weak.lock())
            if (const auto found = observer->notifications.find(application);
                found != observer->notifications.end())
                names.insert(found->second.begin(), found->second.end());
    return names;
}

std::size_t WindowWatches::liveCount() const {
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        observers_.begin(), observers_.end(), [](const auto& weak) { return !weak.expired(); }));
}

} // namespace orvane::platform
